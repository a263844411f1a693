// INI files, the settings store, text utilities and the class registry.
#include "platform/AppConfig.h"
#include "platform/CronTable.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/RttiUtil.h"
#include "platform/SettingsStore.h"
#include "platform/BoolText.h"
#include "platform/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, KeepsTheFileLayoutAndMatchesWithoutCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    WriteAll(path, "; comment\r\n[Load]\r\nSourceType=Table\r\nOther=1\r\n\r\n[Keep]\r\nA = x \r\n");

    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("LOAD"), QStringLiteral("sourcetype")), QStringLiteral("Table"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("keep"), QStringLiteral("a")), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("load"), QStringLiteral("SOURCETYPE"), QStringLiteral("Query"));
    ini.WriteString(QStringLiteral("Load"), QStringLiteral("NewKey"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("1"));

    // Replaced where it stood, appended at the end of its section, the rest untouched, CRLF kept.
    EXPECT_EQ(ReadAll(path), QStringLiteral("; comment\r\n[Load]\r\nSOURCETYPE=Query\r\nOther=1\r\nNewKey=v\r\n\r\n"
                                            "[Keep]\r\nA = x \r\n\r\n[Fresh]\r\nK=1\r\n"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("load")), (QStringList{QStringLiteral("SOURCETYPE"), QStringLiteral("Other"), QStringLiteral("NewKey")}));
}

TEST(IniFile, AUtf16FileWithAByteOrderMarkIsReadAndWrittenAsUtf16)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.uld"));
    const QString text = QStringLiteral("[Load]\r\nDestTable=Bestellungen \u00c4\u00d6\r\nLoadType=3\r\n");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low);
            bytes.append(bigEndian ? low : high);
        }
        WriteAll(path, bytes);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("DestTable")), QStringLiteral("Bestellungen \u00c4\u00d6"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Load"), QStringLiteral("LoadType"), 0), 3);
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("LoadType"), QStringLiteral("1"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(bytes).replace(bigEndian ? QByteArray("\0003", 2) : QByteArray("3\000", 2), bigEndian ? QByteArray("\0001", 2) : QByteArray("1\000", 2)))
            << "written back in its own encoding";
    }
}

TEST(IniFile, ReadsVeryLongValuesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.ini"));
    const QString sql = QStringLiteral("select ") + QString(307200, QLatin1Char('x'));
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("Load"), QStringLiteral("Sql"), sql);
    }
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("Load"), QStringLiteral("Sql")), sql);
}

TEST(IniFile, BooleansAndIntegersWithDefaults)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("b.ini")));
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("On"), true);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Bad"), QStringLiteral("abc"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("On")), QStringLiteral("1"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("On"), false));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Bad"), 50), 50);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Missing"), 7), 7);
}

TEST(SettingsStore, KeepsKeyPathsAsWrittenAndIsPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ombrelle/registry.ini"));
    TFileSettingsStore store(path);
    const QString key = QStringLiteral("Software\\Ombrelle\\AccessList\\C://data//a.mdb");
    store.WriteString(key, QStringLiteral("Database"), QStringLiteral("C:\\data\\a.mdb"));
    store.WriteInteger(QStringLiteral("Software\\Ombrelle\\AccessList\\D://b.mdb"), QStringLiteral("Port"), 5);

    TFileSettingsStore again(path);
    EXPECT_EQ(again.ReadString(key.toUpper(), QStringLiteral("database")), QStringLiteral("C:\\data\\a.mdb"));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Software\\Ombrelle\\AccessList\\D://b.mdb"), QStringLiteral("Port"), 0), 5);
    EXPECT_EQ(again.SubKeys(QStringLiteral("Software\\Ombrelle\\AccessList")),
              (QStringList{QStringLiteral("C://data//a.mdb"), QStringLiteral("D://b.mdb")}));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());

    again.DeleteKey(QStringLiteral("Software\\Ombrelle\\AccessList"));
    EXPECT_TRUE(again.SubKeys(QStringLiteral("Software\\Ombrelle\\AccessList")).isEmpty());
}

TEST(SettingsStore, ReadingAMissingUserSettingCreatesItEmpty)
{
    QTemporaryDir dir;
    TSettingsStore::SetCurrent(std::make_unique<TFileSettingsStore>(dir.filePath(QStringLiteral("r.ini"))));
    const QString key = QStringLiteral("Software\\Ombrelle\\Ferrymark");
    EXPECT_EQ(ReadUserSetting(key, QStringLiteral("NotShowLaunch")), QString());
    EXPECT_TRUE(TSettingsStore::Current().ValueExists(key, QStringLiteral("NotShowLaunch")));
    WriteUserSetting(key, QStringLiteral("NotShowLaunch"), QStringLiteral("-1"));
    EXPECT_EQ(ReadUserSetting(key, QStringLiteral("NotShowLaunch")), QStringLiteral("-1"));
    TSettingsStore::SetCurrent(nullptr);
}

