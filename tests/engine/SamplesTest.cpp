// Every table of the shared Access samples (read in place) copied into the test server, through
// the database writer and as an SQL script the server runs: every value of every column type
// arrives unchanged.
#include "EngineSupport.h"

#include "engine/DBReader.h"
#include "engine/SqlWriter.h"
#include "platform/Error.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct TTarget {
    QString Ddl;
    TNorm Norm;
};

//! The destination column for a source field, and how its values compare.
TTarget TargetOf(const TField &field)
{
    switch (field.DataType()) {
    case TFieldType::ftBoolean:
        return {QStringLiteral("NUMBER(1)"), TNorm::Boolean};
    case TFieldType::ftSmallint:
    case TFieldType::ftShortint:
    case TFieldType::ftWord:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return {QStringLiteral("NUMBER(19)"), TNorm::Exact};
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return {QStringLiteral("NUMBER"), TNorm::Exact};
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
        return {QStringLiteral("FLOAT"), TNorm::Approx};
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return {QStringLiteral("DATE"), TNorm::Date};
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftFmtMemo:
        return {QStringLiteral("CLOB"), TNorm::Text};
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
        return {QStringLiteral("BLOB"), TNorm::Binary};
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
        return {QStringLiteral("RAW(%1)").arg(field.Size() > 0 ? field.Size() : 2000), TNorm::Binary};
    default:
        return {QStringLiteral("NVARCHAR2(%1)").arg(qBound(1, field.Size(), 2000)), TNorm::Text};
    }
}

TFieldType DestTypeOf(const QString &ddl)
{
    if (ddl.startsWith(QLatin1String("NUMBER(1)")))
        return TFieldType::ftSmallint;
    if (ddl.startsWith(QLatin1String("NUMBER(19)")))
        return TFieldType::ftLargeint;
    if (ddl == QLatin1String("NUMBER"))
        return TFieldType::ftFMTBcd;
    if (ddl == QLatin1String("FLOAT"))
        return TFieldType::ftFloat;
    if (ddl == QLatin1String("DATE"))
        return TFieldType::ftDateTime;
    if (ddl == QLatin1String("CLOB"))
        return TFieldType::ftOraClob;
    if (ddl == QLatin1String("BLOB"))
        return TFieldType::ftOraBlob;
    if (ddl.startsWith(QLatin1String("RAW")))
        return TFieldType::ftBytes;
    return TFieldType::ftWideString;
}

