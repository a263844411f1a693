// Batch scripts: names derived from the session file, the checks of the dialog, the masked logon
// texts, and a script whose values reach the program unchanged whatever their characters.
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "platform/IniFile.h"
#include "session/BatchFileCreator.h"
#include "session/BatchOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BatchFile, DerivedNamesReplaceOnlyTheLastExtension)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("/jobs/a.uld"), QStringLiteral("/jobs/a.log")},
        {QStringLiteral("/jobs.uld/orders.v2.uld"), QStringLiteral("/jobs.uld/orders.v2.log")},
        {QStringLiteral("/jobs.d/nightly"), QStringLiteral("/jobs.d/nightly.log")},
    };
    for (const auto &[session, log] : cases)
        EXPECT_EQ(TBatchFileCreator::DerivedFileName(session, QStringLiteral("log")), log) << session.toStdString();

    TLogonBatchOptions options;
    TBatchFileCreator::SetSessionFile(options, QStringLiteral("/srv/a.uld.uld"));
    EXPECT_EQ(options.LogFileName, QStringLiteral("/srv/a.uld.log"));
    EXPECT_EQ(options.BatchFileName, QStringLiteral("/srv/a.uld.sh"));
}

TEST(BatchFile, ValidateNamesTheFirstMissingThing)
{
    QTemporaryDir dir;
    TAccessDBLogonOption access;
    TLogonBatchOptions options;
    options.SourceLogonOption = &access;
    EXPECT_FALSE(options.Validate());
    EXPECT_EQ(options.ErrorText, QStringLiteral("Please choose Access file."));
    access.Database = dir.filePath(QStringLiteral("missing.mdb"));
    EXPECT_FALSE(options.Validate());
    EXPECT_EQ(options.ErrorText, QStringLiteral("File ") + access.Database + QStringLiteral(" not exists."));
    options.SourceLogonOption = nullptr;
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"", "l", "b"}, QStringLiteral("Please enter sessoin file name.")},
        {{"s", "", "b"}, QStringLiteral("Please enter log file name.")},
        {{"s", "l", ""}, QStringLiteral("Please enter batch file name.")},
    };
    for (const auto &[names, message] : cases) {
        options.SessionFileName = names[0];
        options.LogFileName = names[1];
        options.BatchFileName = names[2];
        EXPECT_FALSE(options.Validate());
        EXPECT_EQ(options.ErrorText, message);
    }
    options.BatchFileName = QStringLiteral("b");
    EXPECT_TRUE(options.Validate()) << "the session file need not exist";
}

TEST(BatchFile, LogonTextsNeverShowThePassword)
{
    TOracleDBLogonOption oracle;
    oracle.Username = QStringLiteral("scott");
    oracle.Database = QStringLiteral("ORA");
    oracle.UseUnicode = QStringLiteral("False");
    TLogonBatchOptions options;
    options.DestLogonOption = &oracle;
    for (const QString &password : {QStringLiteral("tiger"), QStringLiteral("ti\"ger"), QStringLiteral("a\" oracle_database=\"x"), QString()}) {
        oracle.Password = password;
        const QString text = options.GetDestOptionText();
        EXPECT_EQ(text, QStringLiteral(" oracle_username=\"scott\" oracle_password=\"******\" oracle_database=\"ORA\" oracle_mode=\"\" oracle_unicode=\"False\""))
            << password.toStdString();
    }
    EXPECT_EQ(MaskPasswordText(QStringLiteral(" access_database=\"a.mdb\""), QStringLiteral("x")), QStringLiteral(" access_database=\"a.mdb\""));
    EXPECT_TRUE(options.GetSourceOptionText().isEmpty());
}

TEST(BatchFile, ScriptHandsEveryValueOnUnchanged)
{
    QTemporaryDir dir;
    // A stand-in for the program that prints each argument it receives on a line of its own.
    const QString program = dir.filePath(QStringLiteral("print args"));
    WriteFile(program, "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QStringList sessions{QStringLiteral("/jobs/orders.uld"), QStringLiteral("/my jobs/$HOME `id` \\ \"q\" 'it''s'.uld"),
                               QStringLiteral("/jobs/$(touch pwned).uld")};
    for (const QString &session : sessions) {
        TBatchOptions options;
        options.ProgramPath = program;
        options.SessionFileName = session;
        options.LogFileName = TBatchFileCreator::DerivedFileName(session, QStringLiteral("log"));
        options.BatchFileName = dir.filePath(QStringLiteral("run.sh"));
        ASSERT_TRUE(options.Validate());
        options.CreateBatchFile();
        EXPECT_TRUE(QFile::permissions(options.BatchFileName) & QFile::ExeOwner);
        const QByteArray script = ReadFile(options.BatchFileName);
        EXPECT_TRUE(script.startsWith("#!/bin/sh\nexec ")) << script.toStdString();
        EXPECT_EQ(script.count('\n'), 2);
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(options.BatchFileName, {});
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()),
                  QStringLiteral("session=") + session + QStringLiteral("\nlogfile=") + options.LogFileName + QLatin1Char('\n'));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }
    // An ordinary path keeps the line as it always was: double quotes, two blanks after the program.
    TBatchOptions plain;
    plain.ProgramPath = QStringLiteral("/opt/ferrymark/ferrymark");
    plain.SessionFileName = QStringLiteral("/jobs/orders.uld");
    plain.LogFileName = QStringLiteral("/jobs/orders.log");
    EXPECT_EQ(plain.GetBatchLine(), QStringLiteral("exec \"/opt/ferrymark/ferrymark\"  session=\"/jobs/orders.uld\" logfile=\"/jobs/orders.log\""));
}