TEST(TextUtil, Cases)
{
    struct Case {
        const char *text, *sep, *left, *right;
    } cases[] = {{"TableSetToTable", "To", "TableSet", "Table"}, {"abc", "x", "", ""}, {"a=b=c", "=", "a", "b=c"}};
    for (const auto &c : cases) {
        EXPECT_EQ(LeftOf(QString::fromUtf8(c.text), QString::fromUtf8(c.sep)), QString::fromUtf8(c.left)) << c.text;
        EXPECT_EQ(RightOf(QString::fromUtf8(c.text), QString::fromUtf8(c.sep)), QString::fromUtf8(c.right)) << c.text;
    }
    const char *kinds[][3] = {{"My", "Mysql", "MySQL"}, {"Ora", "Oracle", "Oracle"}, {"PG", "Postgres", "PostgreSQL"},
                              {"Sql", "MsSql", "SQL Server"}, {"Mdb", "Access", "Access"}, {"Sqlite", "Sqlite", "SQLite"}};
    for (const auto &k : kinds) {
        EXPECT_EQ(NormalizeDBType(QString::fromUtf8(k[0])), QString::fromUtf8(k[1]));
        EXPECT_EQ(DBTypeDisplayName(NormalizeDBType(QString::fromUtf8(k[0]))), QString::fromUtf8(k[2]));
    }
}

TEST(TextUtil, BooleanTextHasOneReading)
{
    // The one rule behind session files, settings, INI files, value conversion and the writers;
    // only a value bound for a Yes/No column may also be a yes/no word.
    const struct {
        const char *text;
        int expected;  // 1 true, 0 false, -1 not a boolean text
        int yesNo;     // the same with the yes/no words
    } cases[] = {{"-1", 1, 1},     {"1", 1, 1},     {"2", 1, 1},      {" 0.5 ", 1, 1}, {"True", 1, 1},  {"TRUE", 1, 1},
                 {"yes", -1, 1},   {" Yes ", -1, 1}, {"0", 0, 0},     {"0.0", 0, 0},   {"-0", 0, 0},    {"false", 0, 0},
                 {"No", -1, 0},    {"", -1, -1},    {"   ", -1, -1},  {"y", -1, -1},   {"on", -1, -1},  {"maybe", -1, -1},
                 {"1x", -1, -1}};
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        for (const auto &[words, expected] : {std::pair{TBoolWords::TrueFalse, c.expected}, std::pair{TBoolWords::TrueFalseYesNo, c.yesNo}}) {
            const std::optional<bool> b = ReadBoolText(text, words);
            EXPECT_EQ(b.has_value(), expected >= 0) << c.text;
            if (b)
                EXPECT_EQ(*b, expected == 1) << c.text;
        }
        EXPECT_EQ(TextToBool(text, true), c.expected != 0) << c.text;
        EXPECT_EQ(TextToBool(text, false), c.expected == 1) << c.text;
    }
    EXPECT_EQ(BoolToText(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("0"));
}

TEST(Paths, SafeFileNamesStayInTheirFolderAndAreNeverHidden)
{
    const std::pair<const char *, const char *> cases[] = {
        {"orders_bad.csv", "orders_bad.csv"},        {"../x/t_bad.csv", "___x_t_bad.csv"}, {".hidden", "_hidden"},
        {"..", "__"},                                {"", "_"},                            {"a/b\\c:d*e?.csv", "a_b_c_d_e_.csv"},
        {"Bestellungen \u00c4.csv", "Bestellungen \u00c4.csv"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
}

TEST(Paths, AppDataFolderIsCreatedOrFailsWithItsName)
{
    const QString folder = AppDataFolder(QStringLiteral("Ferrymark"));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Ferrymark/")));
    EXPECT_TRUE(QDir(folder).exists());

    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    WriteAll(blocker, "x");
    qputenv("XDG_DATA_HOME", blocker.toUtf8());
    try {
        AppDataFolder(QStringLiteral("Ferrymark"));
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create \""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("/Ferrymark\""))) << e.Message().toStdString();
    }
    qunsetenv("XDG_DATA_HOME");
}

