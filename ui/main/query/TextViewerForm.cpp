#include "ui/main/query/TextViewerForm.h"

#include "platform/DebugHelper.h"
#include "platform/Error.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLocale>
#include <QMdiSubWindow>
#include <QStringDecoder>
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

TFileViewerForm::TFileViewerForm(QWidget *parent) : TTextViewerForm(parent)
{
    setObjectName(QStringLiteral("FileViewerForm"));
    setWindowTitle(QStringLiteral("File"));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(820, 520);
}

void TFileViewerForm::LoadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Can not open file \"%1\": %2").arg(fileName, file.errorString()));
    fileName_ = fileName;
    const qint64 size = file.size();
    const QByteArray data = file.read(MaxBytes);
    const auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    QString text = decode(data);
    if (size > data.size())
        text += QStringLiteral("\n\n-- The file goes on: %1 of %2 bytes are shown.")
                    .arg(QLocale().toString(data.size()), QLocale().toString(size));
    SetText(text);
}

void TFileViewerForm::done(int result)
{
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        window->close();
        return;
    }
    TTextViewerForm::done(result);
}
