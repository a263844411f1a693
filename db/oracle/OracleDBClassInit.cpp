#include "db/oracle/OracleDBClassInit.h"

#include "db/oracle/OracleDBLogonOption.h"
#include "platform/RttiUtil.h"

void RegisterOracleDBClasses()
{
    // Each class of the kind is entered under its unit name, "UOracleDBHelper" for
    // TOracleDBHelper and so on, as the kind's classes are added.
    TRttiUtil::RegisterType<TOracleDBLogonOption>(QStringLiteral("UOracleDBLogonOption"));
}
