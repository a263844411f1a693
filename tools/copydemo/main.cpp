// ferrymark-copydemo: every table of an Access file copied into the test server (data source
// ORATEST, schema FERRYTEST) in Append mode through the reader, the row loop and the Oracle
// writer. The destination tables are created here by plain SQL, one Oracle type per Access type.

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/oracle/OracleTableCreator.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "engine/EngineClassInit.h"
#include "engine/Outputer.h"
#include "engine/TableCopySession.h"
#include "engine/WriteTable.h"
#include "schema/CreateDestTableCommand.h"
#include "schema/TableStruct.h"
#include "parsing/DateFormatParser.h"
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

//! Creates the destination table afresh the way the product does (type map, CREATE TABLE and its
//! indexes) and describes it for the writer.
TWriteTable CreateDestination(TConnection &oracle, TDBDictionary &accessDictionary, TDBDictionary &oracleDictionary, TUniSqlExecutor &executor,
                              const QString &table)
{
    const QString owner = QStringLiteral("FERRYTEST");
    const QString destTable = table.toUpper();
    Run(oracle, QStringLiteral("drop table if exists \"FERRYTEST\".") + Quoted(destTable));
    TCreateDestTableCommand command(accessDictionary, executor, std::make_unique<TOracleTableCreator>());
    command.CreateFromSourceTable(QStringLiteral("Access"), QString(), table, QStringLiteral("Oracle"), owner, destTable);
    command.CreateIndexes();
    std::printf("Created %s:\n%s\n", qPrintable(destTable), qPrintable(command.Creator().GetSQLText()));

    TDBTableStruct dest;
    dest.SetDictionary(&oracleDictionary);
    dest.Schema = owner;
    dest.TableName = destTable;
    dest.LoadType = QStringLiteral("Append");
    dest.FillStruct();
    const QString dateFormat = TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
    for (const QString &field : dest.SelectedFields)
        if (dest.IsDateTimeField(field))
            dest.FieldFormats.SetValue(field, dateFormat);
    return WriteTableOf(dest);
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
        RegisterEngineClasses();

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

        auto accessDictionary = TDBObjectFactory::CreateDictionary(access);
        auto oracleDictionary = TDBObjectFactory::CreateDictionary(oracle);
        auto executor = TDBObjectFactory::CreateSqlExecutor(oracle);
        TTableCopySession session;
        for (const QString &table : tables) {
            auto writer = std::make_unique<TOracleWriter>();
            writer->SetConnection(&oracle);
            writer->SetTableStruct(CreateDestination(oracle, *accessDictionary, *oracleDictionary, *executor, table));
            session.Add(std::make_unique<TTableSourceItem>(&access, table), std::make_unique<TTableDestItem>(std::move(writer), table.toUpper()));
        }
        std::printf("Copying %lld table(s) of %s into ORATEST:\n", (long long)tables.size(), argv[1]);
        TConvertSessionExecutor run;
        TPrintingOutputer outputer;
        run.SetSession(&session);
        run.SetOutputer(&outputer);
        const bool ok = run.Execute();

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
