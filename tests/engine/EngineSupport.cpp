#include "EngineSupport.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/DBReader.h"
#include "engine/DBWriter.h"
#include "engine/EngineClassInit.h"
#include "engine/GridDataConverter.h"
#include "engine/ConvertStatus.h"
#include "engine/Outputer.h"
#include "db/DBObjectFactory.h"
#include "parsing/DateFormatParser.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DBConvertObjectFactory.h"
#include "session/DBToDBSessionObjectFactory.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/data/Value.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

void InitEngineProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TProcessFlags::DateTimeAsIsoText = true;
    RegisterEngineClasses();
    RegisterSessionClasses();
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

QString AsPlPgSqlBlock(const QString &block)
{
    // PL/pgSQL shares PL/SQL's block syntax; only the LOB type and DBMS_LOB calls differ. A
    // statement that is no such block comes back unchanged.
    if (!block.trimmed().startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive))
        return block;
    static const QRegularExpression declaration(QStringLiteral("^(\\s+fm\\$lob\\d+) BLOB;"), QRegularExpression::MultilineOption);
    static const QRegularExpression create(QStringLiteral("DBMS_LOB\\.CREATETEMPORARY\\((fm\\$lob\\d+), TRUE\\);"));
    static const QRegularExpression append(QStringLiteral("DBMS_LOB\\.WRITEAPPEND\\((fm\\$lob\\d+), (\\d+), HEXTORAW\\('([0-9A-Fa-f]*)'\\)\\);"));
    static const QRegularExpression release(QStringLiteral("DBMS_LOB\\.FREETEMPORARY\\((fm\\$lob\\d+)\\);"));
    QString body = block;
    body.replace(declaration, QStringLiteral("\\1 bytea;"));
    body.replace(create, QStringLiteral("\\1 := ''::bytea;"));
    // The amount must be the piece's length, as Oracle checks it against the buffer.
    for (auto m = append.globalMatch(body); m.hasNext();) {
        const auto match = m.next();
        EXPECT_EQ(match.captured(2).toInt() * 2, match.captured(3).size()) << "WRITEAPPEND amount";
    }
    body.replace(append, QStringLiteral("\\1 := \\1 || hextoraw('\\3');"));
    body.replace(release, QStringLiteral("NULL;"));
    return QStringLiteral("DO $fm$\n") + body + QStringLiteral("\n$fm$");
}

