// Every table of every sample file read through the Access provider, checked value by value
// against mdb-export and mdb-count of the same file.
//
// Normalisation applied before comparing (what mdb-export prints differently, not wrongly):
//  - booleans: ours "True"/"False", mdb-export 1/0;
//  - Single and Double: mdb-export prints fewer digits than it takes to read the value back;
//    ours must print the same text when formatted with "%.<n>g" for some n in 6..17;
//  - binary and OLE values: both hexadecimal, compared without regard to case;
//  - GUIDs: compared without regard to case.
// Known defects of mdb-export, named where a value meets them:
//  - dates before 1900 and after 9999-12-31 23:59:59 come out with day "00" (its date
//    conversion only handles 1900..9999); ours must then be a valid date;
//  - memo values are cut at its bind size (200,000 bytes); ours must start with its text;
//  - empty text and empty binary values come out as NULL (its row binding has no way to tell
//    them apart);
//  - characters outside the Basic Multilingual Plane come out as "??" (it converts from UCS-2,
//    not UTF-16);
//  - binary (not OLE) values are cut at their first zero byte;
//  - with "-b hex" replication ids come out as the hex digits of their text, and that text
//    lacks the dash before the last group ({8-4-4-4-12} is written {8-4-4-16});
//  - Large Number (Access 2016) values come out as NULL;
//  - attachment and multi-valued columns come out as their link numbers.
#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Separators no value of the samples holds (one of them has every control character).
const QByteArray kFieldSep("\x1f<F>\x1f");
const QByteArray kRowSep("\x1e<R>\x1e");
const QByteArray kNull("\x02<N>\x02");

struct Difference {
    bool defect = false;
    QString note;
};

// True when ours, printed like mdb-export would at some precision, gives its text.
bool SameFloat(double ours, const QString &theirs)
{
    for (int digits = 6; digits <= 17; ++digits) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, ours);
        if (theirs == QLatin1String(buffer))
            return true;
    }
    return false;
}

// Empty when the values agree; otherwise a note saying why they differ and whether it is a
// known defect of the export.
QString WithoutSurrogates(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        result += c.isSurrogate() ? QLatin1Char('?') : c;
    return result;
}

Difference Compare(const TField &field, const QString &theirs, bool theirsNull)
{
    const TValueKind kind = field.Value().Kind();
    if (theirsNull && !field.IsNull() && ((kind == TValueKind::Text && field.Value().RawText().isEmpty())
                                          || (kind == TValueKind::Bytes && field.Value().RawBytes().isEmpty())))
        return {true, QStringLiteral("mdb-export writes empty values as NULL")};
    if (theirsNull && !field.IsNull() && field.DataType() == TFieldType::ftLargeint && kind == TValueKind::Integer)
        return {true, QStringLiteral("mdb-export writes Large Number (Access 2016) values as NULL")};
    // An attachment or multi-valued column holds a link number per row: mdb-export writes it, we
    // copy what it links to (checked against the hidden table in the engine's samples test).
    static const QRegularExpression link(QStringLiteral("^[0-9]+$"));
    if ((field.DataType() == TFieldType::ftWideMemo || field.DataType() == TFieldType::ftMemo) && !theirsNull
        && link.match(theirs).hasMatch() && (field.IsNull() || field.AsString() != theirs))
        return {true, QStringLiteral("mdb-export writes the link number of an attachment or multi-valued column")};
    if (field.IsNull() || theirsNull) {
        if (field.IsNull() && theirsNull)
            return {};
        return {false, QStringLiteral("null mismatch: ours %1, theirs %2")
                           .arg(field.IsNull() ? QStringLiteral("NULL") : field.AsString(),
                                theirsNull ? QStringLiteral("NULL") : theirs)};
    }
    const TValue &v = field.Value();
    const QString ours = field.AsString();
    switch (v.Kind()) {
    case TValueKind::Boolean:
        if ((v.RawInt() ? QStringLiteral("1") : QStringLiteral("0")) == theirs)
            return {};
        break;
    case TValueKind::Float:
    case TValueKind::Single:
        if (SameFloat(v.RawFloat(), theirs))
            return {};
        break;
    case TValueKind::Bytes:
        if (ours.compare(theirs, Qt::CaseInsensitive) == 0)
            return {};
        if (theirs.size() % 2 == 0 && ours.startsWith(theirs, Qt::CaseInsensitive) && ours.mid(theirs.size(), 2) == QLatin1String("00"))
            return {true, QStringLiteral("mdb-export cuts binary values at the first zero byte")};
        break;
    case TValueKind::Guid:
        if (ours.compare(theirs, Qt::CaseInsensitive) == 0)
            return {};
        if (QString(ours).remove(QLatin1Char('-')).compare(QString::fromLatin1(QByteArray::fromHex(theirs.toLatin1())).remove(QLatin1Char('-')),
                                                            Qt::CaseInsensitive) == 0)
            return {true, QStringLiteral("mdb-export writes replication ids as the hex of their text, "
                                         "without the dash before the last group")};
        break;
    case TValueKind::DateTime:
        if (ours == theirs)
            return {};
        if (theirs.mid(8, 2) == QLatin1String("00") && field.AsDateTime().isValid()
            && (v.RawStamp().Year < 1900 || v.RawStamp().Year > 9999 || theirs.startsWith(QLatin1String("1900-01-00"))))
            return {true, QStringLiteral("mdb-export cannot print dates outside 1900..9999")};
        break;
    case TValueKind::Text:
        if (ours == theirs)
            return {};
        if (theirs.toUtf8().size() >= 199000 && ours.startsWith(theirs))
            return {true, QStringLiteral("mdb-export cuts memo values at 200,000 bytes")};
        if (WithoutSurrogates(ours) == theirs)
            return {true, QStringLiteral("mdb-export writes characters beyond the BMP as ??")};
        break;
    default:
        if (ours == theirs)
            return {};
        break;
    }
    return {false, QStringLiteral("ours \"%1\", theirs \"%2\"").arg(ours.left(200), theirs.left(200))};
}

