#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static TDateFormatDetector detector;
    const QString text = FuzzText(data + 1, size - 1, data[0]);
    const int index = detector.DetectIndex(text);
    if (index >= int(TDateFormatDetector::Patterns().size()))
        __builtin_trap();
    FuzzParser(data[0]).DetectOrDefault(text);
    return 0;
}
