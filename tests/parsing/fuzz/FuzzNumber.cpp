#include "FuzzCommon.h"

#include "parsing/NumberFormatParser.h"
#include "platform/AppConfig.h"

namespace {

// A parser per locale separator and import separator.
const TNumberFormatParser &NumberParser(std::uint8_t selector)
{
    static std::array<std::unique_ptr<TNumberFormatParser>, 4> parsers = [] {
        const QLocale saved;
        const QChar savedImport = TAppConfig::Instance().DecimalSeparator;
        std::array<std::unique_ptr<TNumberFormatParser>, 4> made;
        for (int i = 0; i < 4; ++i) {
            QLocale::setDefault(QLocale(QString::fromLatin1(i < 2 ? "en_US" : "de_DE")));
            TAppConfig::Instance().DecimalSeparator = QLatin1Char(i % 2 ? ',' : '.');
            made[i] = std::make_unique<TNumberFormatParser>();
        }
        QLocale::setDefault(saved);
        TAppConfig::Instance().DecimalSeparator = savedImport;
        return made;
    }();
    return *parsers[selector % 4];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const TNumberFormatParser &parser = NumberParser(data[0]);
    const QString text = FuzzText(data + 1, size - 1, data[0]);
    const TNumberFormat detected = parser.DetectFormat(text);
    if (detected == TNumberFormat::nfUndefined)
        __builtin_trap();
    // Every layout against any text: a column keeps the layout of its first value.
    for (int format = 0; format <= int(TNumberFormat::nfNormal); ++format) {
        parser.Convert(text, TNumberFormat(format), TNumberTarget::DB);
        parser.Convert(text, TNumberFormat(format), TNumberTarget::SQL);
    }
    return 0;
}