TEST(BatchFile, LogonSectionsGoIntoTheSessionFileOwnerOnly)
{
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("orders.uld"));
    WriteFile(session, "[Load]\nConvertType=TableToTable\nSourceTable=Orders\n");
    QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TAccessDBLogonOption access;
    access.Database = session; // any existing file passes the check
    TOracleDBLogonOption oracle;
    oracle.Username = QStringLiteral("scott");
    oracle.Password = QStringLiteral("tiger");
    oracle.Database = QStringLiteral("ORA");
    TLogonBatchFileCreator creator(&access, &oracle);
    auto options = creator.NewOptions();
    TBatchFileCreator::SetSessionFile(*options, session);
    options->ProgramPath = QStringLiteral("/opt/ferrymark/ferrymark");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(options->Validate()) << options->ErrorText.toStdString();
        options->CreateBatchFile();
    }
    const TIniFile ini(session);
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Load"), QStringLiteral("SourceDB"), QStringLiteral("TargetDB")}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Load")), (QStringList{QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceTable=Orders")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TargetDB"), QStringLiteral("Username")), QStringLiteral("scott"));
    EXPECT_EQ(QFile::permissions(session) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    const QByteArray script = ReadFile(options->BatchFileName);
    EXPECT_FALSE(script.contains("tiger"));
    // Without "Save Password" the session file keeps no password: the script passes its own
    // arguments on, so the password can be given when it runs.
    EXPECT_TRUE(script.trimmed().endsWith("\"$@\"")) << script.toStdString();
    // ... and says how to give it without putting it where ps shows it.
    EXPECT_TRUE(script.contains("# FERRYMARK_ORACLE_PASSWORD / FERRYMARK_ACCESS_PASSWORD in the environment")) << script.toStdString();
    oracle.SavePassword = true;
    options->CreateBatchFile();
    EXPECT_FALSE(ReadFile(options->BatchFileName).contains("$@"));
}

TEST(BatchFile, AccessPasswordIsKeptLikeEveryOtherSecret)
{
    // An encrypted .accdb's password: masked in the texts shown, never in the script, in the
    // session file only scrambled and only with "Save Password".
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("orders.uld"));
    WriteFile(session, "[Load]\nConvertType=TableToTable\nSourceTable=Orders\n");
    TAccessDBLogonOption access;
    access.Database = session;
    access.Password = QStringLiteral("acc-S3cret");
    TOracleDBLogonOption oracle;
    oracle.Username = QStringLiteral("scott");
    oracle.Database = QStringLiteral("ORA");
    oracle.Password = QStringLiteral("tiger");
    oracle.SavePassword = true;
    TLogonBatchFileCreator creator(&access, &oracle);
    auto options = creator.NewOptions();
    TBatchFileCreator::SetSessionFile(*options, session);
    options->ProgramPath = QStringLiteral("/opt/ferrymark/ferrymark");
    EXPECT_TRUE(options->GetSourceOptionText().contains(QLatin1String(" access_password=\"******\""))) << options->GetSourceOptionText().toStdString();
    EXPECT_FALSE(options->GetSourceOptionText().contains(access.Password));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save Password" : "no Save Password");
        access.SavePassword = save;
        ASSERT_TRUE(options->Validate()) << options->ErrorText.toStdString();
        options->CreateBatchFile();
        const QByteArray script = ReadFile(options->BatchFileName);
        EXPECT_FALSE(script.contains("acc-S3cret"));
        EXPECT_EQ(script.trimmed().endsWith("\"$@\""), !save) << script.toStdString();
        EXPECT_FALSE(ReadFile(session).contains("acc-S3cret"));
        const QString stored = TIniFile(session).ReadString(QStringLiteral("SourceDB"), QStringLiteral("Password"));
        EXPECT_EQ(stored.isEmpty(), !save) << stored.toStdString();
        TAccessDBLogonOption read;
        read.LoadFromIniFile(session, QStringLiteral("SourceDB"));
        EXPECT_EQ(read.Password, save ? access.Password : QString());
    }
}
