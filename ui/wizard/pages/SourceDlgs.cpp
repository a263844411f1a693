#include "ui/wizard/pages/SourceDlgs.h"

#include "ui/widgets/SqlEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

QComboBox *NewList(QWidget *parent, const QString &name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(16);
    return list;
}

QLabel *SampleLabel(QWidget *parent)
{
    return new QLabel(QStringLiteral("Max show 10 records in this grid"), parent);
}

} // namespace

TOpenTableDlg::TOpenTableDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    cbbSourceSchema = NewList(this, QStringLiteral("cbbSourceSchema"));
    lblSourceSchema = NewLabel(this, QStringLiteral("&Schema"), cbbSourceSchema, QStringLiteral("lblSourceSchema"));
    chkShowViews = new QCheckBox(QStringLiteral("Show &Views"), this);
    chkShowViews->setObjectName(QStringLiteral("chkShowViews"));
    cbbSourceTable = NewList(this, QStringLiteral("cbbSourceTable"));
    lblSourceTable = NewLabel(this, QStringLiteral("&Table"), cbbSourceTable, QStringLiteral("lblSourceTable"));
    grdData = NewGrid(this, QStringLiteral("grdData"), {});
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(lblSourceSchema, 0, 0);
    page->addWidget(cbbSourceSchema, 0, 1);
    page->addWidget(chkShowViews, 0, 2);
    page->addWidget(lblSourceTable, 1, 0);
    page->addWidget(cbbSourceTable, 1, 1, 1, 2);
    page->addWidget(SampleLabel(this), 2, 0, 1, 3);
    page->addWidget(grdData, 3, 0, 1, 3);
    page->setColumnStretch(1, 1);
    page->setRowStretch(3, 1);
}

TOpenQueryDlg::TOpenQueryDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    edtSql = new TSqlEditor(this);
    edtSql->setObjectName(QStringLiteral("edtSql"));
    btnGetFields = new QPushButton(QStringLiteral("Show &Data"), this);
    btnGetFields->setObjectName(QStringLiteral("btnGetFields"));
    grdData = NewGrid(this, QStringLiteral("grdData"), {});
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(NewLabel(this, QStringLiteral("&Query"), edtSql), 0, 0);
    page->addWidget(edtSql, 1, 0, 1, 2);
    page->addWidget(SampleLabel(this), 2, 0);
    page->addWidget(btnGetFields, 2, 1, Qt::AlignRight);
    page->addWidget(grdData, 3, 0, 1, 2);
    page->setColumnStretch(0, 1);
    page->setRowStretch(1, 2);
    page->setRowStretch(3, 3);
}

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    cbbSourceSchema = NewList(this, QStringLiteral("cbbSourceSchema"));
    lblSourceSchema = NewLabel(this, QStringLiteral("&Schema"), cbbSourceSchema, QStringLiteral("lblSourceSchema"));
    chkShowViews = new QCheckBox(QStringLiteral("Show &Views"), this);
    chkShowViews->setObjectName(QStringLiteral("chkShowViews"));
    grdTableList = NewGrid(this, QStringLiteral("grdTableList"), {QStringLiteral("Include"), QStringLiteral("Table")});
    grdTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTableList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdTableList->horizontalHeader()->setStretchLastSection(true);
    btnSelectAll = new QPushButton(QStringLiteral("Select &All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnSelectNone = new QPushButton(QStringLiteral("Select N&one"), this);
    btnSelectNone->setObjectName(QStringLiteral("btnSelectNone"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnSelectNone);
    buttons->addStretch(1);
    page->addWidget(lblSourceSchema, 0, 0);
    page->addWidget(cbbSourceSchema, 0, 1);
    page->addWidget(chkShowViews, 0, 2);
    page->addWidget(grdTableList, 1, 0, 1, 3);
    page->addLayout(buttons, 2, 0, 1, 3);
    page->setColumnStretch(1, 1);
    page->setRowStretch(1, 1);
    HideBack();
}
