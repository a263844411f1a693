#pragma once

#include "parsing/OracleDateFormatParser.h"

#include <QLocale>
#include <array>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

//! Oracle parsers made under an English, a German and a Chinese default locale, so that the
//! translation of month names and designators is fuzzed too.
inline TOracleDateFormatParser &FuzzParser(std::uint8_t selector)
{
    static std::array<std::unique_ptr<TOracleDateFormatParser>, 3> parsers = [] {
        const QLocale saved;
        std::array<std::unique_ptr<TOracleDateFormatParser>, 3> made;
        const char *names[3] = {"en_US", "de_DE", "zh_CN"};
        for (int i = 0; i < 3; ++i) {
            QLocale::setDefault(QLocale(QString::fromLatin1(names[i])));
            made[i] = std::make_unique<TOracleDateFormatParser>();
        }
        QLocale::setDefault(saved);
        return made;
    }();
    return *parsers[selector % 3];
}

//! Bytes as text: UTF-8 mostly, raw UTF-16 (lone surrogates included) when the selector says so.
inline QString FuzzText(const std::uint8_t *data, std::size_t size, std::uint8_t selector)
{
    if (selector & 0x80)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

//! A column format: one of the parser's choices, the two detection words, or typed-in text
//! taken from the front of the input up to a "|".
inline QString FuzzFormat(TDateFormatParser &parser, std::uint8_t selector, QString &text)
{
    const QStringList &choices = parser.FormatChoices();
    if (selector < choices.size())
        return choices[selector];
    if (selector == 250)
        return TDateFormatParser::DetectPerRecord();
    if (selector == 251)
        return QString();
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return TDateFormatDetector::Patterns()[selector % TDateFormatDetector::Patterns().size()].Name;
    const QString format = text.left(bar);
    text = text.mid(bar + 1);
    return format;
}
