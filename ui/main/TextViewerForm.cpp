#include "ui/main/TextViewerForm.h"

#include "platform/DebugHelper.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TTextViewerForm::TTextViewerForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextViewerForm"));
    setWindowTitle(QStringLiteral("Text"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memText"));
    memo_->setReadOnly(true);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addWidget(buttons);
    resize(640, 420);
}

void TTextViewerForm::SetText(const QString &text)
{
    memo_->setPlainText(text);
}

QString TTextViewerForm::Text() const
{
    return memo_->toPlainText();
}

TLogViewerForm::TLogViewerForm(QWidget *parent) : TTextViewerForm(parent)
{
    setObjectName(QStringLiteral("LogViewerForm"));
    setWindowTitle(QStringLiteral("Log"));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(820, 520);
    Reload();
}

void TLogViewerForm::Reload()
{
    SetText(TDebugHelper::Text());
    memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
}
