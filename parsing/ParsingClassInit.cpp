#include "parsing/ParsingClassInit.h"

#include "parsing/AccessDateFormatParser.h"
#include "parsing/OracleDateFormatParser.h"
#include "platform/RttiUtil.h"

void RegisterDateFormatParsers()
{
    TRttiUtil::RegisterType<TAccessDateFormatParser>(QStringLiteral("UAccessDateFormatParser"));
    TRttiUtil::RegisterType<TOracleDateFormatParser>(QStringLiteral("UOracleDateFormatParser"));
}
