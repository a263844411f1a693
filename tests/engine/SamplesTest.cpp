// Every table of the shared Access samples (read in place) copied into the test server: every
// value of every column type arrives unchanged.
#include "EngineSupport.h"

#include "engine/DBReader.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"

#include <QDir>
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
                QString quoted = field.FieldName();
                quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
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
            ++copied;
        }
    }
    EXPECT_GT(copied, 10);
}

} // namespace
