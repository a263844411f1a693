#include "ui/wizard/pages/ItemMapDlg.h"

#include "ui/wizard/pages/DestDlgs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TItemMapDlg::TItemMapDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    grdTables = NewGrid(this, QStringLiteral("grdTables"),
                        {QStringLiteral("Include"), QStringLiteral("Source Item"), QStringLiteral("Destination Item"), QStringLiteral("Fields"),
                         QStringLiteral("Result"), QStringLiteral("Rows"), QStringLiteral("New Table Name")});
    QHeaderView *header = grdTables->horizontalHeader();
    header->setSectionResizeMode(colSource, QHeaderView::Stretch);
    header->setSectionResizeMode(colDest, QHeaderView::Stretch);
    header->setSectionResizeMode(colNewName, QHeaderView::Stretch);
    header->moveSection(header->visualIndex(colNewName), header->visualIndex(colDest) + 1);
    header->setSectionResizeMode(colFields, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(colResult, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(colRows, QHeaderView::ResizeToContents);
    // Every table chosen on the source page is mapped: no include column, no buttons.
    grdTables->setColumnHidden(colInclude, true);
    grdTables->setColumnHidden(colResult, true);
    grdTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnSelectAll = new QPushButton(QStringLiteral("Select &All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectNone = new QPushButton(QStringLiteral("Select N&one"), this);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    btnSelectAll->hide();
    btnSelectNone->hide();
    page->addWidget(grdTables, 0, 0, 1, 3);
    page->addWidget(btnSelectAll, 1, 0);
    page->addWidget(btnSelectNone, 1, 1);
    chkForeignKeys = new QCheckBox(QStringLiteral("Create &foreign keys from the relationships between these tables"), this);
    chkForeignKeys->setObjectName(QStringLiteral("chkForeignKeys"));
    chkForeignKeys->setChecked(true);
    page->addWidget(chkForeignKeys, 2, 0, 1, 3);
    // What a table made during the run carries of its source's design.
    auto box = [&](QCheckBox *&check, const char *name, const QString &caption, int row) {
        check = new QCheckBox(caption, this);
        check->setObjectName(QLatin1String(name));
        check->setChecked(true);
        page->addWidget(check, row, 0, 1, 3);
    };
    box(chkNotNulls, "chkNotNulls", QStringLiteral("Make &required columns NOT NULL in tables made by the run"), 3);
    box(chkDefaults, "chkDefaults", QStringLiteral("Give columns of tables made by the run their &default values"), 4);
    box(chkComments, "chkComments", QStringLiteral("Carry table and column descriptions as &comments"), 5);
    box(chkChecks, "chkChecks", QStringLiteral("Make &validation rules check constraints once the rows are in"), 6);
    page->setColumnStretch(2, 1);
    page->setRowStretch(0, 1);
    resize(700, 480);
}

TMapFieldsDlg::TMapFieldsDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Map Fields"));
    auto *layout = new QVBoxLayout(this);
    QGroupBox *area = NewFieldMapArea(this, QStringLiteral("Fields"),
                                      {QStringLiteral("Include"), QStringLiteral("Source Field"), QStringLiteral("Destination Field"), QStringLiteral("Date Format"), QStringLiteral("NULLIF")});
    grdFields = area->findChild<QTableWidget *>(QStringLiteral("grdFields"));
    grdFields->setColumnHidden(4, true);
    layout->addWidget(area, 1);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(600, 420);
}
