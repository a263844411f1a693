#pragma once

#include "ui/main/logon/DBLogonForm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

//! The logon form of an Oracle database: a TNS alias or data source ("OCI Connect") or host, port
//! and SID or service name ("TCP/IP Connect"), optionally through an SSH tunnel.
class TOracleLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TOracleLogonForm(QWidget *parent = nullptr);

protected:
    void InitForm() override;
    void LoadFromOption(const TDBLogonOption &option) override;
    void SaveToOption(TDBLogonOption &option) override;
    void FocusControl(const QString &name) override;

private:
    bool IsDirect() const;
    //! Shows the controls of the chosen protocol.
    void ProtocolChanged();
    void FillAliases();
    void SSHChanged();

    QTabWidget *pages_;
    QFormLayout *oracleForm_;
    QRadioButton *rbOci_;
    QRadioButton *rbTcp_;
    QLineEdit *edtServer_;
    QLineEdit *edtPort_;
    QComboBox *cbbAliases_;
    QLineEdit *edtDatabase_;
    QLineEdit *edtUsername_;
    QLineEdit *edtPassword_;
    QComboBox *cbbConnectAs_;
    QCheckBox *chkSavePassword_;
    QCheckBox *chkUseUnicode_;
    QCheckBox *chkUseSSH_;
    QLineEdit *edSSHHost_;
    QSpinBox *seSSHPort_;
    QLineEdit *edSSHUserName_;
    QLineEdit *edSSHPassword_;
    QCheckBox *chkSSHSavePassword_;
};
