#include "engine/EngineClassInit.h"

#include "db/access/AccessDBClassInit.h"
#include "db/oracle/OracleDBClassInit.h"
#include "engine/DBWriter.h"
#include "parsing/ParsingClassInit.h"

void RegisterEngineClasses()
{
    RegisterAccessDBClasses();
    RegisterOracleDBClasses();
    RegisterDateFormatParsers();
    RegisterWriterClasses();
}
