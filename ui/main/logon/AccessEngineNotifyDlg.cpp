#include "ui/main/logon/AccessEngineNotifyDlg.h"

#include "db/access/AccessEngineCheck.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TAccessEngineNotifyDlg::TAccessEngineNotifyDlg(const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AccessEngineNotifyDlg"));
    setWindowTitle(QStringLiteral("Install Microsoft Access Database Engine"));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(TAccessEngineCheck::NoticeText(fileName), this);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    layout->addWidget(new QLabel(QStringLiteral("To open the file,  you need:"), this));
    // The engines are built into the program: there is nothing to download, only a file of a
    // type they read to choose.
    auto *step1 = new QLabel(QStringLiteral("1. A Microsoft Access file of a type the built-in engine reads (")
                                 + TAccessEngineCheck::EngineNames().join(QStringLiteral("; ")) + QStringLiteral(")."),
                             this);
    step1->setObjectName(QStringLiteral("lblStep1"));
    step1->setWordWrap(true);
    layout->addWidget(step1);
    auto *step2 = new QLabel(QStringLiteral("2. Choose that file and connect again."), this);
    step2->setObjectName(QStringLiteral("lblStep2"));
    layout->addWidget(step2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}
