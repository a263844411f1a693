#include "ui/main/logon/DBToDBLogonForm.h"

#include "db/DBLogon.h"
#include "platform/data/Connection.h"
#include "ui/main/Help.h"
#include "ui/main/Messages.h"
#include "ui/main/logon/DBLogonForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TDBToDBLogonForm::TDBToDBLogonForm(TDBLogon &source, TDBLogon &dest, QWidget *parent) : QDialog(parent), source_(source), dest_(dest)
{
    setObjectName(QStringLiteral("DBToDBLogonForm"));
    setWindowTitle(QStringLiteral("Ferrymark Logon"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcDB"));

    auto makePage = [this](TDBLogon &logon, const QString &role, const QString &pageName, const QString &suffix) {
        auto *page = new QWidget;
        page->setObjectName(pageName);
        TDBLogonForm *form = CreateLogonForm(logon.DBKind(), page);
        form->SetLogon(&logon, role);
        form->SetFormUseMode(TFormUseMode::fumMultiLogon);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form);
        pages_->addTab(page, form->ProviderName() + suffix);
        return form;
    };
    sourceForm_ = makePage(source_, QStringLiteral("Source"), QStringLiteral("tsSource"), QStringLiteral(" (Source)"));
    destForm_ = makePage(dest_, QStringLiteral("Dest"), QStringLiteral("tsDest"), QStringLiteral(" (Target)"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btConnect"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btCancel"));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("btnHelp"));
    // The connect buttons of the pages take Enter; "Ok" is pressed on purpose.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TDBToDBLogonForm::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TDBToDBLogonForm::Help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    resize(560, 460);
}

bool TDBToDBLogonForm::Execute()
{
    sourceForm_->ShowStatus();
    destForm_->ShowStatus();
    exec();
    return source_.Connection().Connected() && dest_.Connection().Connected();
}

void TDBToDBLogonForm::Ok()
{
    // "Ok" connects each page that is filled in and not connected yet; a page left empty, or
    // one that did not connect (its error shown), is asked for as before.
    for (TDBLogonForm *form : {sourceForm_, destForm_}) {
        TDBLogon &logon = form == sourceForm_ ? source_ : dest_;
        if (!logon.Connection().Connected() && form->HasInput()) {
            pages_->setCurrentIndex(form == sourceForm_ ? 0 : 1);
            if (!form->Connect())
                return;
        }
    }
    if (!source_.Connection().Connected()) {
        pages_->setCurrentIndex(0);
        ShowMessage(this, QStringLiteral("Please log on to source ") + sourceForm_->ProviderName());
    } else if (!dest_.Connection().Connected()) {
        pages_->setCurrentIndex(1);
        ShowMessage(this, QStringLiteral("Please log on to target ") + destForm_->ProviderName());
    } else {
        accept();
    }
}

void TDBToDBLogonForm::Help()
{
    // The page's form knows its provider; the page caption carries " (Source)" and names no page.
    const TDBLogonForm *form = pages_->currentIndex() == 0 ? sourceForm_ : destForm_;
    ShowHelpTopic(form->HelpTopic());
}
