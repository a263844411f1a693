#include "db/access/AccessDBHelper.h"

QString TAccessDBHelper::QuoteName(const QString &name) const
{
    if (name.contains(QLatin1Char('[')))
        return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString TAccessDBHelper::LimitRows(const QString &sql, int count) const
{
    // Only statements built by the program pass here, and they begin with a lower-case select.
    const qsizetype at = sql.indexOf(QLatin1String("select"));
    if (at < 0)
        return sql;
    return QStringLiteral("select top ") + QString::number(count) + sql.mid(at + 6);
}

QString TAccessDBHelper::GetBlobTypeName() const
{
    return QStringLiteral("OLE Object");
}

QString TAccessDBHelper::GetClobTypeName() const
{
    return QStringLiteral("Memo");
}
