#pragma once

#include <QDialog>

//! "About Ferrymark": the version and the libraries the program is built on, with their licences.
class TAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget *parent = nullptr);
};
