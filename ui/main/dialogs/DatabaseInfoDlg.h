#pragma once

#include <QDialog>

class QPlainTextEdit;

//! "Database Information": the kind and server version of both databases, with "Copy".
class TDatabaseInfoDlg : public QDialog {
    Q_OBJECT
public:
    //! sourceInfo and destInfo: the blocks of each side, empty when that side is not connected.
    TDatabaseInfoDlg(const QString &sourceInfo, const QString &destInfo, QWidget *parent = nullptr);
    QString Text() const;

private:
    QPlainTextEdit *memInfo_;
};
