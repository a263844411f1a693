#pragma once
// The destination pages: one table with its write mode and column map, or a schema for a set.

#include "ui/wizard/WizardDlg.h"

class QComboBox;
class QGroupBox;
class QToolButton;
class TFileNameEdit;
class TRadioGroup;

//! The field map area: the grid "grdFields" and its "Select All"/"Select None" buttons, in a
//! group box with the caption given. The NULL text column is hidden in this product.
QGroupBox *NewFieldMapArea(QWidget *parent, const QString &caption, const QStringList &headers);

//! Destination of the one-destination kinds: table, load type, update key, "Save To" and the
//! column map.
class TSetTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSetTableDlg(QWidget *parent = nullptr);

    QLabel *lblDestSchema;
    QComboBox *cbbDestSchema;
    QComboBox *cbbDestTable;
    QToolButton *btnNewTable;
    QToolButton *btnRefreshTables;
    QComboBox *cbbLoadType;
    QLabel *lblUpdateKey;
    QComboBox *cbbUpdateKey;
    TRadioGroup *rgSaveTo;
    QLabel *lblSqlFile;
    TFileNameEdit *edtSqlFile;
    QLabel *lblEncoding;
    QComboBox *cbbEncoding;
};

//! Destination of Tables To Tables: a schema, its tables, and one import type for all.
class TSelectDestDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectDestDBSchemaDlg(QWidget *parent = nullptr);

    QLabel *lblDestSchema;
    QComboBox *cbbDestSchema;
    QTableWidget *grdTableList;
    TRadioGroup *rgConvertType;
};
