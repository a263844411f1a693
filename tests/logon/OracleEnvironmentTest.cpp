// The TNS aliases of the Oracle client's tnsnames.ora.
#include "db/oracle/OracleEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OracleEnvironment, TnsAliases)
{
    const QString text = QStringLiteral(
        "# a comment line = (x)\n"
        "ORCL.WORLD =\n"
        "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db1.example.com)(PORT = 1521))\n"
        "    (CONNECT_DATA = (SERVICE_NAME = orcl.example.com)))\n"
        "SALES.EXAMPLE.COM = (DESCRIPTION = (ADDRESS = (HOST = 10.0.0.1)(PORT = 1522)))\n"
        "  # indented comment\n"
        "MY-DB2 = (DESCRIPTION = (ADDRESS = (HOST = h)))\n"
        "hr.world=(DESCRIPTION=(ADDRESS=(HOST=h)))\n");
    EXPECT_EQ(ParseTnsAliases(text), (QStringList{QStringLiteral("ORCL"), QStringLiteral("SALES.EXAMPLE.COM"), QStringLiteral("MY-DB2"), QStringLiteral("hr")}));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("tnsnames.ora")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    qputenv("TNS_ADMIN", dir.path().toUtf8());
    QStringList aliases;
    GetTnsAliases(aliases);
    EXPECT_EQ(aliases.size(), 4);
    qputenv("TNS_ADMIN", dir.filePath(QStringLiteral("missing")).toUtf8());
    qunsetenv("ORACLE_HOME");
    QStringList none;
    GetTnsAliases(none);
    EXPECT_TRUE(none.isEmpty());
    qunsetenv("TNS_ADMIN");
}
