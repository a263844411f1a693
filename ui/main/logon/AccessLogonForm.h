#pragma once

#include "ui/main/logon/DBLogonForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

//! The logon form of an Access file: the file (created when missing), user and password.
class TAccessLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TAccessLogonForm(QWidget *parent = nullptr);

protected:
    void InitForm() override;
    void LoadFromOption(const TDBLogonOption &option) override;
    void SaveToOption(TDBLogonOption &option) override;
    //! A file of a type no engine reads: the engine notice instead of a connect attempt.
    bool CheckKindInput() override;

private:
    void Browse();
    void NewFile();

    QLineEdit *edtAccessFile_;
    QLineEdit *edtUsername_;
    QLineEdit *edtPassword_;
    QCheckBox *chkUseUnicode_;
    QCheckBox *chkSavePassword_;
    QPushButton *btnNew_;
};
