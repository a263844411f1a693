#include "ui/wizard/ConvertDlg.h"

#include "engine/ItemResult.h"
#include "platform/Log.h"
#include "ui/wizard/WizardMessages.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QLabel *NewInfoLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *NewButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QProgressBar *NewBar(QWidget *parent, const QString &name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

enum TResultColumn { rcSource, rcDest, rcStatus, rcRead, rcWritten, rcRefused, rcTime, rcSpeed, rcCount };

QTableWidgetItem *NewCell(const QString &text, bool number = false)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

//! Statuses whose row has an error to show.
bool HasError(const QString &status)
{
    return status == QLatin1String("Failed") || status == QLatin1String("Partly") || status == QLatin1String("Mismatch");
}

} // namespace

TConvertDlg::TConvertDlg(QWidget *parent) : TWizardDlg(parent)
{
    QGridLayout *page = PageLayout();
    lblNotify = NewInfoLabel(this, QStringLiteral("lblNotify"));
    pbConvert = NewBar(this, QStringLiteral("pbConvert"));
    lblPercent = NewInfoLabel(this, QStringLiteral("lblPercent"));
    lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    lblPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMessage = NewInfoLabel(this, QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    memOutput = new QPlainTextEdit(this);
    memOutput->setObjectName(QStringLiteral("memOutput"));
    memOutput->setReadOnly(true);
    memOutput->setLineWrapMode(QPlainTextEdit::NoWrap);

    page->addWidget(lblNotify, 0, 0, 1, 2);
    page->addWidget(pbConvert, 1, 0);
    page->addWidget(lblPercent, 1, 1);
    page->addWidget(lblMessage, 2, 0, 1, 2);
    grdResults = new QTableWidget(0, rcCount, this);
    grdResults->setObjectName(QStringLiteral("grdResults"));
    grdResults->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("Destination"), QStringLiteral("Status"), QStringLiteral("Read"),
                                           QStringLiteral("Written"), QStringLiteral("Refused"), QStringLiteral("Time"), QStringLiteral("Rows/s")});
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResults->setSelectionMode(QAbstractItemView::SingleSelection);
    grdResults->verticalHeader()->hide();
    grdResults->setToolTip(QStringLiteral("Double-click an item that failed to see why"));
    grdResults->setWordWrap(false);
    grdResults->setTextElideMode(Qt::ElideMiddle);
    grdResults->verticalHeader()->setDefaultSectionSize(grdResults->fontMetrics().height() + 6);
    // Every column as wide as its texts (a narrow window scrolls); the last takes what is left.
    for (int c = rcSource; c < rcCount; ++c)
        grdResults->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    grdResults->horizontalHeader()->setStretchLastSection(true);
    // Three items show without scrolling.
    grdResults->setMinimumHeight(grdResults->horizontalHeader()->sizeHint().height() + 3 * grdResults->verticalHeader()->defaultSectionSize() + 4);

    page->addWidget(NewLabel(this, QStringLiteral("&Results"), grdResults), 6, 0, 1, 2);
    page->addWidget(grdResults, 7, 0, 1, 2);
    page->addWidget(NewLabel(this, QStringLiteral("&Output"), memOutput), 8, 0, 1, 2);
    page->addWidget(memOutput, 9, 0, 1, 2);
    page->setColumnStretch(0, 1);
    page->setRowStretch(7, 3);
    page->setRowStretch(9, 2);

    connect(grdResults, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QString error = ResultError(row);
        if (error.isEmpty())
            return;
        const QString item = grdResults->item(row, rcSource)->text() + QStringLiteral(" -> ") + grdResults->item(row, rcDest)->text();
        TWizardMessages::ErrorMessage(this, grdResults->item(row, rcStatus)->text() + QStringLiteral(": ") + item + QStringLiteral("\n\n") + error);
    });

    // The output step has buttons of its own in place of "Next" and "Cancel".
    btnNext->hide();
    btnCancel->hide();
    btnStop = NewButton(this, QStringLiteral("&Stop"), QStringLiteral("btnStop"));
    btnStop->setEnabled(false);
    btnClose = NewButton(this, QStringLiteral("&Close"), QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Close wizard and see import results"));
    btnSaveConfig = NewButton(this, QStringLiteral("Save Sess&ion"), QStringLiteral("btnSaveConfig"));
    btnView = NewButton(this, QStringLiteral("&View"), QStringLiteral("btnView"));
    btnView->setEnabled(false);
    ButtonBar()->insertWidget(0, btnView);
    ButtonBar()->insertWidget(1, btnSaveConfig);
    ButtonBar()->addWidget(btnStop);
    ButtonBar()->addWidget(btnClose);
    btnClose->setDefault(true);

    connect(btnStop, &QPushButton::clicked, this, [this] {
        if (OnStop)
            OnStop();
    });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSaveConfig, &QPushButton::clicked, this, [this] {
        if (OnSaveSession)
            OnSaveSession();
    });
    connect(btnView, &QPushButton::clicked, this, [this] {
        if (OnView)
            OnView();
    });
}

