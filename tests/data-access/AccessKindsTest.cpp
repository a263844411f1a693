// Column kinds of newer Access versions read from files made by our Jet writer: calculated
// columns of each result type and Date/Time Extended with all seven fraction digits; names
// beyond the Basic Multilingual Plane, unknown kinds, and index definitions libmdb cannot read.
#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

//! A fresh file of that name in a folder of its own (tests of this file may run at once).
QString KindsFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("FERRYMARK_BINARY_DIR") + QStringLiteral("/test-files/access-kinds/") + QFileInfo(name).completeBaseName();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

TJetColumn Column(const char *name, TJetColumnType type, const char *expression = "", int size = 0)
{
    TJetColumn c;
    c.Name = QString::fromLatin1(name);
    c.Type = type;
    c.Size = size;
    c.Expression = QString::fromLatin1(expression);
    return c;
}

//! A Jet 4 table definition page of the file, as libmdb would read it.
struct TDefinitionPage {
    unsigned char *Page;
    int Columns;
    int RealIndexes;
    //! Where the column names start (after the column descriptors).
    int Names;
};

//! Rewrites the file with its table definition pages changed by patch, which says whether it
//! changed the page; gives the number of pages changed.
int PatchDefinitions(const QString &file, const std::function<bool(const TDefinitionPage &)> &patch)
{
    QFile raw(file);
    if (!raw.open(QIODevice::ReadWrite))
        return -1;
    QByteArray bytes = raw.readAll();
    int patched = 0;
    for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
        auto *p = reinterpret_cast<unsigned char *>(bytes.data() + page);
        if (p[0] != 0x02)
            continue;
        const int columns = p[45] | (p[46] << 8);
        const int realIndexes = p[51] | (p[52] << 8);
        if (patch({p, columns, realIndexes, 63 + realIndexes * 12 + columns * 25}))
            ++patched;
    }
    raw.seek(0);
    raw.write(bytes);
    return patched;
}

void Connect(TConnection &connection, const QString &file)
{
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Connect();
}

//! Opens the query on sql; gives the lines the reader logged meanwhile.
QStringList OpenCatchingLog(TQuery &query, const QString &sql)
{
    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    query.SetSQL(sql);
    query.Open();
    TLog::GetLogger().RemoveAppender(&log);
    return log.Lines;
}

//! Every remaining row of an open query as text, NULL as "NULL".
QList<QStringList> RowsAsText(TQuery &query)
{
    QList<QStringList> rows;
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row << (query.Fields()[i].IsNull() ? QStringLiteral("NULL") : query.Fields()[i].AsString());
        rows << row;
    }
    return rows;
}

} // namespace

