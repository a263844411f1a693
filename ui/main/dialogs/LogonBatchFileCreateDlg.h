#pragma once
// The dialog that writes a batch script for a session file, with the logons of both databases.

#include <QDialog>

class QLabel;
class QPushButton;
class TFileNameEdit;
class TLogonBatchOptions;

//! "Create Batch File": the two logons as the script's run will use them (passwords masked), the
//! session, log and script names, and "OK" / "Create && Schedule Task" / "Cancel". The options
//! are borrowed and receive the three names.
class TLogonBatchFileCreateDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLogonBatchFileCreateDlg(TLogonBatchOptions &options, QWidget *parent = nullptr);

    //! Shows the dialog modally on the options; true when it created the script.
    static bool Execute(TLogonBatchOptions &options);
    //! Makes this dialog the one the batch file creators show.
    static void Install();

    QLabel *lblSourceType;
    QLabel *lblSourceOption;
    QLabel *lblDestType;
    QLabel *lblDestOption;
    QLabel *lblSessionFile;
    QLabel *lblPasswordNote;
    TFileNameEdit *edtSessionFile;
    TFileNameEdit *edtLogFile;
    TFileNameEdit *edtBatchFile;
    QPushButton *btnOK;
    QPushButton *btnCreateAndSchedule;
    QPushButton *btnCancel;

private:
    //! Validates and writes the session's logon sections and the script; false (with the reason
    //! shown) when nothing was written.
    bool Create();
    void Ok();
    void CreateAndSchedule();
    //! A session file chosen with the browse button names the log and script when they are empty.
    void SessionFileChosen();

    TLogonBatchOptions &options_;
};
