#include "platform/BoolText.h"

std::optional<bool> ReadBoolText(const QString &text, TBoolWords words)
{
    const QString t = text.trimmed();
    const bool yesNo = words == TBoolWords::TrueFalseYesNo;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (yesNo && t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || (yesNo && t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0))
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}
