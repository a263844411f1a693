#include "SessionSupport.h"

#include "../foundation/MemorySession.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "platform/SettingsStore.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

void InitSessionProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitEngineProcess();
    RegisterSessionClasses();
    TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(FreshFolder(QStringLiteral("session-settings")) + QStringLiteral("/registry.ini")));
}

QString MakeAccessFile(const QString &folder, const std::vector<TAccessTable> &tables)
{
    const QString file = folder + QStringLiteral("/source.mdb");
    QFile::remove(file);
    TJetDatabase db(file, TJetFormat::Jet4);
    for (const TAccessTable &t : tables) {
        const TJetTableDef definition =
            jet::description::ParseTableDescription(t.Name, QStringLiteral("Id:long:pk,Name:text(50),Price:currency,Made:datetime:index"));
        TJetTableWriter &writer = db.CreateTable(definition);
        std::vector<TJetValue> row(definition.Columns.size());
        for (int r = 0; r < t.Rows; ++r) {
            const int64_t n = t.FirstId - 1 + r;
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = jet::description::GeneratedValue(definition.Columns[c], c == 0, n);
            writer.AddRow(row);
        }
        writer.Finish();
    }
    db.Close();
    return file;
}

TSessionWorld::TSessionWorld(const QString &accessFile)
{
    InitSessionProcess();
    Source = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
    Source->GetConnection().Database = accessFile;
    Source->GetConnection().Connect();
    Dest = std::make_unique<TDBObjectFactory>(QStringLiteral("Oracle"));
    TConnection &oracle = Dest->GetConnection();
    oracle.Server = QStringLiteral("ORATEST");
    oracle.Username = QStringLiteral("FERRYTEST");
    oracle.Password = QStringLiteral("ferrytest");
    try {
        oracle.Connect();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "cannot reach the test server (start it with scripts/oracle-testdb start): " << e.what();
    }
    TDBObjectFactory::SetProcessFactories(Source.get(), Dest.get());
    SourceConvert = std::make_unique<TDBConvertObjectFactory>(&Source->GetConnection());
    DestConvert = std::make_unique<TDBConvertObjectFactory>(&oracle);
    TDBConvertObjectFactory::SetProcessFactories(SourceConvert.get(), DestConvert.get());
    Factory = std::make_unique<TDBToDBSessionObjectFactory>();
    TSessionObjectFactory::SetCurrent(Factory.get());
}

TSessionWorld::~TSessionWorld()
{
    TSessionObjectFactory::SetCurrent(nullptr);
    TDBConvertObjectFactory::SetProcessFactories(nullptr, nullptr);
    TDBObjectFactory::SetProcessFactories(nullptr, nullptr);
}

std::unique_ptr<TConvertSession> TSessionWorld::NewSession(const QString &convertType)
{
    return Factory->NewSession(TConvertTypeOptions::CreateByConvertType(convertType));
}

TSessionRun RunSession(TConvertSession &session)
{
    TConvertSessionExecutor executor;
    TRecordingOutputer outputer;
    executor.SetSession(&session);
    executor.SetOutputer(&outputer);
    TSessionRun run;
    run.Succeeded = executor.Execute();
    run.TotalConverted = executor.TotalConverted;
    run.FailedItems = executor.FailedItems;
    run.FailedItemLines = executor.FailedItemLines;
    run.Lines = outputer.Lines;
    return run;
}

TTableSourceOptions &TableSource(TConvertSession &session)
{
    return dynamic_cast<TTableSourceOptions &>(*session.SourceSetOptions->SourceOptions);
}

TTableDestOptions &TableDest(TConvertSession &session)
{
    return dynamic_cast<TTableDestOptions &>(*session.DestSetOptions->DestOptions);
}

void MapSameNames(TConvertSession &session, const QStringList &names)
{
    TSourceOptions &source = *session.SourceSetOptions->SourceOptions;
    TDestOptions &dest = *session.DestSetOptions->DestOptions;
    source.Refresh();
    dest.Refresh();
    source.ClearColumnSelection();
    dest.ClearFields();
    source.MapColumns = true;
    for (const QString &name : names) {
        source.AddColumn(source.IndexOfColumn(name), name);
        dest.AddField({name, QStringLiteral("auto detect"), QString(), false});
    }
}

std::vector<TNorm> TableNorms()
{
    return {TNorm::Exact, TNorm::Text, TNorm::Exact, TNorm::Date};
}

QList<QStringList> DestRows(TConnection &oracle, const QString &table, const QString &where)
{
    return ReadRows(oracle,
                    QStringLiteral("select \"Id\", \"Name\", \"Price\", \"Made\" from \"FERRYTEST\".\"%1\" %2 order by \"Id\"").arg(table, where),
                    TableNorms());
}

QList<QStringList> SourceRows(TConnection &access, const QString &table)
{
    return ReadAccessRows(access, table, TableNorms());
}

QString DestColumns(bool keyed)
{
    return QStringLiteral("\"Id\" NUMBER(10)%1, \"Name\" NVARCHAR2(50), \"Price\" NUMBER(19,4), \"Made\" DATE")
        .arg(keyed ? QStringLiteral(" primary key") : QString());
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString RefusalOf(TConnection &oracle, const QString &sql)
{
    try {
        RunSql(oracle, sql);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
