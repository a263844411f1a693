#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    TOracleDateFormatParser &parser = FuzzParser(data[0]);
    QString text = FuzzText(data + 2, size - 2, data[0]);
    const QString format = FuzzFormat(parser, data[1], text);
    parser.ConvertValue(text, format);
    parser.GetDBFormat(format, TDateColumnType(data[1] % 3));
    if (data[1] % 7 == 0)
        parser.ClearCaches();
    return 0;
}
