// Design properties of tables and columns (Required, AllowZeroLength, DefaultValue,
// ValidationRule, ValidationText, Description), kept in the LvProp block of a table's catalog
// row: read from real Access files, written by mkaccess in the layout a real Jet 4 file uses,
// and read back through the "Columns" and "TableProperties" catalogues.
#include "TestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

void Connect(TConnection &connection, const QString &file)
{
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Connect();
}

//! "COLUMN: NULLABLE;ALLOW_ZERO_LENGTH;DEFAULT_VALUE;REMARKS;VALIDATION_RULE;VALIDATION_TEXT" per column.
QStringList ColumnProperties(TConnection &connection, const QString &table)
{
    TMetaData meta(&connection);
    meta.MetaDataKind = QStringLiteral("Columns");
    meta.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    meta.Open();
    QStringList rows;
    for (; !meta.Eof(); meta.Next()) {
        QStringList parts;
        for (const char *column : {"NULLABLE", "ALLOW_ZERO_LENGTH", "DEFAULT_VALUE", "REMARKS", "VALIDATION_RULE", "VALIDATION_TEXT"}) {
            const TField &field = meta.FieldByName(QString::fromLatin1(column));
            parts << (field.IsNull() ? QStringLiteral("-") : field.AsString());
        }
        rows << meta.FieldByName(QStringLiteral("COLUMN_NAME")).AsString() + QStringLiteral(": ") + parts.join(QLatin1Char(';'));
    }
    return rows;
}

//! "DESCRIPTION;VALIDATION_RULE;VALIDATION_TEXT" of a table.
QString TableProperties(TConnection &connection, const QString &table)
{
    TMetaData meta(&connection);
    meta.MetaDataKind = QStringLiteral("TableProperties");
    meta.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    meta.Open();
    if (meta.Eof())
        return QStringLiteral("(no table)");
    QStringList parts;
    for (const char *column : {"DESCRIPTION", "VALIDATION_RULE", "VALIDATION_TEXT"}) {
        const TField &field = meta.FieldByName(QString::fromLatin1(column));
        parts << (field.IsNull() ? QStringLiteral("-") : field.AsString());
    }
    return parts.join(QLatin1Char(';'));
}

//! One property entry of an LvProp block: its flag byte (1 marks a data definition property),
//! its type and its value's bytes.
struct TEntry {
    int Flag = -1;
    int Type = -1;
    QByteArray Value;
};

//! The entries of a Jet 4 LvProp block ("MR2", UTF-16 names), by object ("" for the table) and
//! property name. Read here byte by byte from the publicly described layout, independent of
//! libmdb and of our writer: a names chunk (type 0x80), then value chunks (type 0 or 1) each
//! holding the object's name and entries of length, flag, type, name index, value length, value.
std::map<QString, std::map<QString, TEntry>> ParseProperties(const QByteArray &block)
{
    std::map<QString, std::map<QString, TEntry>> objects;
    auto u16 = [&](qsizetype at) { return int(uchar(block[at])) | int(uchar(block[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return qsizetype(u16(at)) | qsizetype(u16(at + 2)) << 16; };
    EXPECT_EQ(block.left(3), QByteArray("MR2"));
    QStringList names;
    qsizetype at = 4;
    while (at + 6 <= block.size()) {
        const qsizetype length = u32(at);
        const int type = u16(at + 4);
        const qsizetype end = at + length;
        if (length < 6 || end > block.size())
            break;
        if (type == 0x80) {
            for (qsizetype p = at + 6; p + 2 <= end;) {
                const int size = u16(p);
                names << QString::fromUtf16(reinterpret_cast<const char16_t *>(block.constData() + p + 2), size / 2);
                p += 2 + size;
            }
        } else {
            const qsizetype nameLength = u32(at + 6);
            const int nameSize = u16(at + 10);
            const QString object = QString::fromUtf16(reinterpret_cast<const char16_t *>(block.constData() + at + 12), nameSize / 2);
            for (qsizetype p = at + 6 + nameLength; p + 8 <= end;) {
                const int size = u16(p);
                TEntry entry{uchar(block[p + 2]), uchar(block[p + 3]), block.mid(p + 8, u16(p + 6))};
                const int index = u16(p + 4);
                if (size < 8 || index >= names.size())
                    break;
                objects[object][names[index]] = entry;
                p += size;
            }
        }
        at = end;
    }
    return objects;
}

//! The LvProp block of a table's catalog row, as mdb-export prints it in hexadecimal.
QByteArray PropertyBlock(const QString &file, const QString &table)
{
    int exit = -1;
    const QStringList lines = QString::fromUtf8(RunTool(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-Q"),
                                                                                        QStringLiteral("-d"), QStringLiteral("|"), file,
                                                                                        QStringLiteral("MSysObjects")},
                                                        &exit))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(exit, 0);
    const QStringList head = lines.value(0).split(QLatin1Char('|'));
    const qsizetype name = head.indexOf(QStringLiteral("Name"));
    const qsizetype props = head.indexOf(QStringLiteral("LvProp"));
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() == head.size() && f[name] == table)
            return QByteArray::fromHex(f[props].toLatin1());
    }
    ADD_FAILURE() << "no catalog row for " << table.toStdString();
    return {};
}

} // namespace

