// The keys of a command-line run: names without regard to case, the first occurrence, trimming,
// the prefixed logon keys before the shared ones, and the exit code a run ends with.
#include "app/CmdLineProcessor.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/oracle/OracleDBLogonOption.h"

#include <gtest/gtest.h>

namespace {

QStringList Args(std::initializer_list<const char *> args)
{
    QStringList list;
    for (const char *a : args)
        list << QString::fromUtf8(a);
    return list;
}

} // namespace

TEST(CmdLineKeys, NamesIgnoreCaseFirstOccurrenceCountsValuesAreTrimmed)
{
    TCmdLineProcessor processor(Args({"Session=first.uld", "session=second.uld", "noequals", "LOGFILE= \t/tmp/run.log\x01 ", "=orphan"}));
    ASSERT_TRUE(processor.ParseParams());
    EXPECT_EQ(processor.Param(QStringLiteral("session")), QStringLiteral("first.uld"));
    EXPECT_EQ(processor.LogFileName, QStringLiteral("/tmp/run.log"));
    EXPECT_EQ(processor.Param(QStringLiteral("workspace")), QString());
    EXPECT_EQ(processor.Param(QStringLiteral("noequals")), QString()) << "an argument without = is ignored";
    EXPECT_FALSE(TCmdLineProcessor({}).ParseParams()) << "no arguments, nothing to parse";
}

TEST(CmdLineKeys, LogonKeysPreferTheirPrefixAndFallBackToTheSharedOnes)
{
    struct Case {
        QStringList args;
        QString accessDatabase, accessUser, accessUnicode;
        QString oracleDatabase, oracleUser, oraclePassword, oracleMode, oracleUnicode;
    };
    const std::vector<Case> cases{
        {Args({"access_database=/d/a.mdb", "oracle_database=ORA", "oracle_username=scott", "oracle_password=tiger"}),
         "/d/a.mdb", "", "False", "ORA", "scott", "tiger", "", "False"},
        // The shared keys serve both sides where a prefixed key is missing or empty.
        {Args({"database=shared", "username=u", "password=p", "access_database=", "oracle_username=o"}),
         "shared", "u", "False", "shared", "o", "p", "", "False"},
        // Prefixed mode and Unicode switches are lower-cased, the shared ones are not.
        {Args({"oracle_mode=NORMAL", "ORACLE_UNICODE=TRUE", "access_unicode=True"}), "", "", "true", "", "", "", "normal", "true"},
        {Args({"mode=Normal", "unicode=True"}), "", "", "False", "", "", "", "Normal", "True"},
    };
    for (const Case &c : cases) {
        TAccessDBLogonOption access;
        access.LoadFromParams(c.args);
        TOracleDBLogonOption oracle;
        oracle.LoadFromParams(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(access.Database, c.accessDatabase) << what;
        EXPECT_EQ(access.Username, c.accessUser) << what;
        EXPECT_EQ(access.UseUnicode, c.accessUnicode) << what;
        EXPECT_EQ(oracle.Database, c.oracleDatabase) << what;
        EXPECT_EQ(oracle.Username, c.oracleUser) << what;
        EXPECT_EQ(oracle.Password, c.oraclePassword) << what;
        EXPECT_EQ(oracle.Mode, c.oracleMode) << what;
        EXPECT_EQ(oracle.UseUnicode, c.oracleUnicode) << what;
    }
}

TEST(CmdLineKeys, AFailureOutranksRefusedRows)
{
    TCmdLineProcessor processor({});
    EXPECT_EQ(processor.ExitCode, ceSuccess);
    processor.RaiseExitCode(ceRowsRefused);
    EXPECT_EQ(processor.ExitCode, ceRowsRefused);
    processor.RaiseExitCode(ceFailed);
    processor.RaiseExitCode(ceRowsRefused);
    processor.RaiseExitCode(ceSuccess);
    EXPECT_EQ(processor.ExitCode, ceFailed);
}
