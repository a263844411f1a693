// The writer's files must read back identically through mdbtools and mdb-reader.

#include "JetReaders.h"

#include "platform/AccessDate.h"
#include "platform/Error.h"
#include "platform/jet/AccessCreator.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "platform/jet/JetTableWriter.h"
#include "platform/jet/JetValueCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace jettest;
namespace sample = jet::sample;

namespace {

//! Enough rows to pass through every cycle of the sample values, including the 70,000
//! character Memo (row 1) and the 1 MB OLE value (row 2).
constexpr int64_t SampleRows = 150;

struct TFormatCase {
    const char *Extension;
    const char *Version;
    const char *Sample; //!< empty database made by Access, for comparison
};

void PrintTo(const TFormatCase &c, std::ostream *os)
{
    *os << c.Extension;
}

class JetFormats : public ::testing::TestWithParam<TFormatCase> {
protected:
    QString Path(const QString &base) const
    {
        return FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                               .replace(QLatin1Char('/'), QLatin1Char('_'))) +
               QLatin1Char('/') + base + QLatin1Char('.') + QLatin1String(GetParam().Extension);
    }

    QString WriteSample(const QString &base)
    {
        const QString file = Path(base);
        TJetDatabase db(file, TJetDatabase::FormatForPath(file));
        sample::WriteSampleTable(db, QStringLiteral("Sample"), SampleRows);
        db.Close();
        return file;
    }
};

QString SamplesFolder()
{
    return SourceDir() + QStringLiteral("/../shared/access-samples");
}

QStringList Lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList JsonStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

//! The day count as mdb-reader reads it: a plain offset from 1899-12-30, in milliseconds.
qint64 LinearMilliseconds(const QDateTime &value)
{
    return std::llround(AccessDayNumber(value) * 86400000.0);
}

} // namespace

