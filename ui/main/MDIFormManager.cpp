#include "ui/main/MDIFormManager.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "ui/main/MDIPager.h"
#include "ui/main/query/SqlForm.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>

TMDIFormManager::TMDIFormManager(QMdiArea *area) : pager_(new TMDIPager(area)) {}

TMDIFormManager::~TMDIFormManager() = default;

QWidget *TMDIFormManager::OpenForm(QWidget *form, const QString &caption)
{
    try {
        pager_->AddChild(form, caption);
    } catch (const std::exception &e) {
        QMessageBox::critical(pager_->Area()->window(), QStringLiteral("System Error"), ErrorMessage(e));
        delete form;
        return nullptr;
    }
    return form;
}

bool TMDIFormManager::CloseAll()
{
    return pager_->CloseAll();
}

TSqlForm *TConvertFormManager::OpenSqlForm(TDBObjectFactory *factory, const QString &caption)
{
    auto *form = new TSqlForm;
    form->SetFactory(factory);
    return static_cast<TSqlForm *>(OpenForm(form, caption));
}

namespace {

QString SidePrefix(TDBObjectFactory *factory, const QString &side)
{
    return side + QLatin1Char(' ') + factory->GetDictionary().GetProviderName() + QLatin1Char(':');
}

} // namespace

TSqlForm *TDBConvertFormManager::NewSqlQuery(TDBObjectFactory *factory, const QString &side)
{
    return OpenSqlForm(factory, SidePrefix(factory, side) + QStringLiteral(" Query"));
}

TSqlForm *TDBConvertFormManager::OpenSqlFile(TDBObjectFactory *factory, const QString &side, const QString &path)
{
    TSqlForm *form = OpenSqlForm(factory, SidePrefix(factory, side) + QLatin1Char(' ') + QFileInfo(path).fileName());
    if (form) {
        form->LoadSqlFile(path);
        form->RecentFiles().Add(path);
    }
    return form;
}

TSqlForm *TDBConvertFormManager::ViewData(TDBObjectFactory *factory, const QString &side, const QString &sql)
{
    TSqlForm *form = OpenSqlForm(factory, SidePrefix(factory, side) + QLatin1Char(' ') + sql);
    if (form) {
        form->SetSqlText(sql);
        form->Run();
    }
    return form;
}