TEST(AccessKinds, CalculatedResultsAndExtendedDatesArriveAsTheirValues)
{
    // No shared sample holds calculated columns. The fixture follows the layout published for
    // Access 2010's calculated columns in the open Access file format notes: every result, of
    // whatever type, sits in the row's variable part behind a wrapper (its length at offset 16,
    // the value from offset 20, 23 bytes in all around it); fixed-size result types declare 39
    // bytes; a Yes/No result is a byte of its own (0xFF or 0), not a null-mask bit; a Decimal
    // result is its length, scale, sign, then the unscaled magnitude; a Memo result is a long
    // value whose bytes carry the same wrapper. A NULL result is a cleared null-mask bit.
    using T = TJetColumnType;
    const QString file = KindsFile(QStringLiteral("kinds.accdb"));
    TJetColumn decimal = Column("Ratio", T::Decimal, "[Id]/8");
    decimal.Precision = 18;
    decimal.Scale = 3;
    const TJetTableDef table{QStringLiteral("Kinds"),
                             {Column("Id", T::LongInteger), Column("Stamp", T::DateTimeExtended),
                              Column("Twice", T::Double, "[Id]*2.5"), Column("Count", T::LongInteger, "[Id]+1"),
                              Column("Label", T::Text, "\"L\" & [Id]", 40), Column("Story", T::Memo, "[Label] & [Label]"),
                              Column("Price", T::Currency, "[Id]/4"), Column("When", T::DateTime, "Date()"),
                              Column("Fifth", T::Single, "[Id]/5"), Column("Odd", T::Boolean, "[Id] Mod 2 = 1"), decimal},
                             {}};
    const QString longText = QString(3000, QLatin1Char('x')) + QStringLiteral(" ünïcödé 😀");
    {
        TJetDatabase db(file, TJetFormat::Ace12);
        TJetTableWriter &writer = db.CreateTable(table);
        writer.AddRow({int64_t(1), QStringLiteral("0001-01-01 00:00:00.0000001"), 2.5, int64_t(2), QStringLiteral("L1"),
                       longText, TJetCurrency{2500}, QDateTime(QDate(2024, 1, 31), QTime(10, 11, 12), Qt::UTC), 0.2, true,
                       TJetDecimal{false, 125}});
        writer.AddRow({int64_t(2), QStringLiteral("9999-12-31 23:59:59.9999999"), -1e300, int64_t(-7), QString(),
                       QStringLiteral("short"), TJetCurrency{-1}, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), -3.4e38,
                       false, TJetDecimal{true, (unsigned __int128)(999999999999999999ULL)}});
        writer.AddRow({int64_t(3), TJetValue(), TJetValue(), TJetValue(), TJetValue(), TJetValue(), TJetValue(), TJetValue(),
                       TJetValue(), TJetValue(), TJetValue()});
        db.Close();
    }

    TConnection connection;
    Connect(connection, file);
    const QList<QStringList> expected = {
        {"1", "0001-01-01 00:00:00.0000001", "2.5", "2", "L1", longText, "0.2500", "2024-01-31 10:11:12", "0.2", "True", "0.125"},
        {"2", "9999-12-31 23:59:59.9999999", "-1e+300", "-7", "", "short", "-0.0001", "1899-12-30 00:00:00", "-3.4e+38", "False",
         "-999999999999999.999"},
        {"3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}};
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select * from [Kinds]"));
    query.Open();
    EXPECT_EQ(query.Fields()[1].DataType(), TFieldType::ftTimeStamp);
    EXPECT_EQ(RowsAsText(query), expected);
    // The calculated results through a query that SQLite runs over the same rows.
    TQuery filtered(&connection);
    filtered.SetSQL(QStringLiteral("select [Id], [Twice], [Count], [Label], [Story], [Price], [When], [Fifth], [Odd], [Ratio] from [Kinds] "
                                   "where [Id] > 0 order by [Id]"));
    filtered.Open();
    QList<QStringList> withoutStamp = expected;
    for (QStringList &row : withoutStamp)
        row.removeAt(1);
    EXPECT_EQ(RowsAsText(filtered), withoutStamp);

    // The catalogue names the extended date so that it maps to a time stamp of its precision.
    TMetaData columns(&connection);
    columns.MetaDataKind = QStringLiteral("Columns");
    columns.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Kinds"));
    columns.Open();
    QStringList types, lengths;
    for (; !columns.Eof(); columns.Next()) {
        types << columns.FieldByName(QStringLiteral("DATA_TYPE")).AsString();
        lengths << columns.FieldByName(QStringLiteral("DATA_LENGTH")).AsString();
    }
    EXPECT_EQ(types, QStringList({"INTEGER", "DATETIMEEXTENDED", "DOUBLE", "INTEGER", "VARCHAR", "LONGCHAR", "CURRENCY", "DATETIME",
                                  "REAL", "BIT", "NUMERIC"}));
    // The results' own sizes, not the lengths declared with the wrapper around them.
    EXPECT_EQ(lengths[2], QStringLiteral("8"));
    EXPECT_EQ(lengths[4], QStringLiteral("40"));
    EXPECT_EQ(lengths[8], QStringLiteral("4"));
}

TEST(AccessKinds, CalculatedColumnsAreLaidOutAsAccessWritesThem)
{
    // The bytes of the definition and of a row, against the published layout (see above):
    // calculated columns are variable-length whatever their result type, fixed-size result types
    // declare 39 bytes and text results their own length plus the 23 bytes of the wrapper.
    using T = TJetColumnType;
    const QString file = KindsFile(QStringLiteral("layout.accdb"));
    TJetColumn decimal = Column("Ratio", T::Decimal, "[Id]/8");
    decimal.Precision = 18;
    decimal.Scale = 2;
    {
        TJetDatabase db(file, TJetFormat::Ace12);
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Calc"),
                                                  {Column("Id", T::LongInteger), Column("Twice", T::Double, "[Id]*2"),
                                                   Column("Odd", T::Boolean, "[Id] Mod 2 = 1"), Column("Label", T::Text, "\"L\"", 10), decimal},
                                                  {}});
        writer.AddRow({int64_t(1), 2.0, true, QStringLiteral("L"), TJetDecimal{true, 1234}});
        db.Close();
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Calculated columns came with Access 2010: the file says it is of that version (or later).
    EXPECT_GE(quint8(bytes[0x14]), 0x03);
    struct TDeclared {
        quint8 Flags, ExtraFlags;
        int Length;
    };
    std::vector<TDeclared> declared;
    for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + page);
        const int columns = p[45] | (p[46] << 8);
        const int realIndexes = p[51] | (p[52] << 8);
        if (p[0] == 0x02 && columns == 5 && std::memcmp(p + 63 + realIndexes * 12 + columns * 25, "\x04\x00I\x00", 4) == 0)
            for (int c = 0; c < columns; ++c) {
                const unsigned char *d = p + 63 + realIndexes * 12 + c * 25;
                declared.push_back({d[15], d[16], d[23] | (d[24] << 8)});
            }
    }
    ASSERT_EQ(declared.size(), 5u);
    EXPECT_EQ(declared[0].Flags & 0x01, 0x01) << "Id is fixed";
    for (int c = 1; c < 5; ++c) {
        EXPECT_EQ(declared[size_t(c)].Flags & 0x01, 0x00) << "column " << c << " is variable";
        EXPECT_EQ(declared[size_t(c)].ExtraFlags & 0xC0, 0xC0) << "column " << c << " is calculated";
    }
    EXPECT_EQ(declared[1].Length, 39);
    EXPECT_EQ(declared[2].Length, 39);
    EXPECT_EQ(declared[3].Length, 2 * 10 + 23);
    EXPECT_EQ(declared[4].Length, 39);

    // The decimal's own layout inside its wrapper: -12.34 is 14 (bytes that follow), scale 2,
    // sign 0x80, then 1234 as its high 32 bits and its low 64 bits, each little-endian.
    const QByteArray wanted = QByteArray::fromHex("0e000280" "00000000" "d204000000000000");
    QByteArray wrapped(16, '\0');
    wrapped += QByteArray::fromHex("10000000") + wanted + QByteArray(3, '\0');
    EXPECT_TRUE(bytes.contains(wrapped)) << "no wrapped Decimal result in the file";
    // The Yes/No result is a wrapped 0xFF byte.
    EXPECT_TRUE(bytes.contains(QByteArray(16, '\0') + QByteArray::fromHex("01000000ff000000")));
}

