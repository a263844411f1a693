// Session files: what each kind writes, byte for byte; what is read back from older and
// hand-made files; the factories' choices; saving under a typed name.
#include "SessionSupport.h"

#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "session/DestBatchDBOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/DestTableOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "session/OptionText.h"
#include "session/QuerySourceOptions.h"
#include "session/SessionSaver.h"
#include "session/SourceItemsOptions.h"
#include "session/SourceQueryOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

//! A session of each kind with every part of its file filled in.
std::unique_ptr<TConvertSession> GoldenSession(TSessionWorld &world, const QString &kind)
{
    auto session = world.NewSession(kind);
    session->RowsSelectOptions->LoadRowsType = QStringLiteral("All");
    session->MiscOptions->ErrorsToAllow = 10;
    session->MiscOptions->LogFile = QStringLiteral("/var/log/ferrymark/golden.log");
    if (kind == QLatin1String("TableSetToTableSet")) {
        auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
        dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("North"), QStringLiteral("South Side")};
        set.SelectItem(0);
        auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*session->DestSetOptions).ContainOptions);
        container.BatchOptions->LoadType = QStringLiteral("Replace");
        auto &map = dynamic_cast<TNToNItemMapOptions &>(*session->ItemMapOptions);
        map.Items = {{true, QStringLiteral("North"), QStringLiteral("G_DEST")}, {false, QStringLiteral("South Side"), QStringLiteral("To Be Created")}};
        dynamic_cast<TTableItemMapDestColumnOptions &>(*map.DestColumnOptions)
            .FieldsMaps.SetValue(QStringLiteral("North"), QStringLiteral("-1;Id;Id;;0|0;Name;;;0|-1;Price;Price;;0|-1;Made;Made;auto detect;0"));
        return session;
    }
    if (kind == QLatin1String("TableSetToTable")) {
        auto &set = dynamic_cast<TNItemSourceSetOptions &>(*session->SourceSetOptions);
        dynamic_cast<TSchemaChoiceOptions &>(*set.Choice).ItemsOptions->Items = {QStringLiteral("North"), QStringLiteral("South Side")};
        set.SelectItem(0);
    } else if (kind == QLatin1String("QueryToTable")) {
        dynamic_cast<TQuerySourceOptions &>(*session->SourceSetOptions->SourceOptions)
            .SetSql(QStringLiteral("select [Id], [Name], [Price], [Made] from [North]\r\nwhere [Id] > 2"));
    } else {
        TableSource(*session).SetTable(QStringLiteral("North"));
    }
    TTableDestOptions &dest = TableDest(*session);
    dest.SetTable(QStringLiteral("G_DEST"));
    if (kind == QLatin1String("TableToTable")) {
        dest.SetLoadType(QStringLiteral("Upsert"));
        dest.TableOptions->UpdateKey = QStringLiteral("Id");
    }
    MapSameNames(*session, {QStringLiteral("Id"), QStringLiteral("Price"), QStringLiteral("Made")});
    dest.NullIfs.SetValue(QStringLiteral("Price"), QStringLiteral("n/a"));
    return session;
}

class SessionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = FreshFolder(QStringLiteral("session-files"));
        world = std::make_unique<TSessionWorld>(MakeAccessFile(folder, {{QStringLiteral("North"), 5, 1}, {QStringLiteral("South Side"), 5, 6}}));
        Recreate(world->Oracle(), QStringLiteral("G_DEST"), DestColumns(true));
    }
    QString folder;
    std::unique_ptr<TSessionWorld> world;
};

//! A wizard part as the window layer registers one: created by name, then told its types.
class TNItemSourceSetUIPackage : public TObject, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &setType) override { Types = {type, setType}; }
    QStringList Types;
};

} // namespace

