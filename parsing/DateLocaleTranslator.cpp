#include "parsing/DateLocaleTranslator.h"

#include <algorithm>
#include <numeric>

namespace {

void ReplaceFirst(QString &text, const QString &what, const QString &with)
{
    if (what.isEmpty())
        return;
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

} // namespace

TDateLocaleTranslator::TDateLocaleTranslator(const QLocale &locale)
{
    LocalAmPm = {locale.amText(), locale.pmText()};
    for (int month = 1; month <= 12; ++month)
        LocalMonths.append(locale.monthName(month, QLocale::ShortFormat));

    amPmIsEnglish_ = LocalAmPm[0] == QLatin1String("AM") && LocalAmPm[1] == QLatin1String("PM");
    for (int i = 0; i < 12; ++i)
        monthsAreEnglish_ = monthsAreEnglish_ && LocalMonths[i].compare(EnglishMonths()[i], Qt::CaseInsensitive) == 0;

    std::iota(monthOrder_.begin(), monthOrder_.end(), 0);
    std::stable_sort(monthOrder_.begin(), monthOrder_.end(),
                     [this](int a, int b) { return LocalMonths[a].size() > LocalMonths[b].size(); });
}

const QStringList &TDateLocaleTranslator::EnglishMonths()
{
    static const QStringList names = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return names;
}

bool TDateLocaleTranslator::HasLocalAmPm(QStringView text) const
{
    for (const QString &designator : LocalAmPm) {
        if (!designator.isEmpty() && text.contains(designator))
            return true;
    }
    return false;
}

void TDateLocaleTranslator::TranslateAmPm(QString &text) const
{
    ReplaceFirst(text, LocalAmPm[0], QStringLiteral("AM"));
    ReplaceFirst(text, LocalAmPm[1], QStringLiteral("PM"));
}

bool TDateLocaleTranslator::HasLocalMonth(QStringView text) const
{
    for (const QString &name : LocalMonths) {
        if (!name.isEmpty() && text.contains(name))
            return true;
    }
    return false;
}

void TDateLocaleTranslator::TranslateMonths(QString &text) const
{
    for (int month : monthOrder_)
        ReplaceFirst(text, LocalMonths[month], EnglishMonths()[month]);
}

int TDateLocaleTranslator::MonthNumber(QStringView text) const
{
    QString name = text.toString();
    TranslateMonths(name);
    name = name.toLower();
    for (int i = 0; i < 12; ++i)
        ReplaceFirst(name, EnglishMonths()[i], QString::number(i + 1));
    bool ok = false;
    const int month = name.toInt(&ok);
    return ok && month >= 1 && month <= 12 ? month : 0;
}
