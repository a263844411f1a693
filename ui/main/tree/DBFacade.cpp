#include "ui/main/tree/DBFacade.h"

#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "platform/data/Connection.h"
#include "ui/main/query/SqlForm.h"

bool TDBFacade::Logoff()
{
    // A query window kept open (or closed and not deleted yet) still holds a statement.
    TSqlForm::ReleaseStatements(factory_);
    factory_->GetLogon().Logoff();
    return !IsConnected();
}

bool TDBFacade::IsConnected() const
{
    return factory_->GetConnection().Connected();
}

QString TDBFacade::GetConnectionText() const
{
    return factory_->GetDictionary().GetConnectionDescription();
}

QString TDBFacade::Kind() const
{
    return factory_->GetDictionary().GetProviderName();
}
