#include "db/oracle/OracleTableCreator.h"

#include "db/oracle/OracleDBHelper.h"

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
    if (type == QLatin1String("date"))
        return QStringLiteral(" DEFAULT sysdate ");
    if (type.contains(QLatin1String("timestamp")))
        return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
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
