#pragma once
// The summary step: what will be copied, the row window, the error limit, the log file, the
// check after each item, the run summary file and,
// for a table destination, a preview under the destination's field names.

#include "ui/wizard/WizardDlg.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class TConvertSession;
class TFileNameEdit;

//! Base of the two summary dialogs.
class TSummaryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSummaryDlg(QWidget *parent = nullptr);

    //! Shows the session's from-and-to text in the summary box.
    void SetSession(TConvertSession *session);

    QPlainTextEdit *memSummary;
    QComboBox *cbbConvertRows;
    QSpinBox *edtConvertRows;
    QLabel *lblSkipRows;
    QSpinBox *edtSkipRows;
    QLabel *lblErrorsToAllow;
    QSpinBox *edtErrorsToAllow;
    TFileNameEdit *edtLogFile;
    //! What the run checks of the stored rows: "off", "count" or "full".
    QComboBox *cbbVerify;
    //! Where the run writes its JSON summary; empty for none.
    TFileNameEdit *edtSummaryFile;

protected:
    //! The row below the options, where the preview dialog puts its grid.
    int NextRow() const { return 6; }
};

//! Summary of a table destination, with the preview grid.
class TPreviewSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TPreviewSummaryDlg(QWidget *parent = nullptr);

    QTableWidget *grdPreview;
};

//! Summary of Tables To Tables.
class TSimpleSummaryDlg : public TSummaryDlg {
    Q_OBJECT
public:
    explicit TSimpleSummaryDlg(QWidget *parent = nullptr);
};
