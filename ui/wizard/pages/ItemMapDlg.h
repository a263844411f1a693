#pragma once
// The item map step of Tables To Tables and its "Map Fields" dialog.

#include "ui/wizard/WizardDlg.h"

class QCheckBox;
class QDialogButtonBox;

//! Step "Map": every chosen source table paired with a destination table or "To Be Created".
class TItemMapDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TItemMapDlg(QWidget *parent = nullptr);

    //! Columns of grdTables. The name of a table the run creates comes last in the model (the
    //! output page keeps its column numbers) and is shown beside the destination.
    enum Column { colInclude, colSource, colDest, colFields, colResult, colRows, colNewName };

    QTableWidget *grdTables;
    QPushButton *btnSelectAll;
    QPushButton *btnSelectNone;
    //! The relationships between the mapped tables become foreign keys after the last table.
    QCheckBox *chkForeignKeys;
    QCheckBox *chkNotNulls;
    QCheckBox *chkDefaults;
    QCheckBox *chkComments;
    QCheckBox *chkChecks;
};

//! "Map Fields": the field map of one table of a Tables To Tables session.
class TMapFieldsDlg : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget *parent = nullptr);

    QTableWidget *grdFields;
    QDialogButtonBox *Buttons;
};
