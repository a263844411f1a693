#include "EngineSupport.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "engine/EngineClassInit.h"
#include "engine/GridDataConverter.h"
#include "engine/ConvertStatus.h"
#include "engine/Outputer.h"
#include "engine/TableCopySession.h"
#include "parsing/DateFormatParser.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

void InitEngineProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TProcessFlags::DateTimeAsIsoText = true;
    RegisterEngineClasses();
}

QString FreshFolder(const QString &name)
{
    const QString path = qEnvironmentVariable("FERRYMARK_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/engine-tests/") + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString SamplesDir()
{
    return qEnvironmentVariable("FERRYMARK_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/../shared/access-samples");
}

std::unique_ptr<TConnection> ConnectOracle()
{
    auto c = std::make_unique<TConnection>();
    c->ProviderName = QStringLiteral("Oracle");
    c->Server = QStringLiteral("ORATEST");
    c->Username = QStringLiteral("FERRYTEST");
    c->Password = QStringLiteral("ferrytest");
    try {
        c->Connect();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "cannot reach the test server (start it with scripts/oracle-testdb start): " << e.what();
    }
    return c;
}

std::unique_ptr<TConnection> ConnectAccess(const QString &file)
{
    auto c = std::make_unique<TConnection>();
    c->ProviderName = QStringLiteral("Access");
    c->Database = file;
    c->Connect();
    return c;
}

void RunSql(TConnection &connection, const QString &sql)
{
    TQuery q(&connection);
    q.SetSQL(sql);
    q.Execute();
}

void Recreate(TConnection &oracle, const QString &table, const QString &columns)
{
    RunSql(oracle, QStringLiteral("drop table if exists \"FERRYTEST\".\"%1\"").arg(table));
    RunSql(oracle, QStringLiteral("create table \"FERRYTEST\".\"%1\" (%2)").arg(table, columns));
}

int CountRows(TConnection &connection, const QString &qualifiedTable)
{
    TQuery q(&connection);
    q.SetSQL(QStringLiteral("select count(*) from ") + qualifiedTable);
    q.Open();
    return q.Fields()[0].AsInteger();
}

QString Normalized(const QString &text, TNorm norm)
{
    QString t = text;
    switch (norm) {
    case TNorm::Text:
    case TNorm::Binary:
    case TNorm::Date:
        return t;
    case TNorm::Boolean:
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1"))
            return QStringLiteral("1");
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
        return t;
    case TNorm::Approx:
        return t.isEmpty() ? t : DoubleToText(t.toDouble());
    case TNorm::Exact:
        if (t.startsWith(QLatin1Char('+')))
            t.remove(0, 1);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        if (t == QLatin1String("-0"))
            t = QStringLiteral("0");
        return t;
    }
    return t;
}

namespace {

QString ValueText(const TField &field)
{
    if (field.IsNull())
        return {};
    if (IsDateTimeFieldType(field.DataType()))
        return IsoDateTimeText(field.Value(), field.DataType() == TFieldType::ftDate ? TFieldType::ftDateTime : field.DataType());
    return field.AsString();
}

class TProgressOutputer : public TLogConvertOutputer {
public:
    void WriteLine(const QString &text) override
    {
        Lines.append(text);
        TLogConvertOutputer::WriteLine(text);
    }
    void OutputError() override
    {
        Errors.append(Status->ErrorText);
        TLogConvertOutputer::OutputError();
    }
    void OutputProgress() override
    {
        if (OnProgress)
            OnProgress(Status->ConvertedRows);
    }
    QStringList Lines;
    QStringList Errors;
    std::function<void(int)> OnProgress;
};

} // namespace

QList<QStringList> ReadRows(TConnection &connection, const QString &sql, const std::vector<TNorm> &norms)
{
    TQuery q(&connection);
    q.SetSQL(sql);
    q.Open();
    QList<QStringList> rows;
    for (; !q.Eof(); q.Next()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row.append(Normalized(ValueText(q.Fields()[i]), norms[size_t(i)]));
        rows.append(row);
    }
    return rows;
}

QList<QStringList> ReadAccessRows(TConnection &access, const QString &table, const std::vector<TNorm> &norms)
{
    TUniDBReader reader;
    reader.SetConnection(&access);
    reader.TableName = table;
    reader.SelectSql = QStringLiteral("select * from [") + table + QStringLiteral("]");
    reader.Open();
    QList<QStringList> rows;
    for (; reader.HasNext(); reader.Next()) {
        QStringList row;
        for (int i = 0; i < reader.FieldCount(); ++i)
            row.append(Normalized(reader.GetValue(i), norms[size_t(i)]));
        rows.append(row);
    }
    reader.Close();
    return rows;
}

TCopyRun CopyWith(TConnection &access, const QString &sourceTable, std::unique_ptr<TDataWriter> writer, const TCopyOptions &options)
{
    TTableCopySession session;
    session.ErrorsToAllow = options.ErrorsToAllow;
    auto source = std::make_unique<TTableSourceItem>(&access, sourceTable);
    TTableSourceItem *sourceItem = source.get();
    session.Add(std::move(source), std::make_unique<TTableDestItem>(std::move(writer), sourceTable, options.WritesRows));
    TConvertSessionExecutor executor;
    TProgressOutputer outputer;
    if (options.OnProgress)
        outputer.OnProgress = [&](int converted) { options.OnProgress(executor, converted); };
    executor.SetSession(&session);
    executor.SetOutputer(&outputer);
    TCopyRun run;
    run.Succeeded = executor.Execute();
    run.ConvertedRows = executor.Converter->Status->ConvertedRows;
    run.ErrorRows = executor.Converter->Status->ErrorRows;
    run.ErrorText = executor.Converter->Status->ErrorText;
    run.Message = executor.Converter->Status->Message;
    run.Lines = outputer.Lines;
    run.Errors = outputer.Errors;
    run.BadFile = sourceItem->Reader.GetBadFileName();
    run.BadFileExists = QFile::exists(run.BadFile);
    return run;
}

TCopyRun CopyTable(TConnection &access, const QString &sourceTable, TConnection &oracle, const TWriteTable &dest, const TCopyOptions &options)
{
    auto writer = std::make_unique<TOracleWriter>();
    writer->SetConnection(&oracle);
    writer->SetTableStruct(dest);
    return CopyWith(access, sourceTable, std::move(writer), options);
}

QString OracleDateFormat()
{
    return TDateFormatParser::CreateForKind(QStringLiteral("Oracle"))->DefaultFormat();
}
