// The session model: convert types, session files, the misc and row-selection options.
#include "MemorySession.h"

#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

//! Makes sessions of the four types with in-memory sides.
class TMemorySessionFactory : public TSessionObjectFactory {
public:
    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions &) override { return std::make_unique<TMemorySourceSet>(); }
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions &) override { return std::make_unique<TMemoryDestSet>(); }
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions &) override { return std::make_unique<TMemoryItemMap>(); }
    TSessionFileSetting GetSessionFileSetting(const QString &convertType) const override
    {
        if (convertType == QLatin1String("TableToTable"))
            return {QStringLiteral("TableSessions"), QStringLiteral("Import From Table Session(*.uld)|*.uld"), QStringLiteral("uld"), QStringLiteral("Load")};
        if (convertType == QLatin1String("QueryToTable"))
            return {QStringLiteral("QuerySessions"), QStringLiteral("Import From Query Session(*.ulq)|*.ulq"), QStringLiteral("ulq"), QStringLiteral("Load")};
        return {};
    }
    QString GetConvertTypeByExtension(const QString &extension) const override
    {
        if (extension == QLatin1String(".uld"))
            return QStringLiteral("TableToTable");
        if (extension == QLatin1String(".ulq"))
            return QStringLiteral("QueryToTable");
        return {};
    }
};

class SessionModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSessionObjectFactory::SetCurrent(&factory);
        TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("registry.ini"))));
    }
    void TearDown() override
    {
        TSessionObjectFactory::SetCurrent(nullptr);
        TSettingsStore::SetCurrent(nullptr);
    }
    QTemporaryDir dir;
    TMemorySessionFactory factory;
};

} // namespace

TEST(ConvertType, CreatedFromItsName)
{
    struct Case {
        const char *name, *source, *dest;
        bool oneToOne, manyToOne, manyToMany;
    } cases[] = {{"TableToTable", "Table", "Table", true, false, false},
                 {"QueryToTable", "Query", "Table", true, false, false},
                 {"TableSetToTable", "TableSet", "Table", false, true, false},
                 {"TableSetToTableSet", "TableSet", "TableSet", false, false, true}};
    for (const auto &c : cases) {
        auto type = TConvertTypeOptions::CreateByConvertType(QString::fromUtf8(c.name));
        EXPECT_EQ(type->SourceType, QString::fromUtf8(c.source));
        EXPECT_EQ(type->DestType, QString::fromUtf8(c.dest));
        EXPECT_EQ(type->IsOneToOne(), c.oneToOne) << c.name;
        EXPECT_EQ(type->IsManyToOne(), c.manyToOne) << c.name;
        EXPECT_EQ(type->IsManyToMany(), c.manyToMany) << c.name;
    }
    EXPECT_EQ(TDataConvertModel::SetItemsWord(QStringLiteral("TableSet")), QStringLiteral("tables"));
    EXPECT_EQ(TDataConvertModel::SetItemsWord(QStringLiteral("Table")), QStringLiteral("files"));
    EXPECT_EQ(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable"))->Describe(),
              QStringLiteral("ConvertType: TableToTable, SourceType: Table, DestType: Table, SourceStoreType: "));
}

TEST(ConvertType, SectionDetectedFromTheFile)
{
    QTemporaryDir dir;
    struct Case {
        const char *text, *section;
    } cases[] = {{"[Unload]\nA=1\n[LOAD]\nB=2\n", "Load"}, {"[unload]\n", "Unload"}, {"[Export]\n", "Export"}, {"[Other]\n", ""}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("s.uld"));
        WriteFile(path, c.text);
        EXPECT_EQ(TConvertTypeOptions::DetectSection(path), QString::fromUtf8(c.section)) << c.text;
    }
    const QString typed = dir.filePath(QStringLiteral("typed.uld"));
    WriteFile(typed, "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n");
    EXPECT_EQ(TConvertTypeOptions::CreateFromSessionFile(typed)->ConvertType, QStringLiteral("QueryToTable"));
    const QString untyped = dir.filePath(QStringLiteral("untyped.uld"));
    WriteFile(untyped, "[Load]\nConvertType=QueryToTable\n");
    EXPECT_EQ(TConvertTypeOptions::CreateFromSessionFile(untyped), nullptr);
}

TEST_F(SessionModel, SavedAndLoadedWithBackupAndRecentFiles)
{
    auto session = factory.NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    EXPECT_TRUE(session->IsEmpty());
    EXPECT_TRUE(session->IsModified());
    session->RowsSelectOptions->LoadRowsType = QStringLiteral("Part");
    session->RowsSelectOptions->SkipRows = 10;
    session->RowsSelectOptions->LoadRows = 5;
    session->MiscOptions->ErrorsToAllow = 7;
    session->MiscOptions->LogFile = QStringLiteral("/tmp/run.log");

    const QString path = dir.filePath(QStringLiteral("job.uld"));
    WriteFile(path, "old content\n");
    session->SaveToFile(path);
    EXPECT_FALSE(session->IsEmpty());
    EXPECT_FALSE(session->IsModified());

    QFile backup(path + QStringLiteral(".bak"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("old content\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("ConvertType")), QStringLiteral("TableToTable"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("ErrorsToAllow")), QStringLiteral("7"));

    auto loaded = factory.LoadSession(path);
    EXPECT_TRUE(loaded->IsEqual(*session));
    EXPECT_EQ(loaded->RowsSelectOptions->SkipRows, 10);
    EXPECT_EQ(loaded->MiscOptions->LogFile, QStringLiteral("/tmp/run.log"));
    EXPECT_EQ(loaded->FileExt, QStringLiteral("uld"));
    EXPECT_EQ(loaded->MruList.Items().first(), path);

    session->MiscOptions->ErrorsToAllow = 8;
    EXPECT_TRUE(session->IsModified());
}

TEST_F(SessionModel, DefaultsWhenKeysAreMissing)
{
    const QString path = dir.filePath(QStringLiteral("bare.ulq"));
    WriteFile(path, "[Load]\nLoadRows=abc\n");
    auto session = factory.LoadSession(path);
    EXPECT_EQ(session->ConvertTypeOptions->ConvertType, QStringLiteral("QueryToTable")) << "typed by its extension";
    EXPECT_EQ(session->MiscOptions->ErrorsToAllow, 50);
    EXPECT_EQ(session->RowsSelectOptions->LoadRows, 0);
    EXPECT_TRUE(session->RowsSelectOptions->LoadRowsType.isEmpty());
}

TEST_F(SessionModel, SessionsOfOtherTypesAreNotEqual)
{
    auto table = factory.NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    auto query = factory.NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("QueryToTable")));
    auto table2 = factory.NewSession(TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTable")));
    EXPECT_FALSE(table->IsEqual(*query));
    EXPECT_TRUE(table->IsEqual(*table2));
    table2->RowsSelectOptions->LoadRowsType = QStringLiteral("All");
    EXPECT_FALSE(table->IsEqual(*table2));
}
