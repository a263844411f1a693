#include "ui/main/tree/DBFacade.h"

#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "platform/data/Connection.h"

bool TDBFacade::Logoff()
{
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
