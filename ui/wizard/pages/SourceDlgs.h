#pragma once
// The source pages: one table with a sample, one query with a sample, a set of tables.

#include "ui/wizard/WizardDlg.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
class TSqlEditor;

//! Source of Table To Table: schema, "Show Views", table and a sample of 10 rows.
class TOpenTableDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenTableDlg(QWidget *parent = nullptr);

    QLabel *lblSourceSchema;
    QComboBox *cbbSourceSchema;
    QCheckBox *chkShowViews;
    QLabel *lblSourceTable;
    QComboBox *cbbSourceTable;
    QTableWidget *grdData;
};

//! Source of Query To Table: the query text, "Show Data" and a sample of 10 rows.
class TOpenQueryDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TOpenQueryDlg(QWidget *parent = nullptr);

    TSqlEditor *edtSql;
    QPushButton *btnGetFields;
    QTableWidget *grdData;
};

//! Source of both set kinds: a schema and its tables to include.
class TSelectSourceDBSchemaDlg : public TWizardDlg {
    Q_OBJECT
public:
    explicit TSelectSourceDBSchemaDlg(QWidget *parent = nullptr);

    QLabel *lblSourceSchema;
    QComboBox *cbbSourceSchema;
    QCheckBox *chkShowViews;
    QTableWidget *grdTableList;
    QPushButton *btnSelectAll;
    QPushButton *btnSelectNone;
};
