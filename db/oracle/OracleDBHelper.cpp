#include "db/oracle/OracleDBHelper.h"

#include "db/oracle/OracleEnvironment.h"
#include "platform/data/Connection.h"

#include <algorithm>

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

//! The power of ten of the first significant digit of plain number text ("1.5e3" gives 3,
//! "0.07" gives -2); false for zero.
bool LeadingExponent(const QString &number, qint64 &lead)
{
    qint64 intDigits = 0;
    qsizetype i = 0;
    const qsizetype n = number.size();
    if (i < n && (number[i] == QLatin1Char('-') || number[i] == QLatin1Char('+')))
        ++i;
    for (qsizetype j = i; j < n && number[j].isDigit(); ++j)
        ++intDigits;
    bool found = false;
    qint64 position = intDigits;
    for (; i < n && number[i] != QLatin1Char('e') && number[i] != QLatin1Char('E'); ++i) {
        if (number[i] == QLatin1Char('.'))
            continue;
        --position;
        if (!found && number[i] != QLatin1Char('0')) {
            found = true;
            lead = position;
        }
    }
    if (!found)
        return false;
    if (i < n) {
        // Exponents far beyond any range are clamped: only the side they fall on matters.
        const QString digits = number.mid(i + 1);
        bool ok = false;
        qint64 exponent = digits.toLongLong(&ok);
        if (!ok)
            exponent = digits.startsWith(QLatin1Char('-')) ? -100000 : 100000;
        lead += std::clamp<qint64>(exponent, -100000, 100000);
    }
    return true;
}

} // namespace

QString TOracleDBHelper::QuoteName(const QString &name) const
{
    // A name that already comes quoted is kept. Oracle allows no double quote inside a quoted
    // identifier, not even doubled: one in a source name becomes "_", so the name can neither end
    // the identifier early nor be refused.
    if (IsQuotedIdentifier(name)) {
        QString kept = name;
        return kept.replace(QLatin1String("\"\""), QLatin1String("_"));
    }
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1Char('_'));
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
    // Any query is limited from outside: a condition joined to its own would count rows before
    // ORDER BY sorts them, land in a subquery's WHERE, or break GROUP BY, UNION and FOR UPDATE.
    // The query stands on lines of its own so that a closing "--" comment cannot swallow the ")".
    return QStringLiteral("select * from (\n") + sql + QStringLiteral("\n) where ROWNUM <= ") + QString::number(count);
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

QString TOracleDBHelper::NumberRangeError(const QString &number, const QString &dbType) const
{
    // BINARY_DOUBLE and BINARY_FLOAT keep IEEE values; NUMBER (and FLOAT, INTEGER, which are
    // NUMBER) holds magnitudes from 1E-130 to below 1E126: a larger value is refused by the
    // database, a smaller one is stored as 0.
    if (dbType.startsWith(QLatin1String("BINARY_"), Qt::CaseInsensitive))
        return {};
    // Plain text short of 127 characters and without an exponent is always in range.
    if (number.size() < 127 && !number.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return {};
    qint64 lead = 0;
    if (!LeadingExponent(number, lead))
        return {};
    if (lead >= 126)
        return QStringLiteral("The value %1 is too large for an Oracle NUMBER (at most 38 digits below 1E126)").arg(number);
    if (lead < -130)
        return QStringLiteral("The value %1 is too small for an Oracle NUMBER (at least 1E-130), which would store it as 0").arg(number);
    return {};
}

bool TOracleDBHelper::IsNationalTextType(const QString &dbType) const
{
    return dbType.startsWith(QLatin1String("NVARCHAR2"), Qt::CaseInsensitive) || dbType.startsWith(QLatin1String("NCHAR"), Qt::CaseInsensitive)
           || dbType.compare(QLatin1String("NCLOB"), Qt::CaseInsensitive) == 0;
}