TEST(Paths, SettingsAndLogsFollowTheBaseDirectoriesAndLeaveNothingBehind)
{
    // Each base directory variable in a folder of its own, as a user's session would have them.
    QTemporaryDir dir;
    const QByteArray saved[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_STATE_HOME")};
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")).toUtf8());

    EXPECT_EQ(AppConfigFolder(QStringLiteral("Ferrymark")), dir.filePath(QStringLiteral("config/Ferrymark/")));
    EXPECT_EQ(AppStateFolder(QStringLiteral("Ferrymark")), dir.filePath(QStringLiteral("state/Ferrymark/")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("state/Ferrymark"))).exists());

    // config.ini and the error log of an earlier version, in the data folder, are moved whole.
    QDir().mkpath(dir.filePath(QStringLiteral("data/Ferrymark")));
    QDir().mkpath(dir.filePath(QStringLiteral("data/") + ExecutableAppName()));
    WriteAll(dir.filePath(QStringLiteral("data/Ferrymark/config.ini")), "[DBImport]\nMaxNameLength=128\n");
    WriteAll(dir.filePath(QStringLiteral("data/") + ExecutableAppName() + QStringLiteral("/exception.log")), "an old error\n");
    EXPECT_EQ(TAppConfig::DefaultFileName(), dir.filePath(QStringLiteral("config/Ferrymark/config.ini")));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("config/Ferrymark/config.ini"))), QStringLiteral("[DBImport]\nMaxNameLength=128\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Ferrymark/config.ini"))));
    EXPECT_EQ(ExceptionLogFile(), dir.filePath(QStringLiteral("state/Ferrymark/exception.log")));
    EXPECT_EQ(ReadAll(ExceptionLogFile()), QStringLiteral("an old error\n"));

    // A file already in its new place wins over one an older version wrote again since.
    WriteAll(dir.filePath(QStringLiteral("data/Ferrymark/config.ini")), "[DBImport]\nMaxNameLength=30\n");
    EXPECT_EQ(ReadAll(TAppConfig::DefaultFileName()), QStringLiteral("[DBImport]\nMaxNameLength=128\n"));

    // A relative XDG_STATE_HOME does not count: the default under the home folder applies.
    qputenv("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(AppStateFolder(QStringLiteral("Ferrymark")), QDir::homePath() + QStringLiteral("/.local/state/Ferrymark/"));

    const char *names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], saved[i]);
}

namespace {
class TSampleHelper : public TObject {};
class TOtherBase : public TObject {
public:
    virtual void Work() {}
};
} // namespace

TEST(ClassRegistry, CreatesByQualifiedNameAndChecksTheClass)
{
    TRttiUtil::RegisterType<TSampleHelper>(QStringLiteral("USampleHelper"));
    EXPECT_EQ(TRttiUtil::QualifiedName(QStringLiteral("Oracle"), QStringLiteral("DBHelper")), QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
    auto object = TRttiUtil::CreateInstance(QStringLiteral("USampleHelper.TSampleHelper"));
    EXPECT_EQ(object->ClassName(), QStringLiteral("TSampleHelper"));

    const QString missing = TRttiUtil::QualifiedName(NormalizeDBType(QStringLiteral("Sql")), QStringLiteral("DBHelper"));
    try {
        TRttiUtil::CreateInstance(missing);
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not find class type: UMsSqlDBHelper.TMsSqlDBHelper"));
    }
    try {
        TRttiUtil::CreateAs<TOtherBase>(QStringLiteral("USampleHelper.TSampleHelper"));
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cast Error: TObject to TOtherBase, Real type: TSampleHelper"));
    }
}

TEST(CronTable, AScriptPathReachesTheShellWholeThroughCronsPercentRule)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("crontab.txt"));
    qputenv("FAKE_CRONTAB_FILE", table.toLocal8Bit());
    const QString key = QStringLiteral("Software\\Ombrelle\\Ferrymark");
    const QString saved = TSettingsStore::Current().ReadString(key, QStringLiteral("CrontabCommand"));
    TSettingsStore::Current().WriteString(key, QStringLiteral("CrontabCommand"), qEnvironmentVariable("FERRYMARK_SOURCE_DIR") + QStringLiteral("/tests/workspace/fake-crontab"));
    // crontab(5): a "%" not escaped by a backslash ends the command and "\%" stands for "%".
    // Cron reads a backslash and the character after it as a pair, so "\\%" ends the command.
    auto cronCommand = [](const QByteArray &field) {
        QByteArray command;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] == '%')
                break;
            if (field[i] == '\\' && i + 1 < field.size()) {
                command += field[i + 1] == '%' ? QByteArray("%") : field.mid(i, 2);
                ++i;
            } else {
                command += field[i];
            }
        }
        return command;
    };
    const QStringList paths{QStringLiteral("/jobs/a.sh"), QStringLiteral("/jobs/it's 100% nightly.sh"), QStringLiteral("/jobs/a\\%b.sh"),
                            QStringLiteral("/jobs/\\\\%%\\'\"$HOME`x`.sh"), QStringLiteral("/jobs/ends with \\")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile::remove(table);
        TCronTable cron;
        cron.Load();
        cron.AddTask({QStringLiteral("night"), TCronTable::DailySchedule(2, 30), path});
        cron.Save();
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray line = file.readAll().split('\n').value(1);
        ASSERT_TRUE(line.startsWith("30 2 * * * ")) << line.toStdString();
        // The shell cron starts gets the path as one word, as it is.
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + QString::fromUtf8(cronCommand(line.mid(11)))});
        ASSERT_TRUE(sh.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), path) << line.toStdString();
        // And the task list reads it back.
        TCronTable again;
        again.Load();
        ASSERT_EQ(again.Tasks().size(), 1);
        EXPECT_EQ(again.Tasks()[0].Script, path);
    }
    TSettingsStore::Current().WriteString(key, QStringLiteral("CrontabCommand"), saved);
}
