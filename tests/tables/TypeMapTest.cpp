// Type conversion between the kinds and the simplification of default values.
#include "../catalogue/Printers.h"
#include "db/DBDictionary.h"
#include "db/oracle/OracleTableCreator.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "schema/DBFieldTypeMap.h"
#include "schema/TableInfoMapper.h"

#include <gtest/gtest.h>

namespace {

//! Sets "DefaultFieldType" for one scope.
class DefaultFieldTypeScope {
public:
    explicit DefaultFieldTypeScope(const QString &type) : saved_(TAppConfig::Instance().DefaultFieldType)
    {
        TAppConfig::Instance().DefaultFieldType = type;
    }
    ~DefaultFieldTypeScope() { TAppConfig::Instance().DefaultFieldType = saved_; }

private:
    QString saved_;
};

} // namespace

TEST(TypeMap, AccessTypesBecomeOracleTypes)
{
    TDBFieldTypeMap map;
    map.SetSourceDBType(QStringLiteral("Access"));
    map.SetDestDBType(QStringLiteral("Oracle"));
    const struct {
        const char *access;
        const char *oracle;
    } cases[] = {
        {"varchar(50)", "nvarchar2(50)"},   {"varchar(2000)", "nvarchar2(2000)"}, {"varchar(2001)", "nclob"},
        {"varchar(0)", "nvarchar2(255)"},   {"VARCHAR(50)", "nvarchar2(255)"},    {"varchar", "nvarchar2(255)"},
        {"longchar", "nclob"},              {"byte", "number"},                   {"integer", "number"},
        {"counter", "number"},              {"real", "number"},                   {"double", "number"},
        {"currency", "number"},             {"numeric(10,2)", "number(10,2)"},    {"numeric(,)", "number"},
        {"guid", "varchar2(255)"},          {"datetime", "date"},                 {"date", "date"},
        {"time", "date"},                   {"timestamp", "timestamp"},           {"bit", "number(1)"},
        {"longbinary", "blob"},             {"smallint", "number"},               {"mystery", "varchar2(255)"},
        {"mystery(30)", "varchar2(30)"},
        {"mystery(3000)", "clob"},          {"decimal(18,4)", "varchar2(255)"},   {"varchar(max)", "varchar2(255)"},
        // Oracle has no RAW without a length.
        {"binary", "raw(2000)"},
        // NUMBER takes a precision of 1 to 38: an Access Decimal left at precision 0 (or one
        // beyond 38) becomes a plain number.
        {"numeric(0,0)", "number"},         {"numeric(39,2)", "number"},          {"numeric(38,0)", "number(38,0)"},
        // Date/Time Extended keeps 100 ns: seven fraction digits.
        {"datetimeextended", "timestamp(7)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(map.ConvertType(QString::fromLatin1(c.access)), QString::fromLatin1(c.oracle)) << c.access;

    TNameValueList types;
    types.SetValue(QStringLiteral("A"), QStringLiteral("varchar(10)"));
    types.SetValue(QStringLiteral("B"), QStringLiteral("bit"));
    EXPECT_EQ(map.ConvertTypes(types).Lines(), QStringList({QStringLiteral("A=nvarchar2(10)"), QStringLiteral("B=number(1)")}));

    TDBFieldTypeMap unselected;
    EXPECT_EQ(unselected.ConvertType(QStringLiteral("varchar(10)")), QString());
}

TEST(TypeMap, SameKindOnlyRepairs)
{
    TDBFieldTypeMap map;
    map.SetSourceDBType(QStringLiteral("Oracle"));
    map.SetDestDBType(QStringLiteral("Oracle"));
    TNameValueList types;
    types.SetValue(QStringLiteral("N"), QStringLiteral("number(,)"));
    types.SetValue(QStringLiteral("M"), QStringLiteral("number(10,2)"));
    types.SetValue(QStringLiteral("S"), QStringLiteral("nvarchar2(40)"));
    EXPECT_EQ(map.ConvertTypes(types).Lines(),
              QStringList({QStringLiteral("N=number"), QStringLiteral("M=number(10,2)"), QStringLiteral("S=nvarchar2(40)")}));
}

TEST(TypeMap, FieldTypesOfResultsAndTheDefaultStringType)
{
    TDataFieldTypeMap map;
    EXPECT_EQ(map.GetFieldDBType(QStringLiteral("ftString")), QString());
    map.SetDBType(QStringLiteral("Oracle"));
    const struct {
        const char *fieldType;
        const char *oracle;
    } cases[] = {{"ftString", "varchar2(255)"}, {"ftWideString", "nvarchar2(255)"}, {"ftInteger", "number"}, {"ftLargeint", "number"},
                 {"ftBoolean", "number(1)"},    {"ftDateTime", "date"},              {"ftTimeStamp", "timestamp"}, {"ftMemo", "clob"},
                 {"ftBlob", "blob"},            {"ftGuid", "varchar2(255)"},         {"ftFloat", "number"}};
    for (const auto &c : cases)
        EXPECT_EQ(map.GetFieldDBType(QString::fromLatin1(c.fieldType)), QString::fromLatin1(c.oracle)) << c.fieldType;
    DefaultFieldTypeScope scope(QStringLiteral("nvarchar2(100)"));
    EXPECT_EQ(map.GetFieldDBType(QStringLiteral("ftString")), QStringLiteral("nvarchar2(100)"));
    EXPECT_EQ(map.GetFieldDBType(QStringLiteral("ftWideString")), QStringLiteral("nvarchar2(255)"));
}

TEST(TypeMap, DefaultValuesAreSimplified)
{
    const struct {
        const char *catalogue;
        const char *simple;
    } cases[] = {{"('abc')", "abc"},   {"(0)", "0"},       {"((0))", "0"},          {"Now()", ")"},
                 {"N'text'", "text"},  {"'it''s'", "it's"}, {"nextval('t_id_seq'::regclass)", ""},
                 {"'x'::text", "x"},   {"12", "12"},        {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(QString::fromLatin1(c.catalogue)), QString::fromLatin1(c.simple)) << c.catalogue;
}

namespace {

//! A catalogue that answers with one fixed description, for the mapper's own rules.
class TFixedDictionary : public TDBDictionary {
public:
    explicit TFixedDictionary(TTableInfo info) : info_(std::move(info)) {}
    std::unique_ptr<TTableInfo> GetTableInfo(const QString &, const QString &) override { return std::make_unique<TTableInfo>(info_); }
    QString GetConnectionDescription() const override { return {}; }
    QStringList GetSchemas() override { return {}; }
    QString GetCurrentSchema() override { return {}; }
    QStringList GetTables(const QString &) override { return {}; }
    QStringList GetViews(const QString &) override { return {}; }

private:
    TTableInfo info_;
};

} // namespace

TEST(TableInfoMapper, MapsNamesTypesDefaultsAndDropsIndexesOnLongColumns)
{
    TTableInfo source;
    source.TableName = QStringLiteral("Notes");
    source.FieldNames = {QStringLiteral("ID"), QStringLiteral("Body"), QStringLiteral("Title"), QStringLiteral("Seen")};
    source.FieldTypes.SetLines({QStringLiteral("ID=counter"), QStringLiteral("Body=longchar"), QStringLiteral("Title=varchar(80)"),
                                QStringLiteral("Seen=bit")});
    source.PrimaryKeys.SetLines({QStringLiteral("ID=-1"), QStringLiteral("Body=-1")});
    source.DefaultValues.SetLines({QStringLiteral("Title=('untitled')"), QStringLiteral("Seen=((0))"), QStringLiteral("Body=null")});
    source.Indexes.SetColumns(QStringLiteral("BodyKey"), {QStringLiteral("Body")});
    source.Indexes.SetColumns(QStringLiteral("TitleIdx"), {QStringLiteral("Title")});
    source.IndexTypes.SetLines({QStringLiteral("BodyKey=UNIQUE"), QStringLiteral("TitleIdx=NON_UNIQUE")});
    TFixedDictionary dictionary(source);

    TMemoryLogAppender log;
    TLog::GetLogger().AddAppender(&log);
    auto info = TTableInfoMapper(dictionary).Map(QStringLiteral("Access"), QString(), QStringLiteral("Notes"), QStringLiteral("Oracle"),
                                                 QStringLiteral("FERRYTEST"), QStringLiteral("NOTES"));
    TLog::GetLogger().RemoveAppender(&log);
    // Both the index and the key column left behind are named in the log.
    const QString lines = log.Lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("The index BodyKey of Notes is left out: Oracle cannot index the large-object column Body.")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("The column Body of Notes becomes nclob in Oracle, which cannot be part of a key"))) << lines.toStdString();
    EXPECT_EQ(info->Schema, QStringLiteral("FERRYTEST"));
    EXPECT_EQ(info->TableName, QStringLiteral("NOTES"));
    EXPECT_EQ(info->FieldTypes.Lines(), QStringList({QStringLiteral("ID=number"), QStringLiteral("Body=nclob"),
                                                     QStringLiteral("Title=nvarchar2(80)"), QStringLiteral("Seen=number(1)")}));
    // "null" is no default for a column that is not an integer type. Access defaults arrive as
    // Oracle expressions: the text as a literal, the parentheses around the whole gone.
    EXPECT_EQ(info->DefaultValues.Lines(), QStringList({QStringLiteral("Title='untitled'"), QStringLiteral("Seen=0")}));
    EXPECT_TRUE(info->DefaultExpressions.BoolValue(QStringLiteral("Title")));
    EXPECT_EQ(info->Indexes.Names(), QStringList{QStringLiteral("TitleIdx")});
    EXPECT_EQ(info->IndexTypes.Names(), QStringList{QStringLiteral("TitleIdx")});
    EXPECT_FALSE(info->PrimaryKeys.BoolValue(QStringLiteral("Body")));
    EXPECT_TRUE(info->PrimaryKeys.BoolValue(QStringLiteral("ID")));
}

TEST(TableInfoMapper, AccessDefaultExpressionsAreMappedOrLeftOut)
{
    TTableInfo source;
    source.TableName = QStringLiteral("Stamps");
    source.FieldNames = {QStringLiteral("Made"), QStringLiteral("Day"), QStringLiteral("Key"), QStringLiteral("Code"), QStringLiteral("Note"),
                         QStringLiteral("Count")};
    source.FieldTypes.SetLines({QStringLiteral("Made=datetime"), QStringLiteral("Day=datetime"), QStringLiteral("Key=guid"),
                                QStringLiteral("Code=varchar(10)"), QStringLiteral("Note=varchar(10)"), QStringLiteral("Count=integer")});
    source.DefaultValues.SetLines({QStringLiteral("Made=Now()"), QStringLiteral("Day==Date()"), QStringLiteral("Key=GenGUID()"),
                                   QStringLiteral("Code=Left(\"abc\",2)"), QStringLiteral("Note=Now()"), QStringLiteral("Count=((0))")});
    TFixedDictionary dictionary(source);
    auto info = TTableInfoMapper(dictionary).Map(QStringLiteral("Access"), QString(), QStringLiteral("Stamps"), QStringLiteral("Oracle"),
                                                 QStringLiteral("FERRYTEST"), QStringLiteral("STAMPS"));
    // Now() on a text column and any other expression have no counterpart: no default at all.
    // Date() has no time of day, so it is the day's start.
    EXPECT_EQ(info->DefaultValues.Lines(), QStringList({QStringLiteral("Made=SYSDATE"), QStringLiteral("Day=TRUNC(SYSDATE)"),
                                                        QStringLiteral("Key=SYS_GUID()"), QStringLiteral("Count=0")}));

    TOracleTableCreator creator;
    creator.SetTableInfo(info.get());
    creator.BuildSQL();
    EXPECT_TRUE(creator.CreateSQL.contains(QStringLiteral("\"Key\" varchar2(255) DEFAULT SYS_GUID() ,"))) << creator.CreateSQL.toStdString();
    EXPECT_FALSE(creator.CreateSQL.contains(QStringLiteral("')'")));
}