TEST_P(JetFormats, EmptyDatabaseListsOnlySystemTables)
{
    const QString file = Path(QStringLiteral("empty"));
    TJetDatabase(file, TJetDatabase::FormatForPath(file)).Close();

    const TToolResult version = RunTool(QStringLiteral("mdb-ver"), {file});
    EXPECT_EQ(QString::fromUtf8(version.Out).trimmed(), QLatin1String(GetParam().Version));
    EXPECT_TRUE(version.Err.isEmpty()) << version.Err.toStdString();

    const TToolResult user = RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
    EXPECT_EQ(user.ExitCode, 0);
    EXPECT_TRUE(Lines(user.Out).isEmpty()) << user.Out.toStdString();
    EXPECT_TRUE(user.Err.isEmpty()) << user.Err.toStdString();

    // Our system tables are ones Access itself creates, and the catalog has the same columns.
    const QString accessFile = SamplesFolder() + QLatin1Char('/') + QLatin1String(GetParam().Sample);
    if (!QFileInfo::exists(accessFile))
        GTEST_SKIP() << "no Access sample at " << accessFile.toStdString();
    const QStringList ours = Lines(RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-S"), QStringLiteral("-1"), file}).Out);
    const QStringList access =
        Lines(RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-S"), QStringLiteral("-1"), accessFile}).Out);
    EXPECT_TRUE(ours.contains(QStringLiteral("MSysObjects")));
    for (const QString &table : ours)
        EXPECT_TRUE(access.contains(table)) << table.toStdString();
    // An .accdb also lists its complex columns and the kinds of their values.
    QStringList compared = {QStringLiteral("MSysObjects"), QStringLiteral("MSysACEs"), QStringLiteral("MSysQueries"),
                            QStringLiteral("MSysRelationships")};
    compared << ours.filter(QRegularExpression(QStringLiteral("^MSysComplex")));
    EXPECT_EQ(compared.size(), QLatin1String(GetParam().Version) == QLatin1String("ACE12") ? 14 : 4);
    for (const QString &table : compared) {
        const QStringList schemaArgs = {QStringLiteral("-T"), table, QStringLiteral("--no-relations")};
        const QString mine = QString::fromUtf8(RunTool(QStringLiteral("mdb-schema"), schemaArgs + QStringList{file}).Out);
        const QString theirs = QString::fromUtf8(RunTool(QStringLiteral("mdb-schema"), schemaArgs + QStringList{accessFile}).Out);
        EXPECT_EQ(mine.mid(mine.indexOf(QLatin1String("CREATE"))), theirs.mid(theirs.indexOf(QLatin1String("CREATE"))))
            << table.toStdString();
    }

    const QJsonObject dump = MdbReaderDump(file);
    EXPECT_TRUE(dump.value(QStringLiteral("tables")).toArray().isEmpty());
    EXPECT_TRUE(JsonStrings(dump.value(QStringLiteral("systemTables"))).contains(QStringLiteral("MSysObjects")));
}

TEST_P(JetFormats, SampleTableReadsBackThroughMdbtools)
{
    const QString file = WriteSample(QStringLiteral("sample"));
    const std::vector<TJetColumn> columns = sample::SampleColumns();
    const std::vector<QStringList> rows = MdbExportRows(file, QStringLiteral("Sample"));
    ASSERT_EQ(rows.size(), size_t(SampleRows));
    for (int64_t r = 0; r < SampleRows; ++r) {
        const QStringList &fields = rows[size_t(r)];
        ASSERT_EQ(fields.size(), qsizetype(columns.size())) << "row " << r;
        for (int c = 0; c < sample::ColumnCount; ++c) {
            const TJetColumn &column = columns[size_t(c)];
            const TJetValue expected = sample::SampleValue(r, c);
            const QString &actual = fields.at(c);
            const auto where = [&] { return "row " + std::to_string(r) + " column " + column.Name.toStdString(); };
            if (column.Type == TJetColumnType::Single && !std::holds_alternative<std::monostate>(expected)) {
                EXPECT_NEAR(actual.toDouble(), float(std::get<double>(expected)), std::fabs(std::get<double>(expected)) * 1e-6)
                    << where();
            } else if (column.Type == TJetColumnType::Double && !std::holds_alternative<std::monostate>(expected)) {
                EXPECT_NEAR(actual.toDouble(), std::get<double>(expected), std::fabs(std::get<double>(expected)) * 1e-15)
                    << where();
            } else if (column.Type == TJetColumnType::DateTime && !std::holds_alternative<std::monostate>(expected) &&
                       std::get<QDateTime>(expected).date() < QDate(1899, 12, 30)) {
                // mdbtools 1.0 prints day counts below zero wrongly; mdb-reader checks them.
                EXPECT_FALSE(actual.isEmpty()) << where();
            } else {
                EXPECT_EQ(actual, MdbtoolsText(column, expected)) << where();
            }
        }
    }
}

TEST_P(JetFormats, SampleTableReadsBackThroughMdbReader)
{
    const QString file = WriteSample(QStringLiteral("sample"));
    const QJsonObject dump = MdbReaderDump(file, {QStringLiteral("Sample")});
    EXPECT_EQ(JsonStrings(dump.value(QStringLiteral("tables"))), QStringList{QStringLiteral("Sample")});
    const QJsonObject table = dump.value(QStringLiteral("data")).toObject().value(QStringLiteral("Sample")).toObject();
    EXPECT_EQ(table.value(QStringLiteral("rowCount")).toInt(), SampleRows);
    const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), SampleRows);
    const std::vector<TJetColumn> columns = sample::SampleColumns();
    const QJsonArray described = table.value(QStringLiteral("columns")).toArray();
    ASSERT_EQ(described.size(), qsizetype(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(described.at(qsizetype(c))[QStringLiteral("name")].toString(), columns[c].Name);
        EXPECT_EQ(described.at(qsizetype(c))[QStringLiteral("nullable")].toBool(), !columns[c].NotNull) << c;
    }

    for (int64_t r = 0; r < SampleRows; ++r) {
        const QJsonArray row = rows.at(r).toArray();
        for (int c = 0; c < sample::ColumnCount; ++c) {
            const TJetColumn &column = columns[size_t(c)];
            const TJetValue expected = sample::SampleValue(r, c);
            const QJsonValue actual = row.at(c);
            SCOPED_TRACE("row " + std::to_string(r) + " column " + column.Name.toStdString());
            if (std::holds_alternative<std::monostate>(expected)) {
                EXPECT_TRUE(actual.isNull());
                continue;
            }
            switch (column.Type) {
            case TJetColumnType::Boolean: EXPECT_EQ(actual.toBool(), std::get<bool>(expected)); break;
            case TJetColumnType::Byte:
            case TJetColumnType::Integer:
            case TJetColumnType::LongInteger: EXPECT_EQ(actual.toInteger(), std::get<int64_t>(expected)); break;
            case TJetColumnType::Single: EXPECT_EQ(float(actual.toDouble()), float(std::get<double>(expected))); break;
            case TJetColumnType::Double: EXPECT_EQ(actual.toDouble(), std::get<double>(expected)); break;
            case TJetColumnType::DateTime: {
                const QDateTime read = QDateTime::fromString(actual.toString(), Qt::ISODateWithMs);
                const qint64 ms = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(read);
                if (std::get<QDateTime>(expected).date() < QDate(1899, 12, 30)) {
                    // mdb-reader takes a negative day count as one plain offset; the stored number must still match.
                    EXPECT_NEAR(double(ms), double(LinearMilliseconds(std::get<QDateTime>(expected))), 1.0);
                } else {
                    EXPECT_EQ(read, std::get<QDateTime>(expected));
                }
                break;
            }
            case TJetColumnType::Text:
            case TJetColumnType::Memo: EXPECT_EQ(actual.toString(), std::get<QString>(expected)); break;
            case TJetColumnType::Binary:
            case TJetColumnType::OleObject:
                EXPECT_EQ(actual.toString(), QString::fromLatin1(std::get<QByteArray>(expected).toHex()));
                break;
            case TJetColumnType::ReplicationId:
                EXPECT_EQ(actual.toString(), std::get<QUuid>(expected).toString(QUuid::WithoutBraces));
                break;
            case TJetColumnType::Currency:
            case TJetColumnType::Decimal: EXPECT_EQ(actual.toString(), MdbtoolsText(column, expected)); break;
            }
        }
    }
}

TEST_P(JetFormats, SchemaShowsTypesSizesRequiredColumnsAndIndexes)
{
    const QString file = WriteSample(QStringLiteral("sample"));
    const TToolResult schema = RunTool(QStringLiteral("mdb-schema"), {QStringLiteral("--not-null"), QStringLiteral("--no-relations"),
                                                                     QStringLiteral("-T"), QStringLiteral("Sample"), file});
    EXPECT_TRUE(schema.Err.isEmpty()) << schema.Err.toStdString();
    const QString text = QString::fromUtf8(schema.Out);
    const char *expected[] = {
        "[Id]\t\t\tLong Integer NOT NULL, ",     "[Flag]\t\t\tBoolean NOT NULL, ",  "[ByteValue]\t\t\tByte, ",
        "[Short]\t\t\tInteger, ",                "[Long]\t\t\tLong Integer, ",      "[Money]\t\t\tCurrency, ",
        "[Real]\t\t\tSingle, ",                  "[Float]\t\t\tDouble, ",           "[When]\t\t\tDateTime, ",
        "[Name]\t\t\tText (50) NOT NULL, ",      "[Note]\t\t\tText (255), ",        "[Story]\t\t\tMemo/Hyperlink (255), ",
        "[Picture]\t\t\tOLE (255), ",            "[Raw]\t\t\tBinary, ",             "[Guid]\t\t\tReplication ID, ",
        "[Amount]\t\t\tNumeric (28, 6)",
    };
    for (const char *line : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    const TToolResult indexes = RunTool(QStringLiteral("mdb-schema"), {QStringLiteral("--indexes"), QStringLiteral("--no-relations"),
                                                                      QStringLiteral("-T"), QStringLiteral("Sample"), file,
                                                                      QStringLiteral("mysql")});
    const QString sql = QString::fromUtf8(indexes.Out);
    EXPECT_TRUE(sql.contains(QStringLiteral("ADD PRIMARY KEY (`Id`)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("ADD INDEX `WhenLong` (`When`, `Long`)"))) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, JetFormats,
                         ::testing::Values(TFormatCase{"mdb", "JET4", "empty-access2003.mdb"},
                                           TFormatCase{"accdb", "ACE12", "empty-access2007.accdb"}),
                         [](const auto &info) { return std::string(info.param.Extension); });

TEST(JetWriter, ModerateTableCountsEveryRow)
{
    // Many data pages, long value pages and several index levels; both readers count the rows.
    constexpr int64_t rows = 50000;
    const QString file = FreshFolder(QStringLiteral("moderate")) + QStringLiteral("/moderate.mdb");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        sample::WriteSampleTable(db, QStringLiteral("Big"), rows);
        db.Close();
    }
    const TToolResult count = RunTool(QStringLiteral("mdb-count"), {file, QStringLiteral("Big")});
    EXPECT_EQ(QString::fromUtf8(count.Out).trimmed().toLongLong(), rows) << count.Err.toStdString();
    // The counts above come from the table definition; these scan the pages the usage maps list.
    EXPECT_EQ(LibmdbScanCount(file, QStringLiteral("Big")), rows);
    const QJsonObject dump = MdbReaderDump(file, {QStringLiteral("#Big")});
    EXPECT_EQ(JsonStrings(dump.value(QStringLiteral("tables"))), QStringList{QStringLiteral("Big")});
    EXPECT_EQ(dump.value(QStringLiteral("data")).toObject().value(QStringLiteral("#Big"))[QStringLiteral("scanned")].toInteger(), rows);
}

TEST(JetWriter, RefusesDefinitionsTheFormatDoesNotAllow)
{
    using T = TJetColumnType;
    struct TCase {
        const char *Name;
        std::function<void(TJetTableDef &)> Change;
        const char *Message;
    };
    const TCase cases[] = {
        {"text size 0", [](TJetTableDef &t) { t.Columns[1].Size = 0; }, "size 0 is not allowed"},
        {"text size 256", [](TJetTableDef &t) { t.Columns[1].Size = 256; }, "size 256 is not allowed"},
        {"binary size 300", [](TJetTableDef &t) { t.Columns[1] = {QStringLiteral("B"), T::Binary, 300}; }, "size 300"},
        {"decimal precision 29", [](TJetTableDef &t) { t.Columns[1] = {QStringLiteral("D"), T::Decimal, 0, 29, 0}; }, "precision 29"},
        {"decimal scale above precision", [](TJetTableDef &t) { t.Columns[1] = {QStringLiteral("D"), T::Decimal, 0, 5, 6}; }, "scale 6"},
        {"AutoNumber on text", [](TJetTableDef &t) { t.Columns[1].AutoNumber = true; }, "only a Long Integer"},
        {"two columns of one name", [](TJetTableDef &t) { t.Columns[1].Name = QStringLiteral("ID"); }, "two columns named"},
        {"index on Memo", [](TJetTableDef &t) {
             t.Columns[1] = {QStringLiteral("M"), T::Memo};
             t.Indexes.push_back({QStringLiteral("ByM"), {{1, true}}, false, false});
         }, "can not be indexed"},
        {"index on a missing column", [](TJetTableDef &t) { t.Indexes.push_back({QStringLiteral("X"), {{7, true}}, false, false}); }, "does not exist"},
        {"two primary keys", [](TJetTableDef &t) { t.Indexes.push_back({QStringLiteral("P2"), {{0, true}}, true, true}); }, "more than one primary key"},
        {"name too long", [](TJetTableDef &t) { t.Name = QString(65, QLatin1Char('n')); }, "not allowed"},
    };
    const QString folder = FreshFolder(QStringLiteral("refused"));
    for (const TCase &c : cases) {
        TJetTableDef table{QStringLiteral("T"), {{QStringLiteral("Id"), T::LongInteger}, {QStringLiteral("Name"), T::Text, 50}},
                           {{QStringLiteral("PrimaryKey"), {{0, true}}, true, true}}};
        c.Change(table);
        TJetDatabase db(folder + QStringLiteral("/refused.mdb"), TJetFormat::Jet4);
        try {
            db.CreateTable(table);
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << c.Name << ": " << e.what();
        }
    }
}

TEST(JetWriter, RefusesValuesThatDoNotFitTheirColumn)
{
    using T = TJetColumnType;
    TJetTableDef table{QStringLiteral("T"),
                       {{QStringLiteral("Id"), T::LongInteger},
                        {QStringLiteral("Name"), T::Text, 5},
                        {QStringLiteral("Small"), T::Byte},
                        {QStringLiteral("Needed"), T::Double, 0, 18, 0, true},
                        {QStringLiteral("Real"), T::Single},
                        {QStringLiteral("When"), T::DateTime}},
                       {{QStringLiteral("PrimaryKey"), {{0, true}}, true, true}}};
    struct TCase {
        const char *Name;
        std::vector<TJetValue> Row;
        const char *Message;
    };
    const TCase cases[] = {
        {"text too long", {int64_t(1), QStringLiteral("123456"), {}, 1.0, {}, {}}, "longer than 5"},
        {"byte out of range", {int64_t(1), {}, int64_t(256), 1.0, {}, {}}, "out of range"},
        {"Single out of range", {int64_t(1), {}, {}, 1.0, 1e39, {}}, "out of range"},
        {"invalid date", {int64_t(1), {}, {}, 1.0, {}, QDateTime()}, "not valid"},
        {"NULL in a required column", {int64_t(1), {}, {}, {}, {}, {}}, "NULL is not allowed"},
        {"NULL in the primary key", {{}, {}, {}, 1.0, {}, {}}, "primary key"},
        {"wrong type", {int64_t(1), QByteArray("x"), {}, 1.0, {}, {}}, "not of the column's type"},
        {"too few values", {int64_t(1)}, "needs 6 values"},
    };
    const QString folder = FreshFolder(QStringLiteral("values"));
    for (const TCase &c : cases) {
        TJetDatabase db(folder + QStringLiteral("/values.mdb"), TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable(table);
        try {
            writer.AddRow(c.Row);
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << c.Name << ": " << e.what();
        }
    }
}

TEST(JetWriter, UniqueIndexRefusesADuplicateKeyButAllowsNulls)
{
    using T = TJetColumnType;
    const TJetTableDef table{QStringLiteral("T"),
                             {{QStringLiteral("Id"), T::LongInteger}, {QStringLiteral("Code"), T::Integer}},
                             {{QStringLiteral("PrimaryKey"), {{0, true}}, true, true},
                              {QStringLiteral("Code"), {{1, true}}, false, true}}};
    const QString folder = FreshFolder(QStringLiteral("unique"));
    {
        TJetDatabase db(folder + QStringLiteral("/nulls.mdb"), TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable(table);
        writer.AddRow({int64_t(1), {}});
        writer.AddRow({int64_t(2), {}});
        writer.AddRow({int64_t(3), int64_t(7)});
        EXPECT_NO_THROW(db.Close());
    }
    TJetDatabase db(folder + QStringLiteral("/duplicate.mdb"), TJetFormat::Jet4);
    TJetTableWriter &writer = db.CreateTable(table);
    writer.AddRow({int64_t(1), int64_t(7)});
    writer.AddRow({int64_t(2), int64_t(7)});
    EXPECT_THROW(writer.Finish(), Error);
}

TEST(JetWriter, PasswordIsKeptInTheJetHeader)
{
    const QString file = FreshFolder(QStringLiteral("password")) + QStringLiteral("/secret.mdb");
    TJetDatabase::TOptions options;
    options.Password = QStringLiteral("Zoë-2024");
    TJetDatabase(file, TJetFormat::Jet4, options).Close();
    EXPECT_EQ(QString::fromUtf8(RunTool(QStringLiteral("mdb-ver"), {file}).Out).trimmed(), QStringLiteral("JET4"));
    const QJsonObject dump = MdbReaderDump(file, {}, options.Password);
    EXPECT_EQ(dump.value(QStringLiteral("password")).toString(), options.Password);

    // Too long for the header of a Jet 4 file; an .accdb takes up to 255 characters.
    options.Password = QString(21, QLatin1Char('p'));
    EXPECT_THROW(TJetDatabase(file, TJetFormat::Jet4, options), Error);
    options.Password = QString(256, QLatin1Char('p'));
    EXPECT_THROW(TJetDatabase(file + QStringLiteral(".accdb"), TJetFormat::Ace12, options), Error);
}

TEST(JetWriter, AccdbWithAPasswordIsEncryptedAndOpensOnlyWithIt)
{
    const QString file = FreshFolder(QStringLiteral("encrypted")) + QStringLiteral("/secret.accdb");
    TJetDatabase::TOptions options;
    options.Password = QStringLiteral("Zoë-2024 long passwords are fine here");
    {
        TJetDatabase database(file, TJetFormat::Ace12, options);
        TJetTableDef def;
        def.Name = QStringLiteral("Notes");
        def.Columns = {TJetColumn{QStringLiteral("Id"), TJetColumnType::LongInteger}, TJetColumn{QStringLiteral("Text"), TJetColumnType::Memo}};
        TJetTableWriter &writer = database.CreateTable(def);
        for (int i = 1; i <= 300; ++i)
            writer.AddRow({int64_t(i), QStringLiteral("note %1 ").arg(i).repeated(i % 7 == 0 ? 500 : 1)});
        database.Close();
    }
    // Nothing of the text is left in the clear, and libmdb alone cannot read the catalogue.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains(QStringLiteral("note 7").toUtf8()));
    EXPECT_FALSE(bytes.contains(QByteArray("n\0o\0t\0e\0", 8)));
    EXPECT_FALSE(bytes.contains(QByteArray("M\0S\0y\0s\0O\0", 10)));
    EXPECT_EQ(LibmdbScanCount(file, QStringLiteral("Notes")), -1);

    const QJsonObject dump = MdbReaderDump(file, {QStringLiteral("Notes")}, options.Password);
    const QJsonObject notes = dump.value(QStringLiteral("data")).toObject().value(QStringLiteral("Notes")).toObject();
    EXPECT_EQ(notes.value(QStringLiteral("rowCount")).toInt(), 300);
    const QJsonArray rows = notes.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 300);
    EXPECT_EQ(rows[6].toArray()[1].toString(), QStringLiteral("note 7 ").repeated(500));
    EXPECT_FALSE(MdbReaderOpens(file, QString()));
    EXPECT_FALSE(MdbReaderOpens(file, QStringLiteral("zoë-2024 long passwords are fine here")));
}

TEST(AccessCreator, CreatesTheFormatTheExtensionAsksFor)
{
    const QString folder = FreshFolder(QStringLiteral("creator"));
    struct TCase {
        const char *File;
        const char *Version;
    };
    for (const TCase &c : {TCase{"new.accdb", "ACE12"}, TCase{"NEW.MDB", "JET4"}, TCase{"other.dat", "JET4"}}) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(c.File);
        TAccessCreator(file, QStringLiteral("Admin"), QString()).Execute();
        EXPECT_EQ(QString::fromUtf8(RunTool(QStringLiteral("mdb-ver"), {file}).Out).trimmed(), QLatin1String(c.Version)) << c.File;
    }
}

TEST(AccessCreator, ReportsWhatKeepsItFromCreatingTheFile)
{
    const QString folder = FreshFolder(QStringLiteral("creator-errors"));
    TAccessCreator(folder + QStringLiteral("/exists.mdb"), QString(), QString()).Execute();
    struct TCase {
        QString File;
        QString Password;
        QString Message;
    };
    const TCase cases[] = {
        {folder + QStringLiteral("/missing/new.mdb"), {},
         QStringLiteral("Directory \"%1\" not exists.").arg(QDir::toNativeSeparators(folder + QStringLiteral("/missing")))},
        // Not even root can create a file there.
        {QStringLiteral("/proc/ferrymark-new.mdb"), {}, QStringLiteral("Can not write file \"/proc/ferrymark-new.mdb\"")},
        {folder + QStringLiteral("/exists.mdb"), {}, QStringLiteral("already exists.  Access file: ") + folder + QStringLiteral("/exists.mdb")},
        {folder + QStringLiteral("/locked.accdb"), QString(256, QLatin1Char('s')), QStringLiteral("  Access file: ") + folder + QStringLiteral("/locked.accdb")},
    };
    for (const TCase &c : cases) {
        try {
            TAccessCreator(c.File, QStringLiteral("Admin"), c.Password).Execute();
            ADD_FAILURE() << c.File.toStdString() << " was created";
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(c.Message)) << e.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/locked.accdb")));
}
