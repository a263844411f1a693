#include "db/oracle/OracleTableCreator.h"

#include "db/oracle/OracleDBHelper.h"
#include "platform/AppConfig.h"

#include <QSet>

namespace {

//! Oracle's reserved words: not usable as unquoted names.
const QSet<QString> &ReservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *w : {"ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY", "CHAR",
                              "CHECK", "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE", "CURRENT", "DATE",
                              "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE", "EXISTS", "FILE",
                              "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT",
                              "INDEX", "INITIAL", "INSERT", "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG",
                              "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT",
                              "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR",
                              "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT",
                              "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE",
                              "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES",
                              "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

} // namespace

TOracleTableCreator::TOracleTableCreator()
{
    Construct();
}

std::unique_ptr<TDBHelper> TOracleTableCreator::CreateHelper() const
{
    return std::make_unique<TOracleDBHelper>();
}

void TOracleTableCreator::InitTypeNames()
{
    TypeNames = {QStringLiteral("binary_double"), QStringLiteral("binary_float"), QStringLiteral("blob"), QStringLiteral("clob"),
                 QStringLiteral("char(255)"), QStringLiteral("date"), QStringLiteral("long"), QStringLiteral("long raw"),
                 QStringLiteral("nclob"), QStringLiteral("number"), QStringLiteral("nvarchar2(255)"), QStringLiteral("raw(2000)"),
                 QStringLiteral("timestamp"), QStringLiteral("timestamp with local time zone"), QStringLiteral("timestamp with time zone"),
                 QStringLiteral("varchar2(255)")};
    DefaultType = QStringLiteral("nvarchar2(255)");
}

void TOracleTableCreator::InitLobTypes()
{
    LobTypes = {QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("long"), QStringLiteral("long raw"), QStringLiteral("nclob")};
}

QString TOracleTableCreator::GetDefaultClause() const
{
    const QString &type = FieldInfo->DataType;
    const QString &value = FieldInfo->DefaultValue;
    if (FieldInfo->DefaultIsExpression)
        return QStringLiteral(" DEFAULT ") + value + QLatin1Char(' ');
    if (type == QLatin1String("date"))
        return QStringLiteral(" DEFAULT sysdate ");
    if (type.contains(QLatin1String("timestamp")))
        return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
    // The one expression the type map hands on for other columns (an Access GenGUID()).
    if (value == QLatin1String("sys_guid()"))
        return QStringLiteral(" DEFAULT sys_guid() ");
    if (type == QLatin1String("number(1)")) {
        // Access writes the default of a Yes/No column as "No", "Yes" or "=No".
        QString flag = value;
        if (flag.startsWith(QLatin1Char('=')))
            flag = flag.mid(1).trimmed();
        if (flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || flag.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(" DEFAULT 0 ");
        if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || flag.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return QStringLiteral(" DEFAULT 1 ");
        // Defaults come from the source catalogue and the user: only a number goes in bare.
        bool number = false;
        value.toDouble(&number);
        if (number)
            return QStringLiteral(" DEFAULT ") + value + QLatin1Char(' ');
    }
    return QStringLiteral(" DEFAULT '") + Helper->EscapeText(value) + QStringLiteral("' ");
}

int TOracleTableCreator::GetMaxTableNameLength() const
{
    return TAppConfig::Instance().MaxNameLength;
}

int TOracleTableCreator::GetMaxFieldNameLength() const
{
    return TAppConfig::Instance().MaxNameLength;
}

QString TOracleTableCreator::ValidIdentifier(const QString &name) const
{
    // An unquoted name starts with a letter; the "_" and digits a source name may start with are
    // dropped, and a name with no letter left, or a reserved word, gets a letter of its own.
    QString valid = name;
    while (!valid.isEmpty() && !valid.front().isLetter())
        valid.remove(0, 1);
    if (valid.isEmpty())
        return QStringLiteral("X_") + name;
    if (ReservedWords().contains(valid.toUpper()))
        valid += QStringLiteral("_X");
    return valid;
}