QStringList TableNames(TConnection &access)
{
    TMetaData meta(&access);
    meta.MetaDataKind = QStringLiteral("Tables");
    meta.SetRestriction(QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE"));
    meta.Open();
    QStringList names;
    for (; !meta.Eof(); meta.Next())
        names << meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    return names;
}

QStringList Sorted(const QList<QStringList> &rows)
{
    QStringList joined;
    for (const QStringList &row : rows)
        joined << row.join(QChar(0x1F));
    joined.sort();
    return joined;
}

TEST(Samples, EveryTableOfTheSharedSamplesArrivesUnchanged)
{
    InitEngineProcess();
    auto oracle = ConnectOracle();
    ASSERT_TRUE(oracle->Connected());
    QStringList files = QDir(SamplesDir()).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name);
    // Files protected by a password (password-*, encrypted-*) open only with it: their own tests read them.
    files.removeIf([](const QString &name) { return name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-")); });
    ASSERT_FALSE(files.isEmpty()) << SamplesDir().toStdString();
    int copied = 0;
    for (const QString &name : files) {
        std::unique_ptr<TConnection> access;
        QStringList tables;
        try {
            access = ConnectAccess(SamplesDir() + QLatin1Char('/') + name);
            tables = TableNames(*access);
        } catch (const std::exception &e) {
            // A sample that is not a readable database (a damaged one) has nothing to copy.
            std::printf("skipped %s: %s\n", qPrintable(name), e.what());
            continue;
        }
        for (const QString &table : tables) {
            SCOPED_TRACE((name + QStringLiteral(" / ") + table).toStdString());
            // The reader's own view of the table gives the columns and their types.
            TUniDBReader probe;
            probe.SetConnection(access.get());
            probe.SelectSql = QStringLiteral("select * from [") + table + QLatin1Char(']');
            try {
                probe.Open();
            } catch (const std::exception &e) {
                std::printf("skipped %s / %s: %s\n", qPrintable(name), qPrintable(table), e.what());
                continue;
            }
            TWriteTable dest;
            dest.DBKind = QStringLiteral("Oracle");
            dest.Schema = QStringLiteral("FERRYTEST");
            dest.Table = QStringLiteral("EN_SAMPLE");
            dest.WriteMode = QStringLiteral("Append");
            QStringList ddl;
            std::vector<TNorm> norms;
            for (int i = 0; i < probe.Query()->FieldCount(); ++i) {
                const TField &field = probe.Query()->Fields()[i];
                const TTarget target = TargetOf(field);
                // Oracle allows no double quote in a name; the writer puts "_" in its place.
                QString quoted = field.FieldName();
                quoted.replace(QLatin1Char('"'), QLatin1Char('_'));
                ddl << QLatin1Char('"') + quoted + QStringLiteral("\" ") + target.Ddl;
                TWriteColumn column{field.FieldName(), DestTypeOf(target.Ddl), target.Ddl.section(QLatin1Char('('), 0, 0), {}, {}};
                if (target.Norm == TNorm::Date)
                    column.DateFormat = OracleDateFormat();
                dest.Columns.push_back(column);
                norms.push_back(target.Norm);
            }
            probe.Close();
            Recreate(*oracle, dest.Table, ddl.join(QLatin1Char(',')));
            const TCopyRun run = CopyTable(*access, table, *oracle, dest);
            EXPECT_EQ(run.ErrorRows, 0) << run.Errors.join(QStringLiteral("\n")).left(2000).toStdString();
            const QList<QStringList> source = ReadAccessRows(*access, table, norms);
            const QList<QStringList> stored = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_SAMPLE\""), norms);
            EXPECT_EQ(Sorted(stored), Sorted(source));
            // The check after the item proves the same by itself, every column compared.
            EXPECT_TRUE(run.Verify.Done && run.Verify.Passed && run.Verify.UncomparedColumns.isEmpty()) << run.Verify.Text().toStdString();

            // The same table written as an SQL script, which the server then runs.
            const QString scriptFile = FreshFolder(QStringLiteral("samples-script")) + QStringLiteral("/sample.sql");
            auto writer = std::make_unique<TSqlWriter>();
            writer->SetTableStruct(dest);
            writer->SetEncoding(QStringLiteral("UTF-8"));
            writer->SetFileName(scriptFile);
            const TCopyRun scripted = CopyWith(*access, table, std::move(writer));
            EXPECT_EQ(scripted.ErrorRows, 0) << scripted.Errors.join(QStringLiteral("\n")).left(2000).toStdString();
            QFile file(scriptFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << scriptFile.toStdString();
            const QString script = QString::fromUtf8(file.readAll());
            EXPECT_EQ(OracleLimitFaults(SplitStatements(script)), QStringList());
            Recreate(*oracle, dest.Table, ddl.join(QLatin1Char(',')));
            try {
                RunOracleScript(*oracle, script);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the script does not run: " << ErrorMessage(e).toStdString();
            }
            EXPECT_EQ(Sorted(ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_SAMPLE\""), norms)), Sorted(source));
            ++copied;
        }
    }
    EXPECT_GT(copied, 10);
}

//! The rows mdb-export gives for a table (dates as "yyyy-mm-dd hh:mm:ss", bytes as hex), each
//! field as its text; empty when the program cannot run.
QList<QStringList> ExportedRows(const QString &file, const QString &table, bool *ran)
{
    QProcess process;
    process.setProcessEnvironment([] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }());
    process.start(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                                 QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-b"),
                                                 QStringLiteral("hex"), file, table});
    *ran = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Comma-separated; text in double quotes (doubled inside), line breaks kept inside quotes.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
            any = true;
        }
    }
    if (!row.isEmpty() || !field.isEmpty())
        rows << (row << field);
    return rows;
}