TEST(AccessKinds, CalculatedAndExtendedDateColumnsNeedAnAccdbFile)
{
    using T = TJetColumnType;
    for (const TJetColumn &column : {Column("Twice", T::Double, "[Id]*2"), Column("Stamp", T::DateTimeExtended)}) {
        SCOPED_TRACE(column.Name.toStdString());
        const QString file = KindsFile(QStringLiteral("old.mdb"));
        TJetDatabase db(file, TJetFormat::Jet4);
        try {
            db.CreateTable({QStringLiteral("T"), {Column("Id", T::LongInteger), column}, {}});
            ADD_FAILURE() << "a Jet 4 file took the column";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("need an .accdb file"))) << e.what();
        }
        db.Close();
    }
    // In an .accdb each makes the file one of the Access version that has it.
    const struct {
        TJetColumn Column;
        const char *Version;
    } cases[] = {{Column("Twice", T::Double, "[Id]*2"), "ACE14"}, {Column("Stamp", T::DateTimeExtended), "ACE17"}};
    for (const auto &c : cases) {
        const QString file = KindsFile(QStringLiteral("new.accdb"));
        {
            TJetDatabase db(file, TJetFormat::Ace12);
            db.CreateTable({QStringLiteral("T"), {Column("Id", T::LongInteger), c.Column}, {}});
            db.Close();
        }
        EXPECT_EQ(QString::fromLatin1(RunTool(QStringLiteral("mdb-ver"), {file})).trimmed(), QString::fromLatin1(c.Version));
    }
}

