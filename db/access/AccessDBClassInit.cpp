#include "db/access/AccessDBClassInit.h"

#include "db/access/AccessDBDictionary.h"
#include "db/access/AccessDBHelper.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/access/AccessTableCreator.h"
#include "platform/RttiUtil.h"

void RegisterAccessDBClasses()
{
    TRttiUtil::RegisterType<TAccessDBLogonOption>(QStringLiteral("UAccessDBLogonOption"));
    TRttiUtil::RegisterType<TAccessDBHelper>(QStringLiteral("UAccessDBHelper"));
    TRttiUtil::RegisterType<TAccessDBDictionary>(QStringLiteral("UAccessDBDictionary"));
    TRttiUtil::RegisterType<TAccessTableCreator>(QStringLiteral("UAccessTableCreator"));
}
