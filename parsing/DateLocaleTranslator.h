#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

//! Turns the user's own AM/PM designators and short month names into the English ones the
//! database masks expect.
class TDateLocaleTranslator {
public:
    //! Takes the names of the process's locale (QLocale's default) unless told otherwise.
    explicit TDateLocaleTranslator(const QLocale &locale = QLocale());

    //! The local designators of 11:00 and 13:00.
    QStringList LocalAmPm;
    //! The local short month names, January first.
    QStringList LocalMonths;
    //! "jan" to "dec".
    static const QStringList &EnglishMonths();

    //! Whether the text holds either local designator.
    bool HasLocalAmPm(QStringView text) const;
    //! The first local AM designator becomes "AM", then the first local PM designator "PM".
    void TranslateAmPm(QString &text) const;
    //! Whether the text holds any local short month name (case-sensitive).
    bool HasLocalMonth(QStringView text) const;
    //! The first occurrence of each month's local name becomes its English name.
    void TranslateMonths(QString &text) const;
    //! The month (1 to 12) a month-name text stands for, or 0.
    int MonthNumber(QStringView text) const;

    //! Whether translating designators would change nothing (they are "AM" and "PM" already).
    bool AmPmIsEnglish() const { return amPmIsEnglish_; }
    //! Whether the local month names are the English ones apart from case.
    bool MonthsAreEnglish() const { return monthsAreEnglish_; }

private:
    //! Months in the order they are replaced: longer names first, so "11月" is not read as "1月".
    std::array<int, 12> monthOrder_{};
    bool amPmIsEnglish_ = true;
    bool monthsAreEnglish_ = true;
};
