#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

//! Catches the files a window hands to the desktop to open (in place of the desktop's program).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl &url) { Urls << url; }
};
