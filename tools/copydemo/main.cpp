// ferrymark-copydemo: every table of an Access file copied into the test server (data source
// ORATEST, schema FERRYTEST) the way a user's saved Tables To Tables session does it: the
// application object logs on to both databases, the session factory makes the session, every
// table goes to a destination table that is created during the run ("To Be Created"), the
// session is saved to a session file, loaded back from it and run.

#include "app/Ferrymark.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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

int Count(TConnection &c, const QString &sql)
{
    TQuery q(&c);
    q.SetSQL(sql);
    q.Open();
    return q.Fields()[0].AsInteger();
}

//! The destination's name of a table, as the server lists it; empty when it is not there.
QString ListedName(TDBDictionary &dictionary, const QString &name)
{
    for (const QString &table : dictionary.GetTables(QStringLiteral("FERRYTEST")))
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

int Demo(const QString &file)
{
    TConnection &access = TDBObjectFactory::Source()->GetConnection();
    access.Database = file;
    access.Connect();
    TConnection &oracle = TDBObjectFactory::Dest()->GetConnection();
    oracle.Server = QStringLiteral("ORATEST");
    oracle.Username = QStringLiteral("FERRYTEST");
    oracle.Password = QStringLiteral("ferrytest");
    oracle.Connect();
    TDBDictionary &oracleDictionary = TDBObjectFactory::Dest()->GetDictionary();
    const QStringList tables = TDBObjectFactory::Source()->GetDictionary().GetTables(QString());

    auto session = TSessionObjectFactory::Current()->NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableSetToTableSet")));
    auto &choice = dynamic_cast<TSchemaChoiceOptions &>(*dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions).Choice);
    choice.ItemsOptions->Items = tables;
    auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
    container.BatchOptions->LoadType = QStringLiteral("Append");
    auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
    for (const QString &table : tables) {
        map.Items.push_back({true, table, QStringLiteral("To Be Created")});
        // A table left by an earlier run would be appended to; the demo starts afresh.
        const QString old = ListedName(oracleDictionary, container.MakeItemName(table));
        if (!old.isEmpty()) {
            TQuery drop(&oracle);
            drop.SetSQL(QStringLiteral("drop table \"FERRYTEST\".") + Quoted(old));
            drop.Execute();
        }
    }

    const QString sessionFile = QFileInfo(file).absolutePath() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".ula");
    session->SaveToFile(sessionFile);
    QFile saved(sessionFile);
    if (saved.open(QIODevice::ReadOnly))
        std::printf("Session file %s:\n%s\n", qPrintable(sessionFile), saved.readAll().constData());
    auto loaded = TSessionObjectFactory::Current()->LoadSession(sessionFile);

    std::printf("Copying %lld table(s) of %s into ORATEST:\n", (long long)tables.size(), qPrintable(file));
    TConvertSessionExecutor run;
    TPrintingOutputer outputer;
    run.SetSession(loaded.get());
    run.SetOutputer(&outputer);
    const bool ok = run.Execute();

    std::printf("\n%-24s %10s %10s\n", "table", "Access", "ORATEST");
    bool same = true;
    for (const QString &table : tables) {
        const int source = Count(access, QStringLiteral("select count(*) from [") + table + QLatin1Char(']'));
        const QString name = ListedName(oracleDictionary, container.MakeItemName(table));
        const int dest = name.isEmpty() ? -1 : Count(oracle, QStringLiteral("select count(*) from \"FERRYTEST\".") + Quoted(name));
        same = same && source == dest;
        std::printf("%-24s %10d %10d%s\n", qPrintable(table), source, dest, source == dest ? "" : "   <- differs");
    }
    return ok && same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: ferrymark-copydemo FILE.mdb|FILE.accdb\n");
        return 2;
    }
    int result = 1;
    try {
        InitializeModules();
        TFerrymark::GetInstance();
        result = Demo(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ferrymark-copydemo: %s\n", qPrintable(ErrorMessage(e)));
    }
    TFerrymark::Release();
    return result;
}
