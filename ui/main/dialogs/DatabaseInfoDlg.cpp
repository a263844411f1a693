#include "ui/main/dialogs/DatabaseInfoDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDatabaseInfoDlg::TDatabaseInfoDlg(const QString &sourceInfo, const QString &destInfo, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseInfoDlg"));
    setWindowTitle(QStringLiteral("Database Information"));
    QString text;
    if (!sourceInfo.isEmpty())
        text += QStringLiteral("[Source DB]\n") + sourceInfo + QStringLiteral("\n\n");
    if (!destInfo.isEmpty())
        text += QStringLiteral("[Target DB]\n") + destInfo + QStringLiteral("\n\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memInfo_ = new QPlainTextEdit(text, this);
    memInfo_->setObjectName(QStringLiteral("memInfo"));
    memInfo_->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopy"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memInfo_);
    layout->addWidget(buttons);
    resize(520, 300);
}

QString TDatabaseInfoDlg::Text() const
{
    return memInfo_->toPlainText();
}
