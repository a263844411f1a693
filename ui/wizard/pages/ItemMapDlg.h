#pragma once
// The item map step of Tables To Tables and its "Map Fields" dialog.

#include "ui/wizard/WizardDlg.h"

class QDialogButtonBox;

//! Step "Map": every chosen source table paired with a destination table or "To Be Created".
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TItemMapDlg(QWidget *parent = nullptr);

    //! Columns of grdTables.
    enum Column { colInclude, colSource, colDest, colFields, colResult, colRows };

    QTableWidget *grdTables;
    QPushButton *btnSelectAll;
    QPushButton *btnSelectNone;
};

//! "Map Fields": the field map of one table of a Tables To Tables session.
class TMapFieldsDlg : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget *parent = nullptr);

    QTableWidget *grdFields;
    QDialogButtonBox *Buttons;
};