TEST_F(SessionFiles, EachKindWritesItsGoldenFileAndReadsItBack)
{
    const struct {
        const char *kind, *file, *mruKey;
    } kinds[] = {{"TableToTable", "golden.uld", "TableSessions"},
                 {"QueryToTable", "golden.ulq", "QuerySessions"},
                 {"TableSetToTable", "golden.uls", "SimilarTablesSessions"},
                 {"TableSetToTableSet", "golden.ula", "AllSessions"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        auto session = GoldenSession(*world, QString::fromLatin1(k.kind));
        const QString path = folder + QLatin1Char('/') + QLatin1String(k.file);
        session->SaveToFile(path);
        const QByteArray written = FileBytes(path);
        const QString golden = QStringLiteral(SESSION_GOLDEN_DIR "/") + QLatin1String(k.file);
        if (qEnvironmentVariableIsSet("FERRYMARK_WRITE_GOLDEN"))
            WriteFile(golden, written);
        EXPECT_EQ(written.toStdString(), FileBytes(golden).toStdString());

        auto loaded = world->Factory->LoadSession(path);
        EXPECT_EQ(loaded->ConvertTypeOptions->ConvertType, QLatin1String(k.kind));
        EXPECT_TRUE(loaded->IsEqual(*session));
        EXPECT_FALSE(loaded->IsModified());
        EXPECT_EQ(TSettingsStore::Current().ReadString(QStringLiteral("Software\\Ombrelle\\Ferrymark\\") + QLatin1String(k.mruKey),
                                                       QStringLiteral("File0")),
                  path);

        // Sections a batch file creator added stay as they are, and the file stays private.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("[SourceDB]\nDatabase=/data/north.mdb\n[TargetDB]\nUserName=FERRYTEST\nPassword=0A1B2C\n");
        file.close();
        const QByteArray first = FileBytes(path);
        loaded->SaveToFile(path);
        EXPECT_EQ(FileBytes(path + QStringLiteral(".bak")), first) << "the previous file is the backup";
        EXPECT_EQ(FileBytes(path).toStdString(), first.toStdString()) << "an unchanged session rewrites the same bytes";
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        EXPECT_EQ(QFile::permissions(path + QStringLiteral(".bak")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
}

TEST_F(SessionFiles, KeysOfAnEarlierSaveStay)
{
    auto session = GoldenSession(*world, QStringLiteral("TableToTable"));
    const QString path = folder + QStringLiteral("/modes.uld");
    session->SaveToFile(path);
    TableDest(*session).SetLoadType(QStringLiteral("Append"));
    session->SaveToFile(path);
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("LoadType")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("UpdateKey")), QStringLiteral("Id")) << "written by the Upsert save";
    auto loaded = world->Factory->LoadSession(path);
    EXPECT_EQ(TableDest(*loaded).GetLoadType(), QStringLiteral("Append"));
}

TEST_F(SessionFiles, HandMadeAndOlderFilesLoad)
{
    struct Case {
        const char *name, *file, *text;
        std::function<void(TConvertSession &)> check;
    } cases[] = {
        {"a .uls without SourceType is typed by its extension", "similar.uls",
         "[Load]\r\nConvertType=TableSetToTable\r\nDestType=Table\r\nSelectedItems=North,\"South Side\"\r\nDestTable=G_DEST\r\nLoadType=1\r\n",
         [](TConvertSession &s) {
             EXPECT_EQ(s.ConvertTypeOptions->ConvertType, QStringLiteral("TableSetToTable"));
             EXPECT_EQ(s.ItemCount(), 2);
             EXPECT_EQ(TableDest(s).GetLoadType(), QStringLiteral("Replace"));
             EXPECT_EQ(TableSource(s).OriginColumnNames.size(), 4) << "the first table was read";
         }},
        {"a UTF-8 file with a byte order mark and the older keys", "older.uld",
         "\xEF\xBB\xBF[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSchema=\nTable=North\nFields=Id,NUMBER,|Made,DATE,\nSaveToSql=1\nSaveToSqlFile=/tmp/out.sql\nColumns=1|4\n",
         [](TConvertSession &s) {
             EXPECT_EQ(TableSource(s).GetTable(), QStringLiteral("North"));
             EXPECT_EQ(TableDest(s).GetTable(), QStringLiteral("North")) << "\"Table\" serves both sides";
             EXPECT_EQ(TableDest(s).FieldNames, QStringList({QStringLiteral("Id"), QStringLiteral("Made")}));
             EXPECT_EQ(TableDest(s).GetSaveTo(), QStringLiteral("SQL File"));
             EXPECT_EQ(TableSource(s).ColumnIndexes, QStringList({QStringLiteral("0"), QStringLiteral("3")}));
         }},
        {"\"#\" between the pieces of every map text", "hash.ula",
         "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nTables=North,\"South Side\"\nLoadType=0\n"
         "TableMaps=-1#North#G_DEST|0#South Side#To Be Created\nFieldsMaps=North=-1#Id#Id#|-1#Made#Made#yyyy-mm-dd#0\n",
         [](TConvertSession &s) {
             auto &map = dynamic_cast<TNToNItemMapOptions &>(*s.ItemMapOptions);
             ASSERT_EQ(map.Items.size(), 2u);
             EXPECT_EQ(map.Items[1], (TItemMapItem{false, QStringLiteral("South Side"), QStringLiteral("To Be Created")}));
             EXPECT_EQ(s.ItemCount(), 1);
             auto &fields = dynamic_cast<TTableItemMapDestColumnOptions &>(*map.DestColumnOptions);
             EXPECT_EQ(fields.FieldsMaps.Value(QStringLiteral("North")), QStringLiteral("-1;Id;Id;|-1;Made;Made;yyyy-mm-dd;0"));
             auto &container = dynamic_cast<TSchemaContainOptions &>(*dynamic_cast<TNItemDestSetOptions &>(*s.DestSetOptions).ContainOptions);
             EXPECT_EQ(container.BatchOptions->LoadType, QStringLiteral("Replace")) << "the old numbering of the text key";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        WriteFile(path, c.text);
        auto session = world->Factory->LoadSession(path);
        c.check(*session);
    }
}

TEST(SessionOptions, ValuesReadAsTheyWereMeant)
{
    InitSessionProcess();
    const QString path = FreshFolder(QStringLiteral("session-values")) + QStringLiteral("/values.ini");
    const QString section = QStringLiteral("Load");
    // A query of 300,000 characters on one line, and one typed with bare line feeds and a comment.
    TSourceQueryOptions query;
    query.Sql = QStringLiteral("select * from [T] where [Name] <> '") + QString(300000 - 40, QLatin1Char('x')) + QStringLiteral("'");
    query.SaveToFile(path, section);
    TSourceQueryOptions read;
    read.LoadFromFile(path, section);
    EXPECT_EQ(read.Sql.size(), query.Sql.size());
    EXPECT_EQ(read.Sql, query.Sql);
    query.Sql = QStringLiteral("select [Id] -- the key only\nfrom [T]\rwhere 1=1");
    query.SaveToFile(path, section);
    EXPECT_EQ(TIniFile(path).ReadString(section, QStringLiteral("Sql")), QStringLiteral("select [Id] -- the key only{<br>}from [T]{<br>}where 1=1"));
    read.LoadFromFile(path, section);
    EXPECT_EQ(read.Sql, QStringLiteral("select [Id] -- the key only\r\nfrom [T]\r\nwhere 1=1"));

    // Destination fields: "#" as separator, three pieces set the NULL text, a short entry fails.
    TIniFile ini(path);
    ini.WriteString(section, QStringLiteral("DestFields"), QStringLiteral("Id#NUMBER#-1|Made#DATE#yyyy-mm-dd#none"));
    TTableDestOptions dest;
    dest.LoadFromFile(path, section);
    EXPECT_EQ(dest.FieldNames, QStringList({QStringLiteral("Id"), QStringLiteral("Made")}));
    EXPECT_EQ(dest.GetFieldNullIf(0), QStringLiteral("-1"));
    EXPECT_EQ(dest.GetFieldFormat(0), QString());
    EXPECT_EQ(dest.GetFieldFormat(1), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(dest.GetFieldNullIf(1), QStringLiteral("none"));
    ini.WriteString(section, QStringLiteral("DestFields"), QStringLiteral("Id;NUMBER|Made;DATE;;"));
    try {
        dest.LoadFromFile(path, section);
        ADD_FAILURE() << "a field entry of two pieces loads";
    } catch (const std::exception &e) {
        EXPECT_EQ(ErrorMessage(e), QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
    }

    // Column positions: 1-based in the file; a piece that is no number is a missing column.
    ini.WriteString(section, QStringLiteral("Columns"), QStringLiteral("1|2|5|x"));
    TTableSourceOptions source;
    source.LoadFromFile(path, section);
    EXPECT_EQ(source.ColumnIndexes, QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("-1")}));
    source.ColumnIndexes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("4")};
    source.SaveToFile(path, section);
    EXPECT_EQ(TIniFile(path).ReadString(section, QStringLiteral("Columns")), QStringLiteral("1|2|5"));

    // Items of a set: the older "Tables", else the selected entries of a table map.
    TSourceItemsOptions items;
    ini.Reload();
    ini.WriteString(section, QStringLiteral("Tables"), QStringLiteral("A,B"));
    items.LoadFromFile(path, section);
    EXPECT_EQ(items.Items, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    ini.DeleteKey(section, QStringLiteral("Tables"));
    ini.WriteString(section, QStringLiteral("TableMaps"), QStringLiteral("True#A#X|false#B#Y"));
    items.LoadFromFile(path, section);
    EXPECT_EQ(items.Items, QStringList({QStringLiteral("A")}));
    ini.WriteString(section, QStringLiteral("TableMaps"), QStringLiteral("yes;A;X"));
    EXPECT_THROW(items.LoadFromFile(path, section), Error);

    // The text form of the write modes: a table key is a number, the batch key a word (or the
    // old 0 and 1); a number the batch key never had is refused instead of becoming Append.
    const struct {
        const char *stored, *table, *batch;
    } modes[] = {{"0", "Append", "Replace"}, {"1", "Replace", "Append"}, {"3", "Upsert", nullptr}, {"4", "Struct Only", nullptr}};
    for (const auto &m : modes) {
        ini.WriteString(section, QStringLiteral("LoadType"), QString::fromLatin1(m.stored));
        TDestTableOptions table;
        table.LoadFromFile(path, section);
        EXPECT_EQ(table.LoadType, QLatin1String(m.table)) << m.stored;
        TDestBatchDBOptions batch;
        if (!m.batch) {
            EXPECT_THROW(batch.LoadFromFile(path, section), Error) << m.stored;
            continue;
        }
        batch.LoadFromFile(path, section);
        EXPECT_EQ(batch.LoadType, QLatin1String(m.batch)) << m.stored;
    }
    TDestTableOptions blank;
    blank.SaveToFile(path, section);
    EXPECT_EQ(blank.LoadType, QStringLiteral("Replace")) << "an empty mode is saved as Replace";
    EXPECT_EQ(TIniFile(path).ReadString(section, QStringLiteral("LoadType")), QStringLiteral("1"));
}

TEST(SessionOptions, MapPiecesKeepEveryCharacter)
{
    // A name as a map piece and back: the separators are escaped, everything else stays, and a
    // "`" that starts no escape (none can: Access names never hold one) reads as it stands.
    const struct {
        const char *name, *piece;
    } cases[] = {
        {"Orders", "Orders"},
        {"Ord;ers|2024", "Ord`3Bers`7C2024"},
        {"A=B", "A`3DB"},
        {"Tab\tLine\nEnd", "Tab`09Line`0AEnd"},
        {"Back`tick", "Back`60tick"},
        {"Order# 1, \"net\"", "Order# 1, \"net\""},
        {"Grüße;", "Grüße`3B"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(EscapeMapPiece(name), QString::fromUtf8(c.piece)) << c.name;
        EXPECT_EQ(UnescapeMapPiece(EscapeMapPiece(name)), name) << c.name;
    }
    EXPECT_EQ(UnescapeMapPiece(QStringLiteral("x`zz`4")), QStringLiteral("x`zz`4"));

    // A table map with such names, and one written before names were escaped, read alike.
    InitSessionProcess();
    const QString path = FreshFolder(QStringLiteral("session-pieces")) + QStringLiteral("/pieces.ini");
    const QString section = QStringLiteral("Load");
    TIniFile(path).WriteString(section, QStringLiteral("TableMaps"), QStringLiteral("-1;Ord`3Bers`7C2024;KEPT`3BT|-1;Order# 1;To Be Created"));
    TSourceItemsOptions items;
    items.LoadFromFile(path, section);
    EXPECT_EQ(items.Items, QStringList({QStringLiteral("Ord;ers|2024"), QStringLiteral("Order# 1")}));
}

TEST(SessionFactory, ChoosesClassesByKindAndName)
{
    InitSessionProcess();
    TDBToDBSessionObjectFactory factory;
    EXPECT_TRUE(factory.IsSessionFile(QStringLiteral("/tmp/X.uld")));
    EXPECT_FALSE(factory.IsSessionFile(QStringLiteral("/tmp/X.ULD")));
    EXPECT_EQ(factory.GetConvertTypeByExtension(QStringLiteral(".ula")), QStringLiteral("TableSetToTableSet"));
    EXPECT_EQ(factory.GetSessionFileSetting(QStringLiteral("TableSetToTable")).FileFilter,
              QStringLiteral("Similar Tables To 1 Table Import Session(*.uls)|*.uls"));

    EXPECT_EQ(factory.WizardDlgClass(QStringLiteral("Table"), QStringLiteral("Summary")), QStringLiteral("PreviewSummaryDlg"));
    EXPECT_EQ(factory.WizardDlgClass(QStringLiteral("TableSet"), QStringLiteral("Summary")), QStringLiteral("SimpleSummaryDlg"));
    EXPECT_EQ(factory.WizardDlgClass(QStringLiteral("TableSet"), QStringLiteral("Convert")), QStringLiteral("OutputAllDlg"));
    const auto messageOf = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const std::exception &e) {
            return ErrorMessage(e);
        }
        return QString();
    };
    // Wizard classes come from the window layer; a run without it has none.
    EXPECT_EQ(messageOf([&] { factory.NewWizardDlg(QStringLiteral("Table"), QStringLiteral("Summary")); }),
              QStringLiteral("Can not find class type: UPreviewSummaryDlg.TPreviewSummaryDlg"));
    EXPECT_EQ(messageOf([&] { factory.NewWizardDlg(QStringLiteral("Query"), QStringLiteral("Dest")); }), QStringLiteral("Error ItemType/DlgType: Query/Dest"));
    EXPECT_EQ(messageOf([&] { factory.GetSourceTypeClass(QStringLiteral("Table"), QStringLiteral("SourceOptions")); }), QString());
    EXPECT_EQ(messageOf([&] { factory.GetSourceTypeClass(QStringLiteral("Txt"), QStringLiteral("SourceOptions")); }),
              QStringLiteral("TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: Txt/SourceOptions"));
    EXPECT_EQ(messageOf([&] { factory.GetDestTypeClass(QStringLiteral("Table"), QStringLiteral("Nothing")); }),
              QStringLiteral("TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: Table/Nothing"));
    const auto odd = TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableToTableSet"));
    EXPECT_EQ(messageOf([&] { factory.NewSourceSetOptions(*odd); }),
              QStringLiteral("TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: ConvertType: TableToTableSet, SourceType: Table, "
                             "DestType: TableSet, SourceStoreType: "));
    EXPECT_EQ(messageOf([&] { factory.ExcuteControllerClass(*odd); }),
              QStringLiteral("TConvertSessionObjectFactory.NewExcuteController Error ConvertTypeOptions: ConvertType: TableToTableSet, SourceType: Table, "
                             "DestType: TableSet, SourceStoreType: "));
    EXPECT_EQ(factory.ItemMapControllerClass(*odd), QString());
    EXPECT_EQ(factory.NewItemMapController(*odd), nullptr);

    TRttiUtil::RegisterType(QStringLiteral("UNItemSourceSetUIPackage.TNItemSourceSetUIPackage"),
                            [] { return std::unique_ptr<TObject>(new TNItemSourceSetUIPackage()); });
    const auto similar = TConvertTypeOptions::CreateByConvertType(QStringLiteral("TableSetToTable"));
    const std::unique_ptr<TObject> part = factory.NewSourceAreaUIPackage(*similar);
    ASSERT_NE(dynamic_cast<TNItemSourceSetUIPackage *>(part.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TNItemSourceSetUIPackage &>(*part).Types, QStringList({QStringLiteral("Table"), QStringLiteral("SetTypeNTo1")}));
    EXPECT_EQ(messageOf([&] { factory.NewItemMapDestColumnOptions(QStringLiteral("Table")); }),
              QStringLiteral("TDBToDBSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Table"));
}

TEST(SessionSave, TypedNamesAreCompletedAndCreated)
{
    InitSessionProcess();
    // The documents folder of the tests' own home.
    const QString documents = FreshFolder(QStringLiteral("session-documents"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    QDir().mkpath(config);
    WriteFile(config + QStringLiteral("/user-dirs.dirs"), ("XDG_DOCUMENTS_DIR=\"" + documents + "\"\n").toUtf8());
    // The tests share one settings folder: later tests (and runs they start) must find the
    // documents folder where it was, so the redirection goes with this test, failed or not.
    struct RemoveOnExit {
        QString Path;
        ~RemoveOnExit() { QFile::remove(Path); }
    } userDirs{config + QStringLiteral("/user-dirs.dirs")};

    QString name = QStringLiteral("two words");
    QString message;
    ASSERT_TRUE(CheckSessionFileName(name, QStringLiteral("uld"), message)) << message.toStdString();
    EXPECT_EQ(name, documents + QStringLiteral("/Ferrymark/two_words.uld"));
    EXPECT_EQ(FileBytes(name), QByteArray("\n"));

    name = QStringLiteral("   ");
    EXPECT_FALSE(CheckSessionFileName(name, QStringLiteral("uld"), message));
    EXPECT_EQ(message, QStringLiteral("Please choose/enter Sessoin file."));
    name = documents + QStringLiteral("/missing/folder/a");
    EXPECT_FALSE(CheckSessionFileName(name, QStringLiteral("ulq"), message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Can not create Session file \"") + documents + QStringLiteral("/missing/folder/a.ulq\": ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(", please select another file.")));
}

TEST_F(SessionFiles, SavingAsksOnlyForChangedSessions)
{
    auto session = GoldenSession(*world, QStringLiteral("TableToTable"));
    TSessionSaver saver(*session);
    QStringList asked;
    const auto confirm = [&](const QString &text) {
        asked << text;
        return true;
    };
    EXPECT_TRUE(saver.AskSaveIfChanged(confirm)) << "a new session is a changed one";
    const QString path = folder + QStringLiteral("/saved.uld");
    EXPECT_TRUE(saver.SaveSessionAs([&](TSessionSaveRequest &request) {
        EXPECT_EQ(request.Caption, QStringLiteral("Save Session"));
        EXPECT_EQ(request.DefaultExt, QStringLiteral("uld"));
        EXPECT_TRUE(request.Text.startsWith(QStringLiteral("Save Session (From : DB: "))) << request.Text.toStdString();
        EXPECT_FALSE(request.Text.contains(QLatin1Char('\r')));
        request.FileName = path;
        return true;
    }));
    asked.clear();
    auto loaded = world->Factory->LoadSession(path);
    EXPECT_FALSE(TSessionSaver(*loaded).AskSaveIfChanged(confirm));
    EXPECT_TRUE(asked.isEmpty()) << "a session just loaded is not asked about";
    TableDest(*loaded).SetLoadType(QStringLiteral("Append"));
    EXPECT_TRUE(TSessionSaver(*loaded).AskSaveIfChanged(confirm));
    EXPECT_EQ(asked.value(0), QStringLiteral("Save changed session now?\r\n") + path);
}
