#include "FuzzCommon.h"

#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    TOracleDateFormatParser &parser = FuzzParser(data[0]);
    QString text = FuzzText(data + 2, size - 2, data[0]);
    const QString format = FuzzFormat(parser, data[1], text);
    try {
        const QDateTime value = parser.ParseDateTime(text, format);
        if (!value.isValid())
            __builtin_trap();
    } catch (const Error &) {
        // Text that does not fit its format is reported, which is what we want.
    }
    return 0;
}
