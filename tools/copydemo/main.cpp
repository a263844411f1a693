// ferrymark-copydemo: every table of an Access file copied into the test server (data source
// ORATEST, schema FERRYTEST) in Append mode through the reader, the row loop and the Oracle
// writer. The destination tables are created here by plain SQL, one Oracle type per Access type.

#include "db/access/AccessDBClassInit.h"
#include "db/oracle/OracleDBClassInit.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "engine/Outputer.h"
#include "engine/TableCopySession.h"
#include "parsing/DateFormatParser.h"
#include "parsing/ParsingClassInit.h"
#include "platform/Error.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

//! Prints the report lines of the run as they come.
class TPrintingOutputer : public TLogConvertOutputer {
public:
    void WriteLine(const QString &text) override
    {
        std::printf("  | %s\n", qPrintable(text));
        TLogConvertOutputer::WriteLine(text);
    }
};

//! The Oracle column type and the writer's field type for a source field.
std::pair<QString, TFieldType> OracleTypeOf(const TField &field)
{
    switch (field.DataType()) {
    case TFieldType::ftBoolean:
        return {QStringLiteral("NUMBER(1)"), TFieldType::ftSmallint};
    case TFieldType::ftSmallint:
    case TFieldType::ftShortint:
    case TFieldType::ftWord:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return {QStringLiteral("NUMBER(19)"), TFieldType::ftLargeint};
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return {QStringLiteral("NUMBER"), TFieldType::ftFMTBcd};
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
        return {QStringLiteral("FLOAT"), TFieldType::ftFloat};
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return {QStringLiteral("DATE"), TFieldType::ftDateTime};
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftFmtMemo:
        return {QStringLiteral("CLOB"), TFieldType::ftOraClob};
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
        return {QStringLiteral("BLOB"), TFieldType::ftOraBlob};
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
        return {QStringLiteral("RAW(%1)").arg(field.Size() > 0 ? field.Size() : 2000), TFieldType::ftBytes};
    default:
        return {QStringLiteral("NVARCHAR2(%1)").arg(qBound(1, field.Size(), 2000)), TFieldType::ftWideString};
    }
}

QString Quoted(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void Run(TConnection &c, const QString &sql)
{
    TQuery q(&c);
    q.SetSQL(sql);
    q.Execute();
}

int Count(TConnection &c, const QString &sql)
{
    TQuery q(&c);
    q.SetSQL(sql);
    q.Open();
    return q.Fields()[0].AsInteger();
}

//! Creates the destination table afresh and describes it for the writer.
TWriteTable CreateDestination(TConnection &access, TConnection &oracle, const QString &table)
{
    TUniDBReader probe;
    probe.SetConnection(&access);
    probe.SelectSql = QStringLiteral("select * from [") + table + QLatin1Char(']');
    probe.Open();
    TWriteTable dest;
    dest.DBKind = QStringLiteral("Oracle");
    dest.Schema = QStringLiteral("FERRYTEST");
    dest.Table = table.toUpper();
    dest.WriteMode = QStringLiteral("Append");
    const QString dateFormat = TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
    QStringList ddl;
    for (int i = 0; i < probe.Query()->FieldCount(); ++i) {
        const TField &field = probe.Query()->Fields()[i];
        const auto [type, fieldType] = OracleTypeOf(field);
        ddl << Quoted(field.FieldName()) + QLatin1Char(' ') + type;
        TWriteColumn column{field.FieldName(), fieldType, type.section(QLatin1Char('('), 0, 0), {}, {}};
        if (fieldType == TFieldType::ftDateTime)
            column.DateFormat = dateFormat;
        dest.Columns.push_back(column);
    }
    probe.Close();
    const QString qualified = QStringLiteral("\"FERRYTEST\".") + Quoted(dest.Table);
    Run(oracle, QStringLiteral("drop table if exists ") + qualified);
    Run(oracle, QStringLiteral("create table ") + qualified + QStringLiteral(" (") + ddl.join(QLatin1Char(',')) + QLatin1Char(')'));
    return dest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: ferrymark-copydemo FILE.mdb|FILE.accdb\n");
        return 2;
    }
    try {
        TProcessFlags::DateTimeAsIsoText = true;
        RegisterDateFormatParsers();
        RegisterAccessDBClasses();
        RegisterOracleDBClasses();
        RegisterWriterClasses();

        TConnection access;
        access.ProviderName = QStringLiteral("Access");
        access.Database = QString::fromLocal8Bit(argv[1]);
        access.Connect();
        TConnection oracle;
        oracle.ProviderName = QStringLiteral("Oracle");
        oracle.Server = QStringLiteral("ORATEST");
        oracle.Username = QStringLiteral("FERRYTEST");
        oracle.Password = QStringLiteral("ferrytest");
        oracle.Connect();

        TMetaData meta(&access);
        meta.MetaDataKind = QStringLiteral("Tables");
        meta.SetRestriction(QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE"));
        meta.Open();
        QStringList tables;
        for (; !meta.Eof(); meta.Next())
            tables << meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString();

        TTableCopySession session;
        for (const QString &table : tables) {
            auto writer = std::make_unique<TOracleWriter>();
            writer->SetConnection(&oracle);
            writer->SetTableStruct(CreateDestination(access, oracle, table));
            session.Add(std::make_unique<TTableSourceItem>(&access, table), std::make_unique<TTableDestItem>(std::move(writer), table.toUpper()));
        }
        std::printf("Copying %lld table(s) of %s into ORATEST:\n", (long long)tables.size(), argv[1]);
        TConvertSessionExecutor executor;
        TPrintingOutputer outputer;
        executor.SetSession(&session);
        executor.SetOutputer(&outputer);
        const bool ok = executor.Execute();

        std::printf("\n%-24s %10s %10s\n", "table", "Access", "ORATEST");
        bool same = true;
        for (const QString &table : tables) {
            const int source = Count(access, QStringLiteral("select count(*) from [") + table + QLatin1Char(']'));
            const int dest = Count(oracle, QStringLiteral("select count(*) from \"FERRYTEST\".") + Quoted(table.toUpper()));
            same = same && source == dest;
            std::printf("%-24s %10d %10d%s\n", qPrintable(table), source, dest, source == dest ? "" : "   <- differs");
        }
        return ok && same ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ferrymark-copydemo: %s\n", qPrintable(ErrorMessage(e)));
        return 1;
    }
}