QList<QByteArray> Split(const QByteArray &text, const QByteArray &separator)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0) {
            parts << text.mid(from);
            return parts;
        }
        parts << text.mid(from, at - from);
        from = at + separator.size();
    }
}

QStringList TablesOf(const QString &file)
{
    const QString out = QString::fromUtf8(RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}));
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void CrossCheckTable(TConnection &connection, const QString &file, const QString &table, int &defects)
{
    SCOPED_TRACE((QFileInfo(file).fileName() + QStringLiteral(" / ") + table).toStdString());
    int exitCode = -1;
    const qint64 expectedRows = QString::fromUtf8(RunTool(QStringLiteral("mdb-count"), {file, table}, &exitCode)).trimmed().toLongLong();
    ASSERT_EQ(exitCode, 0);
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    const QByteArray exported = RunTool(QStringLiteral("mdb-export"),
                                        {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-b"), QStringLiteral("hex"),
                                         QStringLiteral("-D"), format, QStringLiteral("-T"), format, QStringLiteral("-d"),
                                         QString::fromLatin1(kFieldSep), QStringLiteral("-R"), QString::fromLatin1(kRowSep),
                                         QStringLiteral("-0"), QString::fromLatin1(kNull), file, table},
                                        &exitCode);
    ASSERT_EQ(exitCode, 0);
    QList<QByteArray> rows = Split(exported, kRowSep);
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.pop_back();

    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select * from [%1]").arg(table));
    query.Open();
    EXPECT_EQ(query.RecordCount(), expectedRows);
    qint64 row = 0;
    for (; !query.Eof(); query.Next(), ++row) {
        if (row >= rows.size()) {
            ADD_FAILURE() << "more rows than mdb-export gives";
            break;
        }
        const QList<QByteArray> values = Split(rows[row], kFieldSep);
        ASSERT_EQ(values.size(), query.FieldCount()) << "row " << row;
        for (int c = 0; c < query.FieldCount(); ++c) {
            const QByteArray &raw = values[c];
            const bool theirsNull = raw == kNull;
            const Difference d = Compare(query.Fields()[c], QString::fromUtf8(raw), theirsNull);
            if (d.note.isEmpty())
                continue;
            if (d.defect) {
                if (++defects > 20)
                    continue;
                std::printf("known mdb-export defect at %s row %lld column %s: %s\n", table.toUtf8().constData(),
                            static_cast<long long>(row), query.Fields()[c].FieldName().toUtf8().constData(),
                            d.note.toUtf8().constData());
                continue;
            }
            ADD_FAILURE() << "row " << row << " column " << query.Fields()[c].FieldName().toStdString() << ": "
                          << d.note.toStdString();
        }
    }
    EXPECT_EQ(row, qint64(rows.size()));
    EXPECT_EQ(row, expectedRows);
}

} // namespace

namespace {

void CrossCheckFiles(const QStringList &files, int minimumTables)
{
    int tables = 0;
    int defects = 0;
    for (const QString &file : files) {
        // Files protected by a password open only with it: the protected-file reader's tests read them.
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-"))) {
            std::printf("skipped %s: needs a password\n", name.toUtf8().constData());
            continue;
        }
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = file;
        connection.Password = SamplePassword(file);
        ASSERT_NO_THROW(connection.Connect()) << file.toStdString();
        for (const QString &table : TablesOf(file)) {
            CrossCheckTable(connection, file, table, defects);
            ++tables;
        }
    }
    EXPECT_GE(tables, minimumTables);
    std::printf("%d tables checked, %d values at known mdb-export defects\n", tables, defects);
}

} // namespace

TEST(AccessRead, EveryTableOfEverySampleMatchesMdbExport)
{
    QStringList files = SampleFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    // mdb-export cannot decrypt an encrypted .accdb; AccessPassword checks their rows.
    files.removeIf([](const QString &file) { return !SamplePassword(file).isEmpty() && file.endsWith(QLatin1String(".accdb")); });
    CrossCheckFiles(files, 20);
}

TEST(AccessRead, TablesOfOurOwnWriterMatchMdbExport)
{
    // Every type the writer knows, generated values with NULLs, long memo and OLE values and
    // extreme numbers; a decimal column with a scale; both file formats.
    const QString dir = QString::fromLocal8Bit(qgetenv("FERRYMARK_BINARY_DIR")) + QStringLiteral("/data-access-fixtures");
    QDir().mkpath(dir);
    QStringList files;
    for (const char *name : {"writer-jet4.mdb", "writer-ace12.accdb"}) {
        const QString file = dir + QLatin1Char('/') + QString::fromLatin1(name);
        int exitCode = -1;
        RunTool(QStringLiteral(FERRYMARK_MKACCESS),
                {file, QStringLiteral("--sample-table"), QStringLiteral("Sample"), QStringLiteral("--rows"), QStringLiteral("400"),
                 QStringLiteral("--table"), QStringLiteral("Described"), QStringLiteral("--columns"),
                 QStringLiteral("Id:autonumber:pk,Name:text(40):notnull,Price:currency,Amount:decimal(12,3),Ratio:single,Stamp:datetime")},
                &exitCode);
        ASSERT_EQ(exitCode, 0) << name;
        files << file;
    }
    CrossCheckFiles(files, 4);

    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = files[0];
    connection.Connect();
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select Amount from Described"));
    query.Open();
    EXPECT_EQ(query.Fields()[0].Precision(), 12);
    EXPECT_EQ(query.Fields()[0].Scale(), 3);
}
