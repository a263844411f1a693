#pragma once

#include "platform/RttiUtil.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

//! The layouts a number text can have.
enum class TNumberFormat : std::uint8_t { nfUndefined, nfNethedland, nfBoolean, nfHex, nfDollar, nfNumberInt, nfNumberLong, nfNormal };

//! The enumeration name of a layout ("nfNormal"), as the trace lines write it.
QString NumberFormatName(TNumberFormat format);

//! Where a converted number goes: a parameter read with the process's number settings, or SQL text.
enum class TNumberTarget : std::uint8_t { DB, SQL };

//! "DB" is the parameter target; any other text means SQL text.
TNumberTarget NumberTargetOf(QStringView target);

//! Recognises the layout of a number text (decimal comma, yes/no word, hexadecimal, currency,
//! document-database wrappers, plain) and rewrites it as a plain decimal number.
class TNumberFormatParser : public TObject {
public:
    //! Reads the locale's separator and the configured import separator.
    TNumberFormatParser();

    //! The layout of a text; never nfUndefined.
    TNumberFormat DetectFormat(QStringView text) const;
    //! The text as a plain number for the target; never fails, the caller's reading reports bad text.
    QString Convert(const QString &text, TNumberFormat format, TNumberTarget target) const;

    //! The decimal separator of the user's locale.
    QChar SystemDecimal;
    //! The process-wide import decimal separator ("DecimalSeparator" of "config.ini").
    QChar ImportDecimal;

private:
    QString ConvertNormal(const QString &text, TNumberTarget target) const;
};