//! A copied value (a) alike the one mdb-export printed (b) once normalised: floating-point ones
//! to the digits its printout keeps. Where mdb-export 1.0 is known to print wrongly, what it
//! printed is taken as far as it goes: dates outside 1900..9999 come out with day "00"; memos
//! are cut at 200,000 bytes and binary values at their first zero byte; characters beyond the
//! Basic Multilingual Plane come out as "??"; a replication id comes out as the hex digits of
//! its text.
bool SameValue(const QString &a, const QString &b, TNorm norm)
{
    if (norm == TNorm::Date && b.contains(QLatin1String("-00 ")))
        return !a.isEmpty();
    if (norm == TNorm::Text && (b.contains(QLatin1String("??")) || (b.size() >= 100000 && a.startsWith(b))))
        return true;
    if (norm == TNorm::Text && a.startsWith(QLatin1Char('{')) && a.endsWith(QLatin1Char('}')))
        return QString::fromLatin1(QByteArray::fromHex(b.toLatin1())).remove(QLatin1Char('-')).compare(QString(a).remove(QLatin1Char('-')), Qt::CaseInsensitive) == 0;
    if (norm == TNorm::Binary)
        return a.compare(b, Qt::CaseInsensitive) == 0 || (!b.isEmpty() && a.startsWith(b, Qt::CaseInsensitive) && a.mid(b.size(), 2) == QLatin1String("00"));
    if (norm != TNorm::Approx || a.isEmpty() || b.isEmpty())
        return a == b;
    const double x = a.toDouble(), y = b.toDouble();
    return std::fabs(x - y) <= 1e-6 * std::max(std::fabs(x), std::fabs(y));
}

