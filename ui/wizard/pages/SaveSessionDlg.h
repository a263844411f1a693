#pragma once
// The dialog that names the file a session is saved to.

#include <QDialog>

class QLabel;
class QPushButton;
class TFileNameEdit;
struct TSessionSaveRequest;

//! "Save Session": a file name, "OK", "Save && Make Batch File" and "Cancel". The name is
//! checked (completed, its folder made, the file created) before the dialog closes.
class TSaveSessionDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSaveSessionDlg(QWidget *parent = nullptr);

    //! Fills the dialog from the request.
    void SetRequest(const TSessionSaveRequest &request);
    QString FileName() const;
    bool MakeBatchFile() const { return makeBatch_; }

    //! Shows the dialog for the request; false on "Cancel". The window layer installs it as the
    //! session manager's file chooser.
    static bool Choose(TSessionSaveRequest &request);

    QLabel *lblText;
    TFileNameEdit *edtFileName;
    QPushButton *btnOK;
    QPushButton *btnSaveAndBatch;
    QPushButton *btnCancel;

private:
    void Confirm(bool makeBatch);

    QString defaultExt_;
    bool makeBatch_ = false;
};