TEST(AccessDesignProperties, RealFilesGiveTheirDescriptionsRulesAndRequiredColumns)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection northwind;
    Connect(northwind, SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    EXPECT_EQ(TableProperties(northwind, QStringLiteral("Shippers")), QStringLiteral("Shippers' names and phone numbers.;-;-"));
    const QStringList shippers = ColumnProperties(northwind, QStringLiteral("Shippers"));
    EXPECT_TRUE(shippers.contains(QStringLiteral("CompanyName: 0;0;-;Name of shipping company.;-;-"))) << shippers.join(QLatin1Char('\n')).toStdString();
    const QStringList details = ColumnProperties(northwind, QStringLiteral("Order Details"));
    EXPECT_TRUE(details.contains(QStringLiteral("Quantity: 0;-;1;-;>0;Quantity must be greater than 0"))) << details.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Discount: 0;-;0;-;Between 0 And 1;You must enter a value with a percent sign.")))
        << details.join(QLatin1Char('\n')).toStdString();

    TConnection jet4;
    Connect(jet4, SamplesDir() + QStringLiteral("/testV2003.mdb"));
    EXPECT_TRUE(ColumnProperties(jet4, QStringLiteral("Table1")).contains(QStringLiteral("A: 1;0;-;-;-;-")));
    EXPECT_TRUE(ColumnProperties(jet4, QStringLiteral("Table2")).contains(QStringLiteral("column1: 1;1;-;-;-;-")));
    EXPECT_TRUE(ColumnProperties(jet4, QStringLiteral("Table4")).contains(QStringLiteral("data: 1;-;GenGUID();-;-;-")));
    EXPECT_EQ(TableProperties(jet4, QStringLiteral("Table1")), QStringLiteral("-;-;-"));
}