TEST(AccessKinds, ComplexColumnsArriveAsTheTextOfTheirValues)
{
    // Multi-valued columns as Access shows their values, attachments as their file names, a
    // version history as its newest text (by date, not by the order the versions were added);
    // rows without values are NULL, and the hidden tables are no user tables.
    using T = TJetColumnType;
    auto complex = [](const char *name, TJetComplexKind kind, T valueType = T::Text) {
        TJetColumn c = Column(name, T::Complex);
        c.ComplexKind = kind;
        c.ValueType = valueType;
        c.ValueSize = 20;
        c.Versions = QStringLiteral("Notes");
        return c;
    };
    auto values = [](std::initializer_list<TJetValue> list) {
        std::vector<std::vector<TJetValue>> entries;
        for (const TJetValue &v : list)
            entries.push_back({v});
        return JetComplexValue(std::move(entries));
    };
    auto file = [](const char *name) {
        return std::vector<TJetValue>{QByteArray("contents"), int64_t(0), QString::fromUtf8(name), TJetValue(), QStringLiteral("pdf"), TJetValue()};
    };
    auto version = [](const char *text, int year) {
        return std::vector<TJetValue>{QString::fromUtf8(text), QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC)};
    };
    const QString path = KindsFile(QStringLiteral("complex.accdb"));
    {
        TJetDatabase db(path, TJetFormat::Ace12);
        TJetTableWriter &writer = db.CreateTable(
            {QStringLiteral("Things"),
             {Column("Id", T::LongInteger), complex("Tags", TJetComplexKind::MultiValue), complex("Sizes", TJetComplexKind::MultiValue, T::LongInteger),
              complex("Files", TJetComplexKind::Attachment), Column("Notes", T::Memo), complex("NotesHistory", TJetComplexKind::VersionHistory)},
             {}});
        writer.AddRow({int64_t(1), values({QStringLiteral("Red"), QStringLiteral("Grün")}), values({int64_t(3), int64_t(-1)}),
                       JetComplexValue({file("report, final.pdf"), file("photo.jpg")}), QStringLiteral("third"),
                       JetComplexValue({version("second", 2021), version("third", 2023), version("first", 2019)})});
        writer.AddRow({int64_t(2), TJetValue(), values({}), TJetValue(), TJetValue(), TJetValue()});
        writer.AddRow({int64_t(3), values({QStringLiteral("Blue")}), values({int64_t(7)}), JetComplexValue({file("a.txt")}),
                       QStringLiteral("only"), JetComplexValue({version("only", 2020)})});
        db.Close();
    }

    TConnection connection;
    Connect(connection, path);
    TQuery query(&connection);
    const QStringList log = OpenCatchingLog(query, QStringLiteral("select * from [Things]"));
    for (int i : {1, 2, 3, 5})
        EXPECT_EQ(query.Fields()[i].DataType(), query.Fields()[4].DataType()) << "column " << i << " is described as text";
    const QList<QStringList> rows = RowsAsText(query);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList({"1", "Red, Grün", "3, -1", "report, final.pdf; photo.jpg", "third", "third"}));
    EXPECT_EQ(rows[1], QStringList({"2", "NULL", "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(rows[2], QStringList({"3", "Blue", "7", "a.txt", "only", "only"}));
    for (const char *line : {"Column Tags of table Things is multi-valued; each row's values are copied as one text, separated by \", \".",
                             "Column Files of table Things holds attachments; the file names are copied (separated by \"; \"), not the "
                             "files' contents.",
                             "Column NotesHistory of table Things is a version history; each row's newest text is copied."})
        EXPECT_EQ(log.filter(QString::fromUtf8(line)).size(), 1) << line << "\n" << log.join(QLatin1Char('\n')).toStdString();

    TMetaData tables(&connection);
    tables.MetaDataKind = QStringLiteral("Tables");
    tables.Open();
    QStringList names;
    for (; !tables.Eof(); tables.Next())
        if (tables.FieldByName(QStringLiteral("TABLE_TYPE")).AsString() == QLatin1String("TABLE"))
            names << tables.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    EXPECT_EQ(names, QStringList({"Things"}));
    TMetaData columns(&connection);
    columns.MetaDataKind = QStringLiteral("Columns");
    columns.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Things"));
    columns.Open();
    QStringList types;
    for (; !columns.Eof(); columns.Next())
        types << columns.FieldByName(QStringLiteral("DATA_TYPE")).AsString();
    EXPECT_EQ(types, QStringList({"INTEGER", "LONGCHAR", "LONGCHAR", "LONGCHAR", "LONGCHAR", "LONGCHAR"}));
}

TEST(AccessKinds, TheAttachmentColumnOfARealAccessFileIsFoundThroughItsCatalogue)
{
    // Access 2010 keeps its themes in MSysResources, whose "Data" is an attachment column: its
    // MSysComplexColumns row, hidden table and kind are those Access writes.
    const QString path = SamplesDir() + QStringLiteral("/empty-access2010.accdb");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no sample " << path.toStdString();
    TConnection connection;
    Connect(connection, path);
    TQuery query(&connection);
    const QStringList log = OpenCatchingLog(query, QStringLiteral("select [Data], [Name] from [MSysResources]"));
    EXPECT_EQ(log.filter(QStringLiteral("Column Data of table MSysResources holds attachments; the file names are copied")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(RowsAsText(query), QList<QStringList>());
}

TEST(AccessKinds, NamesKeepCharactersBeyondTheBasicPlane)
{
    // libmdb turns each half of such a character into "?"; the reader must not.
    const QString file = KindsFile(QStringLiteral("names.mdb"));
    const QString table = QStringLiteral("Tëst 😀 table");
    const QString column = QStringLiteral("Näme 🎉");
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetTableWriter &writer = db.CreateTable({table, {Column("Id", TJetColumnType::LongInteger), [&] {
                                                              TJetColumn c = Column("", TJetColumnType::Text, "", 20);
                                                              c.Name = column;
                                                              return c;
                                                          }()},
                                                  {}});
        writer.AddRow({int64_t(1), QStringLiteral("value 😀")});
        db.Close();
    }
    TConnection connection;
    Connect(connection, file);
    TMetaData tables(&connection);
    tables.MetaDataKind = QStringLiteral("Tables");
    tables.Open();
    QStringList names;
    for (; !tables.Eof(); tables.Next())
        names << tables.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    EXPECT_TRUE(names.contains(table)) << names.join(QLatin1Char('|')).toStdString();
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select * from [") + table + QLatin1Char(']'));
    query.Open();
    ASSERT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.Fields()[1].FieldName(), column);
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Fields()[1].AsString(), QStringLiteral("value 😀"));
}

TEST(AccessKinds, ColumnsOfKindsTheReaderDoesNotDecodeSayInTheLogWhatIsCopied)
{
    // A column written as one kind whose type code is then changed: to one no Access version
    // the reader knows (its bytes are read unchanged and described as binary, never as text),
    // and to a complex column (attachment, multi-valued, version history) that the file's
    // catalogue does not describe (an .mdb has none), whose link number is what is copied.
    struct TCase {
        const char *Name;
        TJetColumnType Written;
        int Size;
        TJetValue Value;
        unsigned char From, To;
        const char *Warning;
        TFieldType Type;
        QString Text;
        const char *CatalogueType;
    };
    const TCase cases[] = {
        {"Blob", TJetColumnType::Binary, 8, QByteArray("\x00\x01\xfe\xff", 4), 0x09, 0x15,
         "Column Blob of table Odd is of a kind Ferrymark cannot read (type 0x15); its bytes are copied unchanged into a binary column.",
         TFieldType::ftBlob, QStringLiteral("0001FEFF"), "LONGBINARY"},
        {"Tags", TJetColumnType::LongInteger, 0, int64_t(5), 0x04, 0x12,
         "Column Tags of table Odd is an attachment, multi-valued or version-history column whose values cannot be read (the "
         "file's MSysComplexColumns does not describe it); Ferrymark copies the number that links each row to its values, not the "
         "values.",
         TFieldType::ftWideMemo, QStringLiteral("5"), "LONGCHAR"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = KindsFile(QStringLiteral("odd.mdb"));
        {
            TJetDatabase db(file, TJetFormat::Jet4);
            TJetTableWriter &writer = db.CreateTable({QStringLiteral("Odd"), {Column("Id", TJetColumnType::LongInteger),
                                                                              Column(c.Name, c.Written, "", c.Size)}, {}});
            writer.AddRow({int64_t(1), c.Value});
            db.Close();
        }
        // The user table: its first column is named "Id" (UTF-16); the second is patched.
        const int patched = PatchDefinitions(file, [&](const TDefinitionPage &d) {
            unsigned char *descriptor = d.Page + 63 + d.RealIndexes * 12 + 25;
            if (d.Columns != 2 || std::memcmp(d.Page + d.Names, "\x04\x00I\x00", 4) != 0 || descriptor[0] != c.From)
                return false;
            descriptor[0] = c.To;
            return true;
        });
        ASSERT_EQ(patched, 1);

        TConnection connection;
        Connect(connection, file);
        TQuery query(&connection);
        const QStringList log = OpenCatchingLog(query, QStringLiteral("select * from [Odd]"));
        EXPECT_EQ(log.filter(QString::fromLatin1(c.Warning)).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(query.Eof());
        EXPECT_EQ(query.Fields()[1].DataType(), c.Type);
        const TValue &value = query.Fields()[1].Value();
        EXPECT_EQ(value.Kind() == TValueKind::Bytes ? QString::fromLatin1(value.RawBytes().toHex().toUpper()) : value.AsString(), c.Text);
        TMetaData columns(&connection);
        columns.MetaDataKind = QStringLiteral("Columns");
        columns.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Odd"));
        columns.Open();
        columns.Next();
        columns.Next();
        EXPECT_EQ(columns.FieldByName(QStringLiteral("DATA_TYPE")).AsString(), QString::fromLatin1(c.CatalogueType));
    }
}

TEST(AccessKinds, AnIndexNamingAColumnTheTableDoesNotHaveIsLeftOutWithAWarning)
{
    // A two-column primary key whose second column number names no column, as in files whose
    // columns were deleted and added again: libmdb drops that column, which would turn the key
    // into a key on Part alone and refuse rows the source holds.
    const QString file = KindsFile(QStringLiteral("lost-key.mdb"));
    {
        TJetDatabase db(file, TJetFormat::Jet4);
        TJetIndex key{QStringLiteral("PrimaryKey"), {{1, true}, {2, true}}, true, true};
        TJetTableWriter &writer = db.CreateTable({QStringLiteral("Keyed"),
                                                  {Column("Id", TJetColumnType::LongInteger), Column("Part", TJetColumnType::LongInteger),
                                                   Column("Step", TJetColumnType::LongInteger)},
                                                  {key}});
        writer.AddRow({int64_t(1), int64_t(7), int64_t(1)});
        writer.AddRow({int64_t(2), int64_t(7), int64_t(2)});
        db.Close();
    }
    const int patched = PatchDefinitions(file, [](const TDefinitionPage &d) {
        if (d.Columns != 3 || d.RealIndexes != 1 || std::memcmp(d.Page + d.Names, "\x04\x00I\x00", 4) != 0)
            return false;
        int at = d.Names;
        for (int c = 0; c < d.Columns; ++c)
            at += 2 + (d.Page[at] | (d.Page[at + 1] << 8));
        // The real index: 4 bytes, then ten column entries (number, order); the second is Step.
        d.Page[at + 4 + 3] = 0x30;
        d.Page[at + 4 + 4] = 0x00;
        return true;
    });
    ASSERT_EQ(patched, 1);

    TConnection connection;
    Connect(connection, file);
    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    for (const char *kind : {"IndexColumns", "SpecialColumns"}) {
        TMetaData meta(&connection);
        meta.MetaDataKind = QString::fromLatin1(kind);
        meta.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Keyed"));
        meta.Open();
        QStringList names;
        for (; !meta.Eof(); meta.Next())
            names << meta.FieldByName(QStringLiteral("COLUMN_NAME")).AsString();
        EXPECT_EQ(names, QStringList()) << kind;
    }
    TLog::GetLogger().RemoveAppender(&log);
    // Each catalogue read that leaves them out says so.
    EXPECT_EQ(log.Lines.filter(QStringLiteral("Table Keyed: the definitions of its indexes PrimaryKey name columns")).size(), 2)
        << log.GetText().toStdString();
}

TEST(AccessKinds, ColumnsInsertedAndDeletedKeepTheirValuesAndIndexes)
{
    // A table edited in Access: a column number left unused by a deleted column, and a Yes/No
    // column inserted between others after rows were written. The inserted column takes the
    // next free number; the rows written before it do not carry it (Access does not rewrite
    // them: it reads No there) and the later rows keep its bit in the null mask at its number,
    // not at its place in the list of columns. An index names its columns by number too.
    using T = TJetColumnType;
    auto numbered = [](TJetColumn c, int number, int64_t addedAfter = 0) {
        c.Number = number;
        c.AddedAfterRows = addedAfter;
        return c;
    };
    TJetColumn flag = numbered(Column("Flag", T::Boolean), 4, 2);
    flag.NotNull = true;
    struct TCase {
        const char *Name;
        TJetTableDef Table;
    };
    const TCase cases[] = {
        // Numbers 0-3 were there first; Flag, inserted second, is number 4.
        {"inserted", {QStringLiteral("Edited"),
                      {Column("Id", T::LongInteger), Column("Name", T::Text, "", 20), flag, numbered(Column("Count", T::LongInteger), 2),
                       numbered(Column("Amount", T::Currency), 3)},
                      {{QStringLiteral("ByCount"), {{3, true}}, false, false}}}},
        // Number 1 was deleted; the older rows have a null mask of two bytes, Flag's bit is in a third.
        {"deleted and inserted", {QStringLiteral("Edited"),
                                  {Column("Id", T::LongInteger), numbered(Column("Name", T::Text, "", 20), 2),
                                   numbered(Column("Flag", T::Boolean, ""), 16, 2), numbered(Column("Count", T::LongInteger), 3),
                                   numbered(Column("Amount", T::Currency), 4), numbered(Column("P5", T::Integer), 5),
                                   numbered(Column("P6", T::Integer), 6), numbered(Column("P7", T::Integer), 7),
                                   numbered(Column("P8", T::Integer), 8)},
                                  {{QStringLiteral("ByCount"), {{3, true}}, false, false}}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = KindsFile(QStringLiteral("edited.accdb"));
        const bool wide = c.Table.Columns.size() > 5;
        {
            TJetDatabase db(file, TJetFormat::Ace12);
            TJetTableWriter &writer = db.CreateTable(c.Table);
            for (int64_t id = 1; id <= 4; ++id) {
                std::vector<TJetValue> row{id, QStringLiteral("n%1").arg(id), id == 3, id * 10, TJetCurrency{id * 10000}};
                for (size_t extra = 5; extra < c.Table.Columns.size(); ++extra)
                    row.emplace_back(int64_t(extra));
                writer.AddRow(row);
            }
            db.Close();
        }
        TConnection connection;
        Connect(connection, file);
        const QList<QStringList> expected = {{"1", "n1", "False", "10", "1.0000"}, {"2", "n2", "False", "20", "2.0000"},
                                             {"3", "n3", "True", "30", "3.0000"}, {"4", "n4", "False", "40", "4.0000"}};
        for (const char *sql : {"select [Id], [Name], [Flag], [Count], [Amount] from [Edited]",
                                "select [Id], [Name], [Flag], [Count], [Amount] from [Edited] where [Id] > 0 order by [Id]"}) {
            SCOPED_TRACE(sql);
            TQuery query(&connection);
            query.SetSQL(QString::fromLatin1(sql));
            query.Open();
            EXPECT_EQ(RowsAsText(query), expected);
        }
        if (wide) {
            TQuery query(&connection);
            query.SetSQL(QStringLiteral("select [P5], [P8] from [Edited]"));
            query.Open();
            EXPECT_EQ(RowsAsText(query), QList<QStringList>(4, QStringList({"5", "8"})));
        }
        TMetaData index(&connection);
        index.MetaDataKind = QStringLiteral("IndexColumns");
        index.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("Edited"));
        index.Open();
        QStringList keyed;
        for (; !index.Eof(); index.Next())
            keyed << index.FieldByName(QStringLiteral("COLUMN_NAME")).AsString();
        EXPECT_EQ(keyed, QStringList({"Count"}));
    }
}

TEST(AccessKinds, ALargeNumberOfAnAccess2016FileArrivesAsItsValue)
{
    // Access 2016's 64-bit integer (type 0x13): the shared sample holds 42.
    const QString path = SamplesDir() + QStringLiteral("/bigint.accdb");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no sample " << path.toStdString();
    TConnection connection;
    Connect(connection, path);
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select [Numeric] from [Table]"));
    query.Open();
    EXPECT_EQ(query.Fields()[0].DataType(), TFieldType::ftLargeint);
    EXPECT_EQ(RowsAsText(query), QList<QStringList>({{"42"}}));
}
