// Relationships of real Access files (MSysRelationships: a row per column pair, numbered by
// icolumn, with the attributes in grbit), read as the "ForeignKeys" catalogue and compared with
// the rows mdb-export prints of the same table.
#include "TestSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"

#include <gtest/gtest.h>

namespace {

QStringList ForeignKeyRows(TConnection &connection, const QString &table = {})
{
    TMetaData meta(&connection);
    meta.MetaDataKind = QStringLiteral("ForeignKeys");
    if (!table.isEmpty())
        meta.SetRestriction(QStringLiteral("TABLE_NAME"), table);
    meta.Open();
    QStringList rows;
    for (; !meta.Eof(); meta.Next()) {
        QStringList parts;
        for (const char *column : {"FK_NAME", "FKTABLE_NAME", "FKCOLUMN_NAME", "PKTABLE_NAME", "PKCOLUMN_NAME", "KEY_SEQ", "UPDATE_RULE",
                                   "DELETE_RULE", "ENFORCED"})
            parts << meta.FieldByName(QString::fromLatin1(column)).AsString();
        rows << parts.join(QLatin1Char(';'));
    }
    return rows;
}

//! MSysRelationships as mdb-export prints it, in the catalogue's terms: grbit 0x100 cascades
//! updates, 0x1000 deletes, 0x2 leaves the relationship unenforced.
QStringList ExportedRows(const QString &file)
{
    int exit = -1;
    const QStringList lines = QString::fromUtf8(RunTool(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-Q"),
                                                                                        QStringLiteral("-d"), QStringLiteral(";"), file,
                                                                                        QStringLiteral("MSysRelationships")},
                                                        &exit))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(exit, 0);
    QStringList rows;
    for (const QString &line : lines) {
        // szRelationship, grbit, ccolumn, icolumn, szObject, szColumn, szReferencedObject, szReferencedColumn
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 8)
            continue;
        const int grbit = f[1].toInt();
        rows << QStringList({f[0], f[4], f[5], f[6], f[7], QString::number(f[3].toInt() + 1),
                             (grbit & 0x100) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"),
                             (grbit & 0x1000) ? QStringLiteral("CASCADE") : QStringLiteral("NO ACTION"),
                             (grbit & 0x2) ? QStringLiteral("0") : QStringLiteral("1")})
                    .join(QLatin1Char(';'));
    }
    return rows;
}

void Connect(TConnection &connection, const QString &file)
{
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Connect();
}

} // namespace

TEST(AccessRelationships, RealFilesListTheirRelationshipsAsMdbExportReadsThem)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    for (const QString &file : SampleFiles()) {
        if (!SamplePassword(file).isEmpty())
            continue;
        TConnection connection;
        Connect(connection, file);
        QStringList ours = ForeignKeyRows(connection);
        QStringList theirs = ExportedRows(file);
        ours.sort();
        theirs.sort();
        EXPECT_EQ(ours, theirs) << file.toStdString();
    }
}

TEST(AccessRelationships, NorthwindsRelationshipsWithTheirRules)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    Connect(connection, SamplesDir() + QStringLiteral("/northwind-jet3.mdb"));
    // Either side of a relationship names it.
    EXPECT_EQ(ForeignKeyRows(connection, QStringLiteral("orders")),
              QStringList({QStringLiteral("CustomersOrders;Orders;CustomerID;Customers;CustomerID;1;CASCADE;NO ACTION;1"),
                           QStringLiteral("EmployeesOrders;Orders;EmployeeID;Employees;EmployeeID;1;NO ACTION;NO ACTION;1"),
                           QStringLiteral("OrdersOrder Details;Order Details;OrderID;Orders;OrderID;1;NO ACTION;CASCADE;1"),
                           QStringLiteral("ShippersOrders;Orders;ShipVia;Shippers;ShipperID;1;NO ACTION;NO ACTION;1")}));

}
