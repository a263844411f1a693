#pragma once

#include <QLocale>

//! Makes a locale the process's default for the life of a test and puts the old one back.
class TLocaleScope {
public:
    explicit TLocaleScope(const char *name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~TLocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};