void RunOracleScript(TConnection &oracle, const QString &script)
{
    for (const QString &statement : SplitStatements(script))
        RunSql(oracle, AsPlPgSqlBlock(statement));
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

namespace {

//! A destination that writes through the writer a test made (a SQL script writer, a table
//! described by hand) instead of reading its table from the database.
class TGivenWriterDestOptions : public TDestOptions {
public:
    TGivenWriterDestOptions(std::unique_ptr<TDataWriter> writer, QString name, bool writesRows)
        : Given(std::move(writer)), Name(std::move(name)), Rows(writesRows)
    {
    }
    void SaveToFile(const QString &, const QString &) override {}
    void LoadFromFile(const QString &, const QString &) override {}
    void Refresh() override {}
    void PrepareWriter() override { Writer = Given.get(); }
    bool WritesRows() const override { return Rows; }
    QString GetDestName() const override { return Given->GetDestText(); }
    QString GetTableName() const override { return Name; }

    std::unique_ptr<TDataWriter> Given;
    QString Name;
    bool Rows;
};

//! The source database of one copy, published process-wide for as long as the copy runs.
class TSourceLogon {
public:
    explicit TSourceLogon(const TConnection &access) : Factory(QStringLiteral("Access")), Convert(&Factory.GetConnection())
    {
        Factory.GetConnection().Database = access.Database;
        Factory.GetConnection().Connect();
        TDBObjectFactory::SetProcessFactories(&Factory, nullptr);
        TDBConvertObjectFactory::SetProcessFactories(&Convert, nullptr);
    }
    ~TSourceLogon()
    {
        TDBConvertObjectFactory::SetProcessFactories(nullptr, nullptr);
        TDBObjectFactory::SetProcessFactories(nullptr, nullptr);
    }
    TDBObjectFactory Factory;
    TDBConvertObjectFactory Convert;
};

} // namespace

TCopyRun CopyWith(TConnection &access, const QString &sourceTable, std::unique_ptr<TDataWriter> writer, const TCopyOptions &options)
{
    // A Table To Table session made by the product's factory, its destination given the test's writer.
    TSourceLogon logon(access);
    TDBToDBSessionObjectFactory factory;
    auto session = factory.NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    auto &source = dynamic_cast<TTableSourceOptions &>(*session->SourceSetOptions->SourceOptions);
    source.SetTable(sourceTable);
    session->DestSetOptions->DestOptions = std::make_unique<TGivenWriterDestOptions>(std::move(writer), sourceTable, options.WritesRows);
    session->MiscOptions->ErrorsToAllow = options.ErrorsToAllow;
    session->MiscOptions->Verify = options.Verify;
    // A run starts without a bad-row file of an earlier one: a run leaves alone what it did not write.
    if (!options.KeepBadFile) {
        TUniDBReader named;
        named.TableName = sourceTable;
        QFile::remove(named.GetBadFileName());
    }
    TConvertSessionExecutor executor;
    TProgressOutputer outputer;
    if (options.OnProgress)
        outputer.OnProgress = [&](int converted) { options.OnProgress(executor, converted); };
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    TCopyRun run;
    run.Succeeded = executor.Execute();
    run.ConvertedRows = executor.Converter->Status->ConvertedRows;
    run.ErrorRows = executor.Converter->Status->ErrorRows;
    run.ErrorText = executor.Converter->Status->ErrorText;
    run.Message = executor.Converter->Status->Message;
    run.Lines = outputer.Lines;
    run.Errors = outputer.Errors;
    run.Verify = executor.Converter->Status->Verify;
    run.MismatchItems = executor.MismatchItems;
    if (source.Reader)
        run.BadFile = source.Reader->GetBadFileName();
    run.BadFileExists = !run.BadFile.isEmpty() && QFile::exists(run.BadFile);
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

QStringList OracleLimitFaults(const QStringList &statements)
{
    static const QStringList reserved = QStringLiteral(
        "ACCESS ADD ALL ALTER AND ANY AS ASC AUDIT BETWEEN BY CHAR CHECK CLUSTER COLUMN COMMENT COMPRESS CONNECT CREATE CURRENT DATE "
        "DECIMAL DEFAULT DELETE DESC DISTINCT DROP ELSE EXCLUSIVE EXISTS FILE FLOAT FOR FROM GRANT GROUP HAVING IDENTIFIED IMMEDIATE "
        "IN INCREMENT INDEX INITIAL INSERT INTEGER INTERSECT INTO IS LEVEL LIKE LOCK LONG MAXEXTENTS MINUS MLSLABEL MODE MODIFY "
        "NOAUDIT NOCOMPRESS NOT NOWAIT NULL NUMBER OF OFFLINE ON ONLINE OPTION OR ORDER PCTFREE PRIOR PUBLIC RAW RENAME RESOURCE "
        "REVOKE ROW ROWID ROWNUM ROWS SELECT SESSION SET SHARE SIZE SMALLINT START SUCCESSFUL SYNONYM SYSDATE TABLE THEN TO TRIGGER "
        "UID UNION UNIQUE UPDATE USER VALIDATE VALUES VARCHAR VARCHAR2 VIEW WHENEVER WHERE WITH").split(QLatin1Char(' '));
    QStringList faults;
    QMap<QString, QString> indexedLists; // table and column list -> the statement that indexed it
    for (const QString &sql : statements) {
        // Quoted names and text literals.
        static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"]|\"\")*)\"|'((?:[^']|'')*)'"));
        for (auto it = quoted.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart(1) >= 0 && m.captured(1).toUtf8().size() > 30)
                faults << QStringLiteral("name over 30 bytes: \"%1\"").arg(m.captured(1));
            if (m.capturedStart(1) >= 0 && m.captured(1).contains(QLatin1Char('"')))
                faults << QStringLiteral("double quote inside the name \"%1\"").arg(m.captured(1));
            if (m.capturedStart(2) >= 0 && m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")).toUtf8().size() > 4000)
                faults << QStringLiteral("text literal of %1 bytes").arg(m.captured(2).toUtf8().size());
        }
        // Unquoted names of indexes and constraints.
        static const QRegularExpression named(QStringLiteral("\\b(?:index|CONSTRAINT)\\s+([^\\s\"(]+)"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(1);
            static const QRegularExpression valid(QStringLiteral("^[^\\W\\d_][\\w$#]*$"), QRegularExpression::UseUnicodePropertiesOption);
            if (!valid.match(name).hasMatch() || reserved.contains(name.toUpper()) || name.toUtf8().size() > 30)
                faults << QStringLiteral("invalid unquoted name %1").arg(name);
        }
        static const QRegularExpression number(QStringLiteral("\\bnumber\\s*\\(\\s*(-?\\d+)"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = number.globalMatch(sql); it.hasNext();) {
            const int precision = it.next().captured(1).toInt();
            if (precision < 1 || precision > 38)
                faults << QStringLiteral("NUMBER precision %1").arg(precision);
        }
        static const QRegularExpression defaults(QStringLiteral("\\bDEFAULT\\s+('(?:[^']|'')*'|-?[\\d.]+|sysdate|CURRENT_TIMESTAMP|sys_guid\\(\\)|NULL|TRUNC\\(SYSDATE\\)|\\(?TO_DATE\\('[^']*','[^']*'\\))?"),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (auto it = defaults.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1).isEmpty())
                faults << QStringLiteral("DEFAULT clause that is no value: %1").arg(sql.mid(m.capturedStart(), 40));
        }
        // One index per column list, the key's own included.
        static const QRegularExpression index(QStringLiteral("^create\\s+(?:unique\\s+)?index\\s+\\S+\\s+on\\s+(.+?)\\s*\\((.*)\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression table(QStringLiteral("^create\\s+table\\s+(.+?)\\s*\\(.*PRIMARY KEY\\s*\\(([^)]*)\\)"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        for (const QRegularExpression *re : {&index, &table}) {
            const QRegularExpressionMatch m = re->match(sql.trimmed());
            if (!m.hasMatch())
                continue;
            const QString key = m.captured(1) + QLatin1Char(' ') + m.captured(2).remove(QLatin1Char(' '));
            if (indexedLists.contains(key))
                faults << QStringLiteral("second index on %1: %2").arg(key, sql);
            indexedLists.insert(key, sql);
        }
    }
    return faults;
}