TEST(AccessDesignProperties, MkaccessWritesThemAsARealJet4FileKeepsThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("design.mdb"));
    int exit = -1;
    RunTool(QStringLiteral(FERRYMARK_MKACCESS),
            {file, QStringLiteral("--table"), QStringLiteral("Parts"), QStringLiteral("--rows"), QStringLiteral("0"), QStringLiteral("--columns"),
             QStringLiteral("Id:long:pk,Name:text(40):notnull,Code:text(8),Price:currency,Added:datetime"),
             QStringLiteral("--table-property"), QStringLiteral("Description=Parts we sell, by the shop's \"own\" name"),
             QStringLiteral("--table-property"), QStringLiteral("ValidationRule=[Price]>=0 Or [Code] Is Null"),
             QStringLiteral("--table-property"), QStringLiteral("ValidationText=No price below 0"),
             QStringLiteral("--column-property"), QStringLiteral("Name:Description=What the customer's invoice says"),
             QStringLiteral("--column-property"), QStringLiteral("Name:AllowZeroLength=no"),
             QStringLiteral("--column-property"), QStringLiteral("Code:DefaultValue=\"A-1\""),
             QStringLiteral("--column-property"), QStringLiteral("Price:DefaultValue=2*3.5"),
             QStringLiteral("--column-property"), QStringLiteral("Price:ValidationRule=Between 0 And 1000"),
             QStringLiteral("--column-property"), QStringLiteral("Price:ValidationText=0 to 1000"),
             QStringLiteral("--column-property"), QStringLiteral("Added:DefaultValue=Now()")},
            &exit);
    ASSERT_EQ(exit, 0);
    TConnection connection;
    Connect(connection, file);
    EXPECT_EQ(TableProperties(connection, QStringLiteral("Parts")),
              QStringLiteral("Parts we sell, by the shop's \"own\" name;[Price]>=0 Or [Code] Is Null;No price below 0"));
    EXPECT_EQ(ColumnProperties(connection, QStringLiteral("Parts")),
              QStringList({QStringLiteral("Id: 0;-;-;-;-;-"), QStringLiteral("Name: 0;0;-;What the customer's invoice says;-;-"),
                           QStringLiteral("Code: 1;1;\"A-1\";-;-;-"), QStringLiteral("Price: 1;-;2*3.5;-;Between 0 And 1000;0 to 1000"),
                           QStringLiteral("Added: 1;-;Now();-;-;-")}));

    // The layout beside a real Jet 4 file: testV2003.mdb keeps the DefaultValue "0" of column C
    // as a Memo (type 0x0C) marked as a data definition property (flag 1), and its Required
    // flags as Booleans (type 0x01) with that flag too; Northwind (Jet 3) keeps a table's
    // Description in the table's own chunk, the one named "".
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    const auto real = ParseProperties(PropertyBlock(SamplesDir() + QStringLiteral("/testV2003.mdb"), QStringLiteral("Table1")));
    const auto ours = ParseProperties(PropertyBlock(file, QStringLiteral("Parts")));
    ASSERT_TRUE(real.count(QStringLiteral("C")) && real.at(QStringLiteral("C")).count(QStringLiteral("DefaultValue")));
    const TEntry &realDefault = real.at(QStringLiteral("C")).at(QStringLiteral("DefaultValue"));
    EXPECT_EQ(realDefault.Flag, 1);
    EXPECT_EQ(realDefault.Type, 0x0C);
    EXPECT_EQ(realDefault.Value, QByteArray("0\0", 2));
    for (const auto &[object, name] : std::vector<std::pair<QString, QString>>{{QStringLiteral("Code"), QStringLiteral("DefaultValue")},
                                                                               {QStringLiteral("Price"), QStringLiteral("ValidationRule")},
                                                                               {QStringLiteral("Price"), QStringLiteral("ValidationText")},
                                                                               {QStringLiteral("Name"), QStringLiteral("Description")},
                                                                               {QString(), QStringLiteral("Description")},
                                                                               {QString(), QStringLiteral("ValidationRule")}}) {
        SCOPED_TRACE((object + QLatin1Char('.') + name).toStdString());
        ASSERT_TRUE(ours.count(object) && ours.at(object).count(name));
        EXPECT_EQ(ours.at(object).at(name).Flag, realDefault.Flag);
        EXPECT_EQ(ours.at(object).at(name).Type, realDefault.Type);
    }
    const TEntry &zeroLength = ours.at(QStringLiteral("Name")).at(QStringLiteral("AllowZeroLength"));
    EXPECT_EQ(zeroLength.Type, real.at(QStringLiteral("A")).at(QStringLiteral("AllowZeroLength")).Type);
    EXPECT_EQ(zeroLength.Flag, real.at(QStringLiteral("A")).at(QStringLiteral("AllowZeroLength")).Flag);
    EXPECT_EQ(zeroLength.Value, QByteArray(1, '\0'));
    const TEntry &required = ours.at(QStringLiteral("Name")).at(QStringLiteral("Required"));
    EXPECT_EQ(required.Type, real.at(QStringLiteral("A")).at(QStringLiteral("Required")).Type);
    EXPECT_EQ(required.Flag, real.at(QStringLiteral("A")).at(QStringLiteral("Required")).Flag);
    EXPECT_EQ(required.Value, QByteArray(1, '\1'));
}