void TConvertDlg::BeginRun()
{
    running_ = true;
    for (QPushButton *button : {btnBack, btnClose, btnSaveConfig, btnView})
        button->setEnabled(false);
    btnStop->setEnabled(true);
}

void TConvertDlg::EndRun()
{
    running_ = false;
    for (QPushButton *button : {btnBack, btnClose, btnSaveConfig, btnView})
        button->setEnabled(true);
    btnStop->setEnabled(false);
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

void TConvertDlg::closeEvent(QCloseEvent *event)
{
    // A run cannot be left behind: before "Stop" the window does not close; after it, it closes
    // as soon as the row loop has returned, never while the loop still uses the session.
    if (running_) {
        closeAfterRun_ = btnClose->isEnabled();
        event->ignore();
        return;
    }
    TWizardDlg::closeEvent(event);
}

void TConvertDlg::ClearResults()
{
    grdResults->setRowCount(0);
}

void TConvertDlg::AddResult(const TItemResult &result)
{
    const int row = grdResults->rowCount();
    grdResults->insertRow(row);
    // A keyed write says how many rows were new and how many it changed, short in the cell and
    // in words in its hint.
    QString written = QString::number(result.RowsWritten);
    QString writtenHint;
    if (result.Verify.Inserted >= 0) {
        written += QStringLiteral(" (ins. %1, upd. %2)").arg(result.Verify.Inserted).arg(result.Verify.Updated);
        writtenHint = QStringLiteral("%1 rows inserted, %2 rows updated").arg(result.Verify.Inserted).arg(result.Verify.Updated);
    }
    QTableWidgetItem *source = NewCell(result.Source);
    source->setToolTip(result.Source);
    source->setData(Qt::UserRole, result.Error);
    grdResults->setItem(row, rcSource, source);
    QTableWidgetItem *dest = NewCell(result.Destination);
    dest->setToolTip(result.Destination);
    grdResults->setItem(row, rcDest, dest);
    QTableWidgetItem *status = NewCell(result.Status);
    status->setToolTip(result.Verify.Text());
    if (result.Status == QLatin1String("Verified"))
        status->setForeground(QColor(0, 128, 0));
    else if (result.Status == QLatin1String("Partly"))
        status->setForeground(QColor(128, 96, 0));
    else if (HasError(result.Status))
        status->setForeground(Qt::red);
    grdResults->setItem(row, rcStatus, status);
    grdResults->setItem(row, rcRead, NewCell(QString::number(result.RowsRead), true));
    QTableWidgetItem *writtenCell = NewCell(written, true);
    writtenCell->setToolTip(writtenHint);
    grdResults->setItem(row, rcWritten, writtenCell);
    grdResults->setItem(row, rcRefused, NewCell(QString::number(result.RowsRefused), true));
    grdResults->setItem(row, rcTime, NewCell(FormatDuration(true, qint64(result.ElapsedMs)), true));
    grdResults->setItem(row, rcSpeed, NewCell(QString::number(qint64(result.RowsPerSecond() + 0.5)), true));
    grdResults->scrollToItem(source);
}

QString TConvertDlg::ResultError(int row) const
{
    QTableWidgetItem *source = grdResults->item(row, rcSource);
    QTableWidgetItem *status = grdResults->item(row, rcStatus);
    if (!source || !status || !HasError(status->text()))
        return {};
    const QString error = source->data(Qt::UserRole).toString();
    return error.isEmpty() ? status->text() : error;
}

TOutputDlg::TOutputDlg(QWidget *parent) : TConvertDlg(parent) {}

TOutputAllDlg::TOutputAllDlg(QWidget *parent) : TConvertDlg(parent)
{
    QGridLayout *page = Layout();
    lblBatchNotify = NewInfoLabel(this, QStringLiteral("lblBatchNotify"));
    pbBatch = NewBar(this, QStringLiteral("pbBatch"));
    lblBatchPercent = NewInfoLabel(this, QStringLiteral("lblBatchPercent"));
    lblBatchPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBatchMessage = NewInfoLabel(this, QStringLiteral("lblBatchMessage"));
    lblBatchMessage->setWordWrap(true);
    page->addWidget(lblBatchNotify, 3, 0, 1, 2);
    page->addWidget(pbBatch, 4, 0);
    page->addWidget(lblBatchPercent, 4, 1);
    page->addWidget(lblBatchMessage, 5, 0, 1, 2);
}
