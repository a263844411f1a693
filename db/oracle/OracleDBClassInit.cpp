#include "db/oracle/OracleDBClassInit.h"

#include "db/oracle/OracleDBDictionary.h"
#include "db/oracle/OracleDBHelper.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "db/oracle/OracleTableCreator.h"
#include "platform/RttiUtil.h"

void RegisterOracleDBClasses()
{
    TRttiUtil::RegisterType<TOracleDBLogonOption>(QStringLiteral("UOracleDBLogonOption"));
    TRttiUtil::RegisterType<TOracleDBHelper>(QStringLiteral("UOracleDBHelper"));
    TRttiUtil::RegisterType<TOracleDBDictionary>(QStringLiteral("UOracleDBDictionary"));
    TRttiUtil::RegisterType<TOracleTableCreator>(QStringLiteral("UOracleTableCreator"));
}
