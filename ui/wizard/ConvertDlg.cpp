#include "ui/wizard/ConvertDlg.h"

#include <QCloseEvent>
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
    page->addWidget(NewLabel(this, QStringLiteral("&Output"), memOutput), 6, 0, 1, 2);
    page->addWidget(memOutput, 7, 0, 1, 2);
    page->setColumnStretch(0, 1);
    page->setRowStretch(7, 1);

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
