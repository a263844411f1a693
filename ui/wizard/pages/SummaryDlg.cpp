#include "ui/wizard/pages/SummaryDlg.h"

#include "session/ConvertSession.h"
#include "ui/widgets/FileNameEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace {

QSpinBox *NewSpin(QWidget *parent, const QString &name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, std::numeric_limits<int>::max());
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    return spin;
}

} // namespace

TSummaryDlg::TSummaryDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName(QStringLiteral("memSummary"));
    memSummary->setReadOnly(true);
    memSummary->setMaximumHeight(memSummary->fontMetrics().height() * 4 + 12);
    cbbConvertRows = new QComboBox(this);
    cbbConvertRows->setObjectName(QStringLiteral("cbbConvertRows"));
    cbbConvertRows->addItems({QStringLiteral("All"), QStringLiteral("Part")});
    edtConvertRows = NewSpin(this, QStringLiteral("edtConvertRows"));
    edtConvertRows->hide();
    edtSkipRows = NewSpin(this, QStringLiteral("edtSkipRows"));
    lblSkipRows = NewLabel(this, QStringLiteral("S&kip Rows"), edtSkipRows, QStringLiteral("lblSkipRows"));
    edtErrorsToAllow = NewSpin(this, QStringLiteral("edtErrorsToAllow"));
    lblErrorsToAllow = NewLabel(this, QStringLiteral("&Errors to allow"), edtErrorsToAllow, QStringLiteral("lblErrorsToAllow"));
    edtLogFile = new TFileNameEdit(this);
    edtLogFile->setObjectName(QStringLiteral("edtLogFile"));
    edtLogFile->DefaultExt = QStringLiteral("log");
    edtLogFile->Filter = QStringLiteral("Log files (*.log)|*.log");
    cbbVerify = new QComboBox(this);
    cbbVerify->setObjectName(QStringLiteral("cbbVerify"));
    cbbVerify->addItems({QStringLiteral("off"), QStringLiteral("count"), QStringLiteral("full")});
    cbbVerify->setCurrentIndex(2);
    cbbVerify->setToolTip(QStringLiteral("After each item: off checks nothing, count compares the rows in the destination, full also "
                                         "compares every column's content with what was sent"));
    edtSummaryFile = new TFileNameEdit(this);
    edtSummaryFile->setObjectName(QStringLiteral("edtSummaryFile"));
    edtSummaryFile->DefaultExt = QStringLiteral("json");
    edtSummaryFile->Filter = QStringLiteral("Run summaries (*.json)|*.json");
    edtSummaryFile->setToolTip(QStringLiteral("A JSON account of each run: its items, their figures and verification; empty for none"));

    auto *rows = new QHBoxLayout;
    rows->addWidget(cbbConvertRows);
    rows->addWidget(edtConvertRows);
    rows->addSpacing(12);
    rows->addWidget(lblSkipRows);
    rows->addWidget(edtSkipRows);
    rows->addStretch(1);
    auto *errors = new QHBoxLayout;
    errors->addWidget(edtErrorsToAllow);
    errors->addStretch(1);

    page->addWidget(NewLabel(this, QStringLiteral("Summary"), memSummary), 0, 0, Qt::AlignTop);
    page->addWidget(memSummary, 0, 1);
    page->addWidget(NewLabel(this, QStringLiteral("Convert &Rows "), cbbConvertRows), 1, 0);
    page->addLayout(rows, 1, 1);
    page->addWidget(lblErrorsToAllow, 2, 0);
    page->addLayout(errors, 2, 1);
    page->addWidget(NewLabel(this, QStringLiteral("&Log File"), edtLogFile), 3, 0);
    page->addWidget(edtLogFile, 3, 1);
    auto *verify = new QHBoxLayout;
    verify->addWidget(cbbVerify);
    verify->addStretch(1);
    page->addWidget(NewLabel(this, QStringLiteral("&Verify"), cbbVerify), 4, 0);
    page->addLayout(verify, 4, 1);
    page->addWidget(NewLabel(this, QStringLiteral("S&ummary File"), edtSummaryFile), 5, 0);
    page->addWidget(edtSummaryFile, 5, 1);
    page->setColumnStretch(1, 1);
    lblSkipRows->hide();
    edtSkipRows->hide();
}

void TSummaryDlg::SetSession(TConvertSession *session)
{
    QString text;
    session->GetDescription(text);
    memSummary->setPlainText(text);
}

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget *parent) : TSummaryDlg(parent)
{
    grdPreview = NewGrid(this, QStringLiteral("grdPreview"), {});
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageLayout()->addWidget(NewLabel(this, QStringLiteral("&Preview"), grdPreview), NextRow(), 0, 1, 2);
    PageLayout()->addWidget(grdPreview, NextRow() + 1, 0, 1, 2);
    PageLayout()->setRowStretch(NextRow() + 1, 1);
    resize(700, 520);
}

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget *parent) : TSummaryDlg(parent)
{
    PageLayout()->setRowStretch(NextRow(), 1);
}
