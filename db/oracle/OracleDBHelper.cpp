#include "db/oracle/OracleDBHelper.h"

#include "db/oracle/OracleEnvironment.h"
#include "platform/data/Connection.h"

#include <QRegularExpression>

namespace {

//! One or more double-quoted parts joined by "." ("T", "S"."T"), quotes inside a part doubled.
bool IsQuotedIdentifier(const QString &name)
{
    qsizetype i = 0;
    const qsizetype n = name.size();
    while (true) {
        if (i >= n || name[i] != QLatin1Char('"'))
            return false;
        ++i;
        bool closed = false;
        while (i < n) {
            if (name[i] == QLatin1Char('"')) {
                if (i + 1 < n && name[i + 1] == QLatin1Char('"')) {
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            ++i;
        }
        if (!closed)
            return false;
        if (i == n)
            return true;
        if (name[i] != QLatin1Char('.'))
            return false;
        ++i;
    }
}

} // namespace

QString TOracleDBHelper::QuoteName(const QString &name) const
{
    // A name that already comes quoted is kept; any other quote character is part of the name,
    // so it is doubled rather than allowed to end the identifier early.
    if (IsQuotedIdentifier(name))
        return name;
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TOracleDBHelper::GetMergeSQL(const QString &schema, const QString &table, const MarkerSource &markers,
                                     const QStringList &fieldNames, const QString &keyField) const
{
    QStringList columns;
    QStringList values;
    QStringList updates;
    QString keyMarker;
    for (int i = 0; i < fieldNames.size(); ++i) {
        const QString quoted = QuoteName(fieldNames[i]);
        const QString marker = markers(i);
        columns << quoted;
        values << marker;
        if (fieldNames[i] != keyField)
            updates << quoted + QLatin1Char('=') + marker;
        else
            keyMarker = marker;
    }
    const QString condition = QuoteName(keyField) + QLatin1Char('=') + keyMarker;
    // With the key as the only written column there is nothing to update: an empty SET list is
    // no statement at all, and a MERGE may leave its WHEN MATCHED branch out.
    const QString matched = updates.isEmpty()
        ? QString()
        : QStringLiteral("WHEN MATCHED THEN UPDATE SET ") + updates.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    return QStringLiteral("MERGE INTO ") + GetQualifiedName(schema, table) + QStringLiteral(" USING dual ON (") + condition + QLatin1Char(')')
        + QStringLiteral("\r\n") + matched
        + QStringLiteral("WHEN NOT MATCHED THEN INSERT (") + columns.join(QLatin1Char(',')) + QLatin1Char(')') + QStringLiteral("\r\n")
        + QStringLiteral("VALUES (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TOracleDBHelper::GetCurrentDateFunction() const
{
    return QStringLiteral("sysdate");
}

QString TOracleDBHelper::GetStringToDateFunction(TFieldType fieldType) const
{
    switch (fieldType) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return QStringLiteral("to_date");
    case TFieldType::ftTimeStamp:
        return QStringLiteral("to_timestamp");
    case TFieldType::ftTimeStampOffset:
        return QStringLiteral("to_timestamp_tz");
    default:
        return {};
    }
}

QString TOracleDBHelper::GetTestSQL() const
{
    return QStringLiteral("select sysdate from dual");
}

QString TOracleDBHelper::LimitRows(const QString &sql, int count) const
{
    // ROWNUM is given out before ORDER BY sorts, so a sorted query is limited from outside;
    // otherwise the condition joins the query's own.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    if (sql.contains(orderBy))
        return QStringLiteral("select * from (") + sql + QStringLiteral(") where ROWNUM <= ") + QString::number(count);
    const QString joint = sql.toLower().contains(QLatin1String("where")) ? QStringLiteral(" and") : QStringLiteral(" where");
    return sql + joint + QStringLiteral(" ROWNUM <= ") + QString::number(count);
}

QString TOracleDBHelper::FormatDateColumn(const QString &name, const QString &format) const
{
    if (format.isEmpty() || format.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return QuoteName(name);
    // The format comes from session files; doubling its quotes keeps it one literal.
    const QString quoted = QuoteName(name);
    return QStringLiteral("to_char(%1,'%2') %1").arg(quoted, EscapeText(format));
}

QString TOracleDBHelper::FormatNumberColumn(const QString &name, const QString &format) const
{
    if (format.isEmpty())
        return QuoteName(name);
    const QString quoted = QuoteName(name);
    return QStringLiteral("ltrim(to_char(%1,'%2')) %1").arg(quoted, EscapeText(format));
}

bool TOracleDBHelper::CanUseLoader(const TConnection &connection) const
{
    return HasSqlLoader() && connection.SpecificOption(QStringLiteral("Direct")).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

bool TOracleDBHelper::CanUseRecordCount(const TConnection &, const QString &sql) const
{
    const QString lower = sql.toLower();
    return !lower.contains(QLatin1String(" pivot")) && !lower.contains(QLatin1String(" unpivot"));
}
