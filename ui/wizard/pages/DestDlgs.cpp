#include "ui/wizard/pages/DestDlgs.h"

#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

QGroupBox *NewFieldMapArea(QWidget *parent, const QString &caption, const QStringList &headers)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QGridLayout(box);
    QTableWidget *grid = TWizardDlg::NewGrid(box, QStringLiteral("grdFields"), headers);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *all = new QPushButton(QStringLiteral("Select &All"), box);
    all->setObjectName(QStringLiteral("btnSelectAll"));
    auto *none = new QPushButton(QStringLiteral("Select N&one"), box);
    none->setObjectName(QStringLiteral("btnSelectNone"));
    layout->addWidget(grid, 0, 0, 1, 3);
    layout->addWidget(all, 1, 0);
    layout->addWidget(none, 1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);
    return box;
}

namespace {

QComboBox *NewList(QWidget *parent, const QString &name, const QStringList &items = {})
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(10);
    return list;
}

QToolButton *NewSpeedButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

TSetTableDlg::TSetTableDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    cbbDestSchema = NewList(this, QStringLiteral("cbbDestSchema"));
    lblDestSchema = NewLabel(this, QStringLiteral("&Schema"), cbbDestSchema, QStringLiteral("lblDestSchema"));
    cbbDestTable = NewList(this, QStringLiteral("cbbDestTable"));
    btnNewTable = NewSpeedButton(this, QStringLiteral("btnNewTable"), QStringLiteral("Create New Table"), QStyle::SP_FileDialogNewFolder);
    btnRefreshTables = NewSpeedButton(this, QStringLiteral("btnRefreshTables"), QStringLiteral("Refresh Tables"), QStyle::SP_BrowserReload);
    cbbLoadType = NewList(this, QStringLiteral("cbbLoadType"), {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Update"), QStringLiteral("Upsert")});
    cbbUpdateKey = NewList(this, QStringLiteral("cbbUpdateKey"));
    lblUpdateKey = NewLabel(this, QStringLiteral("Update &Key"), cbbUpdateKey, QStringLiteral("lblUpdateKey"));
    lblUpdateKey->hide();
    cbbUpdateKey->hide();
    rgSaveTo = new TRadioGroup(QStringLiteral("Save To"), {QStringLiteral("Database Table"), QStringLiteral("SQL File")}, 2, this);
    rgSaveTo->setObjectName(QStringLiteral("rgSaveTo"));
    rgSaveTo->SetItemIndex(0);
    edtSqlFile = new TFileNameEdit(this);
    edtSqlFile->setObjectName(QStringLiteral("edtSqlFile"));
    edtSqlFile->DefaultExt = QStringLiteral("sql");
    edtSqlFile->Filter = QStringLiteral("SQL files (*.sql)|*.sql");
    lblSqlFile = NewLabel(this, QStringLiteral("SQL &File"), edtSqlFile, QStringLiteral("lblSqlFile"));
    cbbEncoding = NewList(this, QStringLiteral("cbbEncoding"), {QStringLiteral("ANSI"), QStringLiteral("UTF-8"), QStringLiteral("UTF-8 + BOM"), QStringLiteral("Unicode")});
    lblEncoding = NewLabel(this, QStringLiteral("&Encoding"), cbbEncoding, QStringLiteral("lblEncoding"));
    for (QWidget *w : {static_cast<QWidget *>(lblSqlFile), static_cast<QWidget *>(edtSqlFile), static_cast<QWidget *>(lblEncoding), static_cast<QWidget *>(cbbEncoding)})
        w->setEnabled(false);

    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(cbbDestTable, 1);
    tableRow->addWidget(btnNewTable);
    tableRow->addWidget(btnRefreshTables);
    auto *loadRow = new QHBoxLayout;
    loadRow->addWidget(cbbLoadType, 1);
    loadRow->addWidget(lblUpdateKey);
    loadRow->addWidget(cbbUpdateKey, 1);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtSqlFile, 2);
    fileRow->addWidget(lblEncoding);
    fileRow->addWidget(cbbEncoding, 1);

    page->addWidget(lblDestSchema, 0, 0);
    page->addWidget(cbbDestSchema, 0, 1);
    page->addWidget(NewLabel(this, QStringLiteral("&Table"), cbbDestTable), 1, 0);
    page->addLayout(tableRow, 1, 1);
    page->addWidget(NewLabel(this, QStringLiteral("&Load Type "), cbbLoadType), 2, 0);
    page->addLayout(loadRow, 2, 1);
    page->addWidget(rgSaveTo, 3, 0, 1, 2);
    page->addWidget(lblSqlFile, 4, 0);
    page->addLayout(fileRow, 4, 1);
    page->addWidget(NewFieldMapArea(this, QStringLiteral("Columns Map"),
                                    {QStringLiteral("Include"), QStringLiteral("File Column"), QStringLiteral("Table Field"), QStringLiteral("Date/Number Format"), QStringLiteral("NULLIF")}),
                    5, 0, 1, 2);
    page->setColumnStretch(1, 1);
    page->setRowStretch(5, 1);
    resize(700, 560);
}

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    cbbDestSchema = NewList(this, QStringLiteral("cbbDestSchema"));
    lblDestSchema = NewLabel(this, QStringLiteral("&Schema"), cbbDestSchema, QStringLiteral("lblDestSchema"));
    grdTableList = NewGrid(this, QStringLiteral("grdTableList"), {QStringLiteral("Table")});
    grdTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTableList->horizontalHeader()->setStretchLastSection(true);
    rgConvertType = new TRadioGroup(QStringLiteral("Import Type"), {QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Struct Only")}, 3, this);
    rgConvertType->setObjectName(QStringLiteral("rgConvertType"));
    rgConvertType->SetItemIndex(0);
    page->addWidget(lblDestSchema, 0, 0);
    page->addWidget(cbbDestSchema, 0, 1);
    page->addWidget(grdTableList, 1, 0, 1, 2);
    page->addWidget(rgConvertType, 2, 0, 1, 2);
    page->setColumnStretch(1, 1);
    page->setRowStretch(1, 1);
}