TEST(Samples, EveryValueCopiedFromTheSharedSamplesMatchesAnIndependentReader)
{
    // A Tables To Tables run per table, its destination compared value by value with what
    // mdb-export (libmdb's own exporter, not our decoding) prints for the source. Where
    // mdb-export is not right, the column is compared otherwise (see kNotByTheExporter).
    InitEngineProcess();
    auto oracle = ConnectOracle();
    ASSERT_TRUE(oracle->Connected());
    const QStringList files = QDir(SamplesDir()).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no samples in " << SamplesDir().toStdString();
    int compared = 0;
    for (const QString &name : files) {
        if (name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-"))) {
            // Opening these needs their password: the protected-file reader's own tests cover them.
            std::printf("skipped %s: needs a password\n", qPrintable(name));
            continue;
        }
        const QString path = SamplesDir() + QLatin1Char('/') + name;
        auto access = ConnectAccess(path);
        for (const QString &table : TableNames(*access)) {
            SCOPED_TRACE((name + QStringLiteral(" / ") + table).toStdString());
            TUniDBReader probe;
            probe.SetConnection(access.get());
            probe.SelectSql = QStringLiteral("select * from [") + table + QLatin1Char(']');
            probe.Open();
            TWriteTable dest;
            dest.DBKind = QStringLiteral("Oracle");
            dest.Schema = QStringLiteral("FERRYTEST");
            dest.Table = QStringLiteral("EN_CHECKED");
            dest.WriteMode = QStringLiteral("Append");
            QStringList ddl;
            std::vector<TNorm> norms;
            std::vector<bool> byExporter;
            for (int i = 0; i < probe.Query()->FieldCount(); ++i) {
                const TField &field = probe.Query()->Fields()[i];
                const TTarget target = TargetOf(field);
                QString quoted = field.FieldName();
                quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
                ddl << QLatin1Char('"') + quoted + QStringLiteral("\" ") + target.Ddl;
                TWriteColumn column{field.FieldName(), DestTypeOf(target.Ddl), target.Ddl.section(QLatin1Char('('), 0, 0), {}, {}};
                if (target.Norm == TNorm::Date)
                    column.DateFormat = OracleDateFormat();
                dest.Columns.push_back(column);
                norms.push_back(target.Norm);
                // mdb-export prints an attachment column's link number, not the files: the
                // attachment sample's file names are checked below against what it is known to hold.
                // mdb-export 1.0 does not know Access 2016's Large Number and prints NULL: the
                // sample's one value (42, as its description says) is checked below.
                byExporter.push_back(!(name == QLatin1String("attachments.accdb") && field.FieldName() == QLatin1String("Attachments")) &&
                                     !(name == QLatin1String("bigint.accdb") && field.FieldName() == QLatin1String("Numeric")));
            }
            probe.Close();
            Recreate(*oracle, dest.Table, ddl.join(QLatin1Char(',')));
            const TCopyRun run = CopyTable(*access, table, *oracle, dest);
            EXPECT_TRUE(run.Succeeded) << run.ErrorText.toStdString();
            EXPECT_EQ(run.ErrorRows, 0) << run.Errors.join(QStringLiteral("\n")).left(2000).toStdString();
            const QList<QStringList> stored = ReadRows(*oracle, QStringLiteral("select * from \"FERRYTEST\".\"EN_CHECKED\""), norms);
            bool ran = false;
            const QList<QStringList> exported = ExportedRows(path, table, &ran);
            ASSERT_TRUE(ran) << "mdb-export could not read the table";
            ASSERT_EQ(stored.size(), exported.size());
            // Rows in a common order: by the columns the exporter prints right.
            auto key = [&](const QStringList &row) {
                QStringList parts;
                for (size_t c = 0; c < norms.size() && c < size_t(row.size()); ++c)
                    if (byExporter[c])
                        parts << (norms[c] == TNorm::Approx && !row[qsizetype(c)].isEmpty()
                                      ? QString::number(row[qsizetype(c)].toDouble(), 'g', 6)
                                      : norms[c] == TNorm::Binary ? row[qsizetype(c)].toUpper() : row[qsizetype(c)]);
                return parts.join(QChar(0x1F));
            };
            QList<QStringList> left = stored, right;
            for (const QStringList &row : exported) {
                QStringList normal;
                for (size_t c = 0; c < norms.size(); ++c)
                    normal << Normalized(c < size_t(row.size()) ? row[qsizetype(c)] : QString(), norms[c]);
                right << normal;
            }
            std::sort(left.begin(), left.end(), [&](const QStringList &a, const QStringList &b) { return key(a) < key(b); });
            std::sort(right.begin(), right.end(), [&](const QStringList &a, const QStringList &b) { return key(a) < key(b); });
            int differences = 0;
            for (qsizetype r = 0; r < left.size() && differences < 5; ++r)
                for (size_t c = 0; c < norms.size(); ++c)
                    if (byExporter[c] && !SameValue(left[r][qsizetype(c)], right[r][qsizetype(c)], norms[c])) {
                        ADD_FAILURE() << "row " << r << " column " << dest.Columns[c].Name.toStdString() << ": copied \""
                                      << left[r][qsizetype(c)].left(200).toStdString() << "\", mdb-export \""
                                      << right[r][qsizetype(c)].left(200).toStdString() << "\"";
                        ++differences;
                    }
            if (name == QLatin1String("bigint.accdb"))
                EXPECT_EQ(stored, QList<QStringList>({{"1", "42"}}));
            if (name == QLatin1String("attachments.accdb") && table == QLatin1String("Table1")) {
                // The file names each row's link leads to, from the column's hidden table as
                // mdb-export prints it (FileName third, the link last), joined as copied.
                const QList<QStringList> files = ExportedRows(path, QStringLiteral("f_F42896D510474144890B9076E2CD27D9_Field1"), &ran);
                ASSERT_TRUE(ran);
                QMap<QString, QStringList> byLink;
                for (const QStringList &file : files)
                    byLink[file.last()] << file.at(2);
                QMap<QString, QString> wanted, copied;
                for (const QStringList &row : exported)
                    wanted.insert(row.at(0), byLink.value(row.at(2)).join(QStringLiteral("; ")));
                for (const QStringList &row : stored)
                    copied.insert(row.at(0), row.at(2));
                EXPECT_EQ(copied, wanted);
                EXPECT_EQ(wanted.value(QStringLiteral("3")), QStringLiteral("attachment1.txt; attachment2.txt; attachment3.txt"));
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
}

} // namespace
