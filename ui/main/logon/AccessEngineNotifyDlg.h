#pragma once

#include <QDialog>

//! The notice shown instead of a connect attempt when no built-in engine reads the chosen
//! file's type.
class TAccessEngineNotifyDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAccessEngineNotifyDlg(const QString &fileName, QWidget *parent = nullptr);
};
