#pragma once

#include <QDialog>

class QTabWidget;
class TDBLogon;
class TDBLogonForm;

//! The logon dialog of both databases: one page per side, each holding that side's logon form.
//! "Ok" closes it only when both are connected.
class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    //! The two logons are not owned.
    TDBToDBLogonForm(TDBLogon &source, TDBLogon &dest, QWidget *parent = nullptr);

    //! Shows the dialog modally; true when both connections are open afterwards.
    bool Execute();
    TDBLogonForm *SourceForm() const { return sourceForm_; }
    TDBLogonForm *DestForm() const { return destForm_; }

private:
    void Ok();
    void Help();

    TDBLogon &source_;
    TDBLogon &dest_;
    QTabWidget *pages_;
    TDBLogonForm *sourceForm_;
    TDBLogonForm *destForm_;
};
