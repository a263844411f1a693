#include "db/access/AccessDBClassInit.h"

#include "db/access/AccessDBLogonOption.h"
#include "platform/RttiUtil.h"

void RegisterAccessDBClasses()
{
    // Each class of the kind is entered under its unit name, "UAccessDBHelper" for
    // TAccessDBHelper and so on, as the kind's classes are added.
    TRttiUtil::RegisterType<TAccessDBLogonOption>(QStringLiteral("UAccessDBLogonOption"));
}
