// Access SELECT statements run by the query engine, each result compared with the answer the
// test computes itself from the tables read one by one.
#include "../data-access/TestSupport.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/data/Query.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

//! Writes a table from rows of text values ("NULL" for no value).
void AddTable(TJetDatabase &db, const QString &name, const QString &columns, const std::vector<QStringList> &rows)
{
    const TJetTableDef def = jet::description::ParseTableDescription(name, columns);
    TJetTableWriter &writer = db.CreateTable(def);
    for (const QStringList &row : rows) {
        std::vector<TJetValue> values;
        for (size_t c = 0; c < def.Columns.size(); ++c)
            values.push_back(jet::description::ParseValue(def.Columns[c], row[int(c)], row[int(c)] == QLatin1String("NULL")));
        writer.AddRow(values);
    }
    writer.Finish();
}

struct TOrder {
    qint64 Id;
    std::optional<qint64> Customer;
    qint64 Amount; // ten-thousandths
    QString Placed;
    std::optional<QString> Note;
};

struct TCustomer {
    qint64 Id;
    QString Name;
    std::optional<QString> City;
};

QString Text(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("NULL");
}

QString Num(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("NULL");
}

class AccessSql : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        file_ = dir_->path() + QStringLiteral("/shop.mdb");
        TJetDatabase db(file_, TJetFormat::Jet4);
        AddTable(db, QStringLiteral("Customers"), QStringLiteral("Id:long:pk,Name:text(50),City:text(30)"),
                 {{"1", "Alice", "Berlin"}, {"2", "bob", "paris"}, {"3", "Chloé", "NULL"}, {"4", "Dan", "Berlin"}, {"5", "", "Rome"}});
        AddTable(db, QStringLiteral("Cities"), QStringLiteral("City:text(30),Country:text(30)"),
                 {{"Berlin", "Germany"}, {"Paris", "France"}, {"Rome", "Italy"}});
        std::vector<QStringList> rows;
        for (int i = 1; i <= 200; ++i) {
            // Customers 1-4 and 6 (which does not exist); every seventh order has none.
            qint64 customer = i % 6 + 1;
            if (customer == 5)
                customer = 6;
            const bool noCustomer = i % 7 == 0;
            // Amounts with four decimals whose sum no double adds up exactly.
            const qint64 amount = (qint64(i) * 98765431LL) % 1000000000000LL + 1;
            const QDateTime placed = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 28813);
            const std::optional<QString> note = i % 3 == 0 ? std::nullopt : i % 3 == 1 ? std::optional<QString>(QString()) : QStringLiteral("note %1").arg(i % 12);
            TOrder o{i, noCustomer ? std::nullopt : std::optional<qint64>(customer), amount, placed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), note};
            orders_.push_back(o);
            rows.push_back({QString::number(i), Num(o.Customer), CurrencyToText(amount), o.Placed, note ? *note : QStringLiteral("NULL")});
        }
        AddTable(db, QStringLiteral("Orders"), QStringLiteral("OrderId:long:pk,CustomerId:long,Amount:currency,Placed:datetime,Note:text(100)"), rows);
        db.Close();
        customers_ = {{1, "Alice", "Berlin"}, {2, "bob", "paris"}, {3, "Chloé", std::nullopt}, {4, "Dan", "Berlin"}, {5, "", "Rome"}};
    }

    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override
    {
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = file_;
        connection.Connect();
    }

    QStringList Rows(const QString &sql, TQuery *keep = nullptr)
    {
        return QueryRows(connection, sql, keep);
    }

    static const TCustomer *Customer(std::optional<qint64> id)
    {
        for (const TCustomer &c : customers_)
            if (id && c.Id == *id)
                return &c;
        return nullptr;
    }

    TConnection connection;
    static QTemporaryDir *dir_;
    static QString file_;
    static std::vector<TOrder> orders_;
    static std::vector<TCustomer> customers_;
};

QTemporaryDir *AccessSql::dir_ = nullptr;
QString AccessSql::file_;
std::vector<TOrder> AccessSql::orders_;
std::vector<TCustomer> AccessSql::customers_;

TEST_F(AccessSql, TablesReadAlikeByTheEngineAndTheTableReader)
{
    // The test's own copy of the data agrees with what the table reader gives.
    QStringList expected;
    for (const TOrder &o : orders_)
        expected << QStringLiteral("%1|%2|%3|%4|%5").arg(o.Id).arg(Num(o.Customer), CurrencyToText(o.Amount), o.Placed, Text(o.Note));
    EXPECT_EQ(Rows(QStringLiteral("select * from Orders")), expected);
    // The same rows through the SQL engine (a condition that keeps every row).
    EXPECT_EQ(Rows(QStringLiteral("select * from Orders where OrderId > 0 order by OrderId")), expected);
}

TEST_F(AccessSql, QueriesGiveTheRowsComputedFromTheTables)
{
    struct Case {
        QString sql;
        std::function<QStringList()> expected;
        bool ordered;
    };
    const auto placedOf = [](int id) { return orders_[size_t(id - 1)].Placed; };
    const std::vector<Case> cases{
        {"SELECT o.OrderId, c.[Name] FROM Orders AS o INNER JOIN Customers AS c ON o.CustomerId = c.Id",
         [] {
             QStringList r;
             for (const TOrder &o : orders_)
                 if (const TCustomer *c = Customer(o.Customer))
                     r << QStringLiteral("%1|%2").arg(o.Id).arg(c->Name);
             return r;
         },
         false},
        {"SELECT c.Id, o.OrderId FROM Customers c LEFT JOIN Orders o ON c.Id = o.CustomerId",
         [] {
             QStringList r;
             for (const TCustomer &c : customers_) {
                 bool any = false;
                 for (const TOrder &o : orders_)
                     if (o.Customer == c.Id) {
                         r << QStringLiteral("%1|%2").arg(c.Id).arg(o.Id);
                         any = true;
                     }
                 if (!any)
                     r << QStringLiteral("%1|NULL").arg(c.Id);
             }
             return r;
         },
         false},
        {"SELECT o.OrderId, c.Name FROM Customers c RIGHT OUTER JOIN Orders o ON c.Id = o.CustomerId",
         [] {
             QStringList r;
             for (const TOrder &o : orders_) {
                 const TCustomer *c = Customer(o.Customer);
                 r << QStringLiteral("%1|%2").arg(o.Id).arg(c ? c->Name : QStringLiteral("NULL"));
             }
             return r;
         },
         false},
        // Access's nested parentheses; text joins ignore case ("paris" meets "Paris").
        {"SELECT o.OrderId, c.Name, t.Country FROM ((Orders AS o INNER JOIN Customers AS c ON o.CustomerId = c.Id) "
         "INNER JOIN [Cities] AS t ON c.City = t.City) WHERE o.OrderId < 40",
         [] {
             const std::map<QString, QString> countries{{"berlin", "Germany"}, {"paris", "France"}, {"rome", "Italy"}};
             QStringList r;
             for (const TOrder &o : orders_)
                 if (const TCustomer *c = Customer(o.Customer); c && c->City && o.Id < 40)
                     r << QStringLiteral("%1|%2|%3").arg(o.Id).arg(c->Name, countries.at(c->City->toLower()));
             return r;
         },
         false},
        // NULL is a group of its own; Count(column) skips NULLs; Currency sums to the last digit.
        {"SELECT CustomerId, Count(*), Count(Note), Sum(Amount), Min(Placed), Max(Amount) FROM Orders GROUP BY CustomerId",
         [] {
             std::map<std::optional<qint64>, std::vector<const TOrder *>> groups;
             for (const TOrder &o : orders_)
                 groups[o.Customer].push_back(&o);
             QStringList r;
             for (const auto &[key, list] : groups) {
                 qint64 sum = 0, max = LLONG_MIN, notes = 0;
                 QString min = QStringLiteral("9999");
                 for (const TOrder *o : list) {
                     sum += o->Amount;
                     max = std::max(max, o->Amount);
                     min = std::min(min, o->Placed);
                     notes += o->Note ? 1 : 0;
                 }
                 r << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(Num(key)).arg(list.size()).arg(notes).arg(CurrencyToText(sum), min, CurrencyToText(max));
             }
             return r;
         },
         false},
        {"SELECT Sum(Amount) AS Total, Count(CustomerId) FROM Orders",
         [] {
             qint64 sum = 0, count = 0;
             for (const TOrder &o : orders_) {
                 sum += o.Amount;
                 count += o.Customer ? 1 : 0;
             }
             return QStringList{CurrencyToText(sum) + QStringLiteral("|") + QString::number(count)};
         },
         true},
        {"SELECT c.Name, Sum(o.Amount) AS Total FROM Customers c INNER JOIN Orders o ON c.Id = o.CustomerId "
         "GROUP BY c.Name HAVING Count(*) > 30 ORDER BY c.Name",
         [] {
             QStringList r;
             std::map<QString, std::pair<int, qint64>> by;
             for (const TOrder &o : orders_)
                 if (const TCustomer *c = Customer(o.Customer)) {
                     by[c->Name].first += 1;
                     by[c->Name].second += o.Amount;
                 }
             QStringList names;
             for (const auto &[name, v] : by)
                 if (v.first > 30)
                     names << name;
             std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
             for (const QString &n : names)
                 r << n + QStringLiteral("|") + CurrencyToText(by[n].second);
             return r;
         },
         true},
        // Dates to the second in #…# literals, both spellings, and BETWEEN.
        {"SELECT OrderId FROM Orders WHERE Placed >= #" + QDateTime::fromString(placedOf(57), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) + "# ORDER BY OrderId",
         [&] {
             QStringList r;
             for (const TOrder &o : orders_)
                 if (o.Placed >= placedOf(57))
                     r << QString::number(o.Id);
             return r;
         },
         true},
        {"SELECT OrderId, Placed FROM Orders WHERE Placed BETWEEN #2024-02-01# AND #2024-02-29 23:59:59# ORDER BY Placed DESC",
         [] {
             QStringList r;
             for (auto it = orders_.rbegin(); it != orders_.rend(); ++it)
                 if (it->Placed >= QLatin1String("2024-02-01") && it->Placed <= QLatin1String("2024-02-29 23:59:59"))
                     r << QStringLiteral("%1|%2").arg(it->Id).arg(it->Placed);
             return r;
         },
         true},
        // Day precision: the orders of one calendar day, by DateValue and by Year/Month/Day.
        {"SELECT OrderId FROM Orders WHERE DateValue(Placed) = #3/15/2024# OR (Year(Placed) = 2024 AND Month(Placed) = 3 AND Day(Placed) = 16)",
         [] {
             QStringList r;
             for (const TOrder &o : orders_)
                 if (o.Placed.startsWith(QLatin1String("2024-03-15")) || o.Placed.startsWith(QLatin1String("2024-03-16")))
                     r << QString::number(o.Id);
             return r;
         },
         false},
        {"SELECT Name FROM Customers WHERE Name LIKE \"[a-c]*\"", [] { return QStringList{"Alice", "bob", "Chloé"}; }, false},
        {"SELECT OrderId FROM Orders WHERE Note LIKE 'note #' AND NOT Note LIKE '*[4-9]'",
         [] {
             QStringList r;
             for (const TOrder &o : orders_)
                 if (o.Note && o.Note->size() == 6 && o.Note->back() <= QLatin1Char('3'))
                     r << QString::number(o.Id);
             return r;
         },
         false},
        {"SELECT OrderId FROM Orders WHERE Note = \"\"",
         [] {
             QStringList r;
             for (const TOrder &o : orders_)
                 if (o.Note && o.Note->isEmpty())
                     r << QString::number(o.Id);
             return r;
         },
         false},
        {"SELECT count(*) FROM Orders WHERE (Note Is Null) = True",
         [] {
             int n = 0;
             for (const TOrder &o : orders_)
                 n += o.Note ? 0 : 1;
             return QStringList{QString::number(n)};
         },
         true},
        {"SELECT DISTINCT City FROM Customers", [] { return QStringList{"Berlin", "paris", "NULL", "Rome"}; }, false},
        {"SELECT DISTINCTROW Name FROM Customers WHERE City = 'berlin'", [] { return QStringList{"Alice", "Dan"}; }, false},
        {"SELECT TOP 5 OrderId, Amount FROM Orders ORDER BY Amount DESC, OrderId",
         [] {
             std::vector<TOrder> sorted = orders_;
             std::stable_sort(sorted.begin(), sorted.end(), [](const TOrder &a, const TOrder &b) { return a.Amount > b.Amount; });
             QStringList r;
             for (int i = 0; i < 5; ++i)
                 r << QStringLiteral("%1|%2").arg(sorted[size_t(i)].Id).arg(CurrencyToText(sorted[size_t(i)].Amount));
             return r;
         },
         true},
        {"SELECT count(*) FROM (SELECT TOP 10 PERCENT OrderId FROM Orders ORDER BY OrderId) AS t", [] { return QStringList{"20"}; }, true},
        // UNION drops repeats without regard to case ("paris" and "Paris").
        {"SELECT count(*) FROM (SELECT City FROM Customers UNION SELECT City FROM Cities) AS u", [] { return QStringList{"4"}; }, true},
        {"SELECT City FROM Customers UNION ALL SELECT [City] FROM [Cities] ORDER BY City",
         [] { return QStringList{"NULL", "Berlin", "Berlin", "Berlin", "paris", "Paris", "Rome", "Rome"}; }, false},
        {"SELECT Id FROM Customers WHERE Id IN (SELECT CustomerId FROM Orders WHERE Amount > 9000000)",
         [] {
             QStringList r;
             for (const TCustomer &c : customers_)
                 for (const TOrder &o : orders_)
                     if (o.Customer == c.Id && o.Amount > 9000000LL * 10000) {
                         r << QString::number(c.Id);
                         break;
                     }
             return r;
         },
         false},
        {"SELECT c.Id FROM Customers AS c WHERE NOT EXISTS (SELECT * FROM Orders o WHERE o.CustomerId = c.Id)", [] { return QStringList{"5"}; }, false},
        // Functions, & with NULL (as empty text), + with NULL (NULL).
        {"SELECT OrderId, IIf(Note Is Null, \"none\", Note), Nz(CustomerId, 0), Format(Placed, \"yyyy-mm-dd hh:nn\"), "
         "\"#\" & OrderId & \":\" & Note, \"x\" + Note, UCase(Left(Note, 3)), Len(Note), DateDiff(\"s\", #1/1/2024#, Placed), "
         "Year(DateAdd(\"m\", 11, Placed)), InStr(Note, \"E\") FROM Orders WHERE OrderId <= 12",
         [] {
             QStringList r;
             const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
             for (const TOrder &o : orders_) {
                 if (o.Id > 12)
                     continue;
                 const QDateTime placed = QDateTime::fromString(o.Placed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                 const QDateTime utc(placed.date(), placed.time(), Qt::UTC);
                 r << QStringList{QString::number(o.Id), o.Note ? *o.Note : QStringLiteral("none"), Num(o.Customer ? o.Customer : 0),
                                  placed.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("#%1:%2").arg(o.Id).arg(o.Note.value_or(QString())),
                                  o.Note ? QStringLiteral("x") + *o.Note : QStringLiteral("NULL"), o.Note ? o.Note->left(3).toUpper() : QStringLiteral("NULL"),
                                  o.Note ? QString::number(o.Note->size()) : QStringLiteral("NULL"), QString::number(start.secsTo(utc)),
                                  QString::number(placed.date().addMonths(11).year()),
                                  o.Note ? QString::number(o.Note->indexOf(QLatin1Char('e')) + 1) : QStringLiteral("NULL")}
                          .join(QLatin1Char('|'));
             }
             return r;
         },
         false},
        // Result columns named earlier may be used again, as in Access.
        {"SELECT Amount * 2 AS Twice, Twice + Amount AS Thrice FROM Orders WHERE OrderId = 3",
         [] {
             const qint64 a = orders_[2].Amount;
             return QStringList{CurrencyToText(2 * a) + QStringLiteral("|") + CurrencyToText(3 * a)};
         },
         true},
    };
    for (const Case &c : cases) {
        QStringList got;
        try {
            got = Rows(c.sql);
        } catch (const Error &e) {
            ADD_FAILURE() << c.sql.toStdString() << " failed: " << e.what();
            continue;
        }
        QStringList expected = c.expected();
        if (!c.ordered) {
            got.sort();
            expected.sort();
        }
        EXPECT_EQ(got, expected) << c.sql.toStdString();
    }
}

TEST_F(AccessSql, ResultColumnsAreTypedAsTheirSources)
{
    TQuery query(&connection);
    Rows(QStringLiteral("SELECT c.Name, o.Amount, o.Placed, Sum(o.Amount) AS Total, Count(*) AS N, o.CustomerId & '' AS Text "
                        "FROM Customers c INNER JOIN Orders o ON c.Id = o.CustomerId GROUP BY c.Name, o.Amount, o.Placed, o.CustomerId"),
         &query);
    struct Expect {
        const char *name;
        TFieldType type;
        int size;
    };
    const Expect expected[] = {{"Name", TFieldType::ftWideString, 50}, {"Amount", TFieldType::ftCurrency, 8},
                               {"Placed", TFieldType::ftDateTime, 8},  {"Total", TFieldType::ftCurrency, 8},
                               {"N", TFieldType::ftInteger, 4},       {"Text", TFieldType::ftWideString, 30}};
    ASSERT_EQ(query.FieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(query.Fields()[i].FieldName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(FieldTypeName(query.Fields()[i].DataType()), FieldTypeName(expected[i].type)) << expected[i].name;
        EXPECT_EQ(query.Fields()[i].Size(), expected[i].size) << expected[i].name;
    }
    EXPECT_EQ(query.RecordCount(), Rows(query.SQL()).size());
}

TEST_F(AccessSql, ErrorsNameTheConstructAndItsPosition)
{
    struct Case {
        const char *sql;
        const char *message;
    };
    const Case cases[] = {
        {"SELECT Foo(OrderId) FROM Orders", "Unknown function Foo (position 8)"},
        {"SELECT OrderId FROM Orders WHERE", "Syntax error near the end"},
        {"SELECT OrderId FROM Orders WHERE OrderId = = 3", "Syntax error near \"= 3\" (position 44)"},
        {"SELECT OrderId FROM Orders ORDER OrderId", "BY expected"},
        {"SELECT OrderId Id FROM Orders", "Syntax error near \"Id FROM Orders\" (position 16)"},
        {"SELECT Nope FROM Orders", "Unknown name [Nope]"},
        {"SELECT * FROM NoTable", "No table or query NoTable"},
        {"SELECT OrderId / 0 FROM Orders", "Division by zero"},
        {"SELECT [Forms]![Dialog]![Start] FROM Orders", "Unknown name [Forms!Dialog!Start]"},
        {"SELECT Left(Note) FROM Orders", "Left takes 2 arguments"},
        {"SELECT * FROM Orders WHERE Placed > #13/45/2024#", "Not a date: #13/45/2024#"},
        {"SELECT City FROM Customers UNION SELECT City, Country FROM Cities", "different numbers of columns"},
        {"DELETE FROM Orders", "read-only"},
    };
    for (const Case &c : cases) {
        try {
            Rows(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const Error &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.sql << " gave: " << e.what();
        }
    }
}

//! Every row of a table through the table reader: column name (lower case) to value.
using TRecord = std::map<QString, TValue>;

std::vector<TRecord> ReadTable(TConnection &connection, const QString &table)
{
    TQuery query(&connection);
    query.SetSQL(QStringLiteral("select * from [%1]").arg(table));
    query.Open();
    std::vector<TRecord> rows;
    for (; !query.Eof(); query.Next()) {
        TRecord row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row[query.Fields()[i].FieldName().toLower()] = query.Fields()[i].Value();
        rows.push_back(std::move(row));
    }
    return rows;
}

QString Key(const TRecord &row, const QString &column)
{
    const TValue &v = row.at(column);
    return v.IsNull() ? QStringLiteral("<null>") : v.AsString().toLower();
}

bool In1995(const TValue &date)
{
    return !date.IsNull() && date.AsTimeStamp().Year == 1995;
}

//! The saved queries of the shared samples: each runs and gives the rows its tables imply,
//! counted here from the tables read one by one; the ones that cannot run say why.
TEST(AccessSavedQueries, EverySavedSelectQueryOfTheSamplesRuns)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    struct Case {
        const char *file;
        const char *query;
        std::function<qint64(TConnection &)> expected; // empty: the query fails with `message`
        const char *message;
    };
    const auto count = [](TConnection &c, const QString &table, const std::function<bool(const TRecord &)> &keep) {
        qint64 n = 0;
        for (const TRecord &r : ReadTable(c, table))
            n += keep(r) ? 1 : 0;
        return n;
    };
    const auto keys = [](TConnection &c, const QString &table, const QString &column) {
        QSet<QString> set;
        for (const TRecord &r : ReadTable(c, table))
            set.insert(Key(r, column));
        return set;
    };
    // Products on sale whose category exists (four queries list them).
    const auto onSale = [&](TConnection &c) {
        const QSet<QString> categories = keys(c, QStringLiteral("Categories"), QStringLiteral("categoryid"));
        return count(c, QStringLiteral("Products"), [&](const TRecord &p) { return !p.at("discontinued").AsBoolean() && categories.contains(Key(p, "categoryid")); });
    };
    // Order lines of orders shipped (or placed) in 1995: distinct values of what `key` gives.
    const auto lines1995 = [](TConnection &c, bool shipped, const std::function<QString(const TRecord &line, const TRecord &product, const TRecord &order)> &key) {
        std::map<QString, TRecord> orders, products;
        for (TRecord &o : ReadTable(c, QStringLiteral("Orders")))
            orders[Key(o, "orderid")] = o;
        for (TRecord &p : ReadTable(c, QStringLiteral("Products")))
            products[Key(p, "productid")] = p;
        QSet<QString> seen;
        for (const TRecord &line : ReadTable(c, QStringLiteral("Order Details"))) {
            const auto o = orders.find(Key(line, "orderid"));
            const auto p = products.find(Key(line, "productid"));
            if (o != orders.end() && p != products.end() && In1995(o->second.at(shipped ? "shippeddate" : "orderdate")))
                seen.insert(key(line, p->second, o->second));
        }
        return qint64(seen.size());
    };
    const auto subtotals = [](TConnection &c) {
        std::map<QString, double> sums;
        for (const TRecord &l : ReadTable(c, QStringLiteral("Order Details"))) {
            const double price = double(l.at("unitprice").RawInt()) / 10000.0;
            const double x = price * double(l.at("quantity").AsLargeInt()) * (1.0 - l.at("discount").AsFloat()) / 100.0;
            sums[Key(l, "orderid")] += std::nearbyint(x * 10000.0) / 10000.0 * 100.0;
        }
        return sums;
    };
    const std::vector<Case> cases{
        {"asset-items-ace12.accdb", "qryComputerHardwareInOwnerOrder",
         [&](TConnection &c) { return count(c, QStringLiteral("Asset Items"), [](const TRecord &r) { return Key(r, "asset category") == QLatin1String("computer hardware"); }); }, ""},
        {"asset-items-ace12.accdb", "qryCostsSummedByOwner",
         [&](TConnection &c) {
             QSet<QString> groups;
             for (const TRecord &r : ReadTable(c, QStringLiteral("Asset Items")))
                 groups.insert(Key(r, "owner") + QLatin1Char('|') + Key(r, "asset category"));
             return qint64(groups.size());
         }, ""},
        {"asset-items-ace12.accdb", "qryGSTCalculations", [&](TConnection &c) { return count(c, QStringLiteral("Asset Items"), [](const TRecord &) { return true; }); }, ""},
        {"northwind-jet3.mdb", "Alphabetical List of Products", onSale, ""},
        {"northwind-jet3.mdb", "Catalog", onSale, ""},
        {"northwind-jet3.mdb", "Products by Category", onSale, ""},
        {"northwind-jet3.mdb", "Current Product List",
         [&](TConnection &c) { return count(c, QStringLiteral("Products"), [](const TRecord &p) { return !p.at("discontinued").AsBoolean(); }); }, ""},
        {"northwind-jet3.mdb", "Category Sales for 1995",
         [&](TConnection &c) { return lines1995(c, true, [](const TRecord &, const TRecord &p, const TRecord &) { return Key(p, "categoryid"); }); }, ""},
        {"northwind-jet3.mdb", "Product Sales for 1995",
         [&](TConnection &c) { return lines1995(c, true, [](const TRecord &, const TRecord &p, const TRecord &) { return Key(p, "productid"); }); }, ""},
        {"northwind-jet3.mdb", "Sales by Category",
         [&](TConnection &c) { return lines1995(c, false, [](const TRecord &, const TRecord &p, const TRecord &) { return Key(p, "productid"); }); }, ""},
        {"northwind-jet3.mdb", "Customers and Suppliers by City",
         [&](TConnection &c) {
             QSet<QString> rows;
             for (const QString &table : {QStringLiteral("Customers"), QStringLiteral("Suppliers")})
                 for (const TRecord &r : ReadTable(c, table))
                     rows.insert(table + Key(r, "city") + Key(r, "companyname") + Key(r, "contactname"));
             return qint64(rows.size());
         }, ""},
        {"northwind-jet3.mdb", "Order Details Extended",
         [&](TConnection &c) {
             const QSet<QString> products = keys(c, QStringLiteral("Products"), QStringLiteral("productid"));
             return count(c, QStringLiteral("Order Details"), [&](const TRecord &l) { return products.contains(Key(l, "productid")); });
         }, ""},
        {"northwind-jet3.mdb", "Invoices",
         [&](TConnection &c) {
             const QSet<QString> products = keys(c, QStringLiteral("Products"), QStringLiteral("productid"));
             const QSet<QString> customers = keys(c, QStringLiteral("Customers"), QStringLiteral("customerid"));
             const QSet<QString> employees = keys(c, QStringLiteral("Employees"), QStringLiteral("employeeid"));
             const QSet<QString> shippers = keys(c, QStringLiteral("Shippers"), QStringLiteral("shipperid"));
             std::map<QString, TRecord> orders;
             for (TRecord &o : ReadTable(c, QStringLiteral("Orders")))
                 orders[Key(o, "orderid")] = o;
             return count(c, QStringLiteral("Order Details"), [&](const TRecord &l) {
                 const auto o = orders.find(Key(l, "orderid"));
                 return o != orders.end() && products.contains(Key(l, "productid")) && customers.contains(Key(o->second, "customerid"))
                     && employees.contains(Key(o->second, "employeeid")) && shippers.contains(Key(o->second, "shipvia"));
             });
         }, ""},
        {"northwind-jet3.mdb", "Order Subtotals", [&](TConnection &c) { return qint64(keys(c, QStringLiteral("Order Details"), QStringLiteral("orderid")).size()); }, ""},
        {"northwind-jet3.mdb", "Orders Qry",
         [&](TConnection &c) {
             const QSet<QString> customers = keys(c, QStringLiteral("Customers"), QStringLiteral("customerid"));
             return count(c, QStringLiteral("Orders"), [&](const TRecord &o) { return customers.contains(Key(o, "customerid")); });
         }, ""},
        // DISTINCTROW: one row per customer record (none for orders without one).
        {"northwind-jet3.mdb", "Quarterly Orders",
         [&](TConnection &c) {
             const QSet<QString> customers = keys(c, QStringLiteral("Customers"), QStringLiteral("customerid"));
             QSet<QString> seen;
             for (const TRecord &o : ReadTable(c, QStringLiteral("Orders")))
                 if (In1995(o.at("orderdate")))
                     seen.insert(customers.contains(Key(o, "customerid")) ? Key(o, "customerid") : QStringLiteral("<none>"));
             return qint64(seen.size());
         }, ""},
        {"northwind-jet3.mdb", "Summary of Sales by Year",
         [&](TConnection &c) {
             const QSet<QString> withLines = keys(c, QStringLiteral("Order Details"), QStringLiteral("orderid"));
             return count(c, QStringLiteral("Orders"), [&](const TRecord &o) { return !o.at("shippeddate").IsNull() && withLines.contains(Key(o, "orderid")); });
         }, ""},
        {"northwind-jet3.mdb", "Summary of Sales by Quarter",
         [&](TConnection &c) {
             const QSet<QString> withLines = keys(c, QStringLiteral("Order Details"), QStringLiteral("orderid"));
             return count(c, QStringLiteral("Orders"), [&](const TRecord &o) { return !o.at("shippeddate").IsNull() && withLines.contains(Key(o, "orderid")); });
         }, ""},
        {"northwind-jet3.mdb", "Sales Totals by Amount",
         [&](TConnection &c) {
             const auto sums = subtotals(c);
             const QSet<QString> customers = keys(c, QStringLiteral("Customers"), QStringLiteral("customerid"));
             return count(c, QStringLiteral("Orders"), [&](const TRecord &o) {
                 const auto s = sums.find(Key(o, "orderid"));
                 return s != sums.end() && s->second > 2500 && In1995(o.at("shippeddate")) && customers.contains(Key(o, "customerid"));
             });
         }, ""},
        {"northwind-jet3.mdb", "Ten Most Expensive Products", [](TConnection &) { return qint64(10); }, ""},
        {"northwind-jet3.mdb", "Products Above Average Price",
         [&](TConnection &c) {
             double sum = 0;
             int n = 0;
             for (const TRecord &p : ReadTable(c, QStringLiteral("Products")))
                 if (!p.at("unitprice").IsNull()) {
                     sum += double(p.at("unitprice").RawInt()) / 10000.0;
                     ++n;
                 }
             return count(c, QStringLiteral("Products"), [&](const TRecord &p) { return !p.at("unitprice").IsNull() && double(p.at("unitprice").RawInt()) / 10000.0 > sum / n; });
         }, ""},
        // Parameter queries ask for their values (see AccessParameters for them given).
        {"northwind-jet3.mdb", "Employee Sales by Country", {}, "The query asks for the value of [Beginning Date], [Ending Date]"},
        {"northwind-jet3.mdb", "Sales by Year", {}, "The query asks for the value of [Forms!Sales by Year Dialog!BeginningDate]"},
        {"northwind-jet3.mdb", "Invoices Filter", {}, "Unknown name [Forms!Orders!OrderID]"},
        // A crosstab: a row per product, customer and year of the orders placed in 1995.
        {"northwind-jet3.mdb", "Quarterly Orders by Product",
         [&](TConnection &c) {
             return lines1995(c, false, [](const TRecord &, const TRecord &p, const TRecord &o) { return Key(p, "productname") + QLatin1Char('|') + Key(o, "customerid"); });
         }, ""},
        {"queryTestV2003.mdb", "SelectQuery", [](TConnection &) { return qint64(0); }, ""},
        // Its parts have no FROM: Access would ask for their columns as parameters.
        {"queryTestV2003.mdb", "UnionQuery", {}, "The query asks for the value of [Table1.col1], [Table1.col2]"},
        {"queryTestV2003.mdb", "UpdateQuery", {}, "is an update query"},
        {"queryTestV2003.mdb", "AppendQuery", {}, "is an append query"},
        {"queryTestV2003.mdb", "MakeTableQuery", {}, "is a make-table query"},
        {"queryTestV2003.mdb", "PassthroughQuery", {}, "is a pass-through query"},
    };
    QMap<QString, QStringList> listed;
    for (const QString &file : SampleFiles()) {
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = file;
        connection.Password = SamplePassword(file);
        connection.Connect();
        TMetaData meta(&connection);
        meta.MetaDataKind = QStringLiteral("Tables");
        meta.SetRestriction(QStringLiteral("TABLE_TYPE"), QStringLiteral("VIEW"));
        meta.Open();
        for (; !meta.Eof(); meta.Next())
            listed[QFileInfo(file).fileName()] << meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    }
    QMap<QString, QStringList> covered;
    for (const Case &c : cases) {
        TConnection connection;
        connection.ProviderName = QStringLiteral("Access");
        connection.Database = SamplesDir() + QLatin1Char('/') + QString::fromUtf8(c.file);
        connection.Connect();
        covered[QString::fromUtf8(c.file)] << QString::fromUtf8(c.query);
        TQuery query(&connection);
        query.SetSQL(QStringLiteral("select * from [%1]").arg(QString::fromUtf8(c.query)));
        try {
            query.Open();
            qint64 rows = 0;
            for (; !query.Eof(); query.Next())
                ++rows;
            if (c.expected)
                EXPECT_EQ(rows, c.expected(connection)) << c.query;
            else
                ADD_FAILURE() << c.query << " ran; expected: " << c.message;
        } catch (const Error &e) {
            EXPECT_FALSE(c.expected) << c.query << ": " << e.what();
            if (!c.expected)
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.query << " gave: " << e.what();
        }
    }
    // Every query the catalogue lists as a view is among the cases.
    for (auto it = listed.constBegin(); it != listed.constEnd(); ++it)
        for (const QString &view : it.value())
            EXPECT_TRUE(covered.value(it.key()).contains(view)) << it.key().toStdString() << ": " << view.toStdString();
}

} // namespace

namespace {

TEST(AccessSavedQueries, ResultColumnsAreDescribedAsATablesColumns)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/northwind-jet3.mdb");
    connection.Connect();
    TMetaData meta(&connection);
    meta.MetaDataKind = QStringLiteral("Columns");
    meta.SetRestriction(QStringLiteral("TABLE_NAME"), QStringLiteral("order subtotals"));
    meta.Open();
    QStringList columns;
    for (; !meta.Eof(); meta.Next())
        columns << QStringLiteral("%1 %2 %3").arg(meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString(),
                                                 meta.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(),
                                                 meta.FieldByName(QStringLiteral("DATA_TYPE")).AsString());
    // The order number as the table has it; a sum of amounts is an amount.
    EXPECT_EQ(columns, QStringList({QStringLiteral("Order Subtotals OrderID INTEGER"), QStringLiteral("Order Subtotals Subtotal CURRENCY")}));
}

} // namespace

namespace {

TEST(AccessSavedQueries, ASavedCrosstabHasItsRowHeadingsAndItsFixedColumnHeadings)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/northwind-jet3.mdb");
    connection.Connect();
    TQuery query(&connection);
    const QStringList rows = QueryRows(connection, QStringLiteral("SELECT * FROM [Quarterly Orders by Product]"), &query);
    QStringList columns;
    for (int i = 0; i < query.FieldCount(); ++i)
        columns << query.Fields()[i].FieldName();
    EXPECT_EQ(columns, QStringList({"ProductName", "CustomerID", "OrderYear", "Qtr 1", "Qtr 2", "Qtr 3", "Qtr 4"}));
    EXPECT_EQ(FieldTypeName(query.Fields()[3].DataType()), FieldTypeName(TFieldType::ftCurrency));
    // Every row has an amount in some quarter and only 1995's orders count.
    for (const QString &row : rows) {
        const QStringList values = row.split(QLatin1Char('|'));
        ASSERT_EQ(values.size(), 7) << row.toStdString();
        EXPECT_EQ(values[2], QStringLiteral("1995")) << row.toStdString();
        EXPECT_TRUE(values[3] != QLatin1String("NULL") || values[4] != QLatin1String("NULL") || values[5] != QLatin1String("NULL")
                    || values[6] != QLatin1String("NULL"))
            << row.toStdString();
    }
}

} // namespace

namespace {

TEST(AccessParameters, ASavedParameterQueryTakesItsValuesFromTheConnection)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = SamplesDir() + QStringLiteral("/northwind-jet3.mdb");
    connection.Connect();
    // Declared as dates: the values are read as dates, ISO or Access's own order.
    connection.SetSpecificOption(QStringLiteral("param:Beginning Date"), QStringLiteral("1995-01-01"));
    connection.SetSpecificOption(QStringLiteral("param:ending date"), QStringLiteral("31/3/1995"));
    const QStringList rows = QueryRows(connection, QStringLiteral("SELECT OrderID, ShippedDate FROM [Employee Sales by Country]"));
    QSet<QString> withLines;
    for (const TRecord &l : ReadTable(connection, QStringLiteral("Order Details")))
        withLines.insert(Key(l, "orderid"));
    QStringList expected;
    for (const TRecord &o : ReadTable(connection, QStringLiteral("Orders"))) {
        const TValue &shipped = o.at("shippeddate");
        if (shipped.IsNull() || !withLines.contains(Key(o, "orderid")))
            continue;
        const TTimeStamp t = shipped.AsTimeStamp();
        const QDate day(t.Year, t.Month, t.Day);
        if (day >= QDate(1995, 1, 1) && day <= QDate(1995, 3, 31))
            expected << Key(o, "orderid");
    }
    QStringList got;
    for (const QString &row : rows)
        got << row.section(QLatin1Char('|'), 0, 0);
    got.sort();
    expected.sort();
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(got, expected);

    connection.SetSpecificOption(QStringLiteral("param:ending date"), QStringLiteral("soon"));
    try {
        QueryRows(connection, QStringLiteral("SELECT * FROM [Employee Sales by Country]"));
        ADD_FAILURE() << "a parameter declared as a date took \"soon\"";
    } catch (const Error &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("The value of the parameter [Ending Date] is not a date: soon"))) << e.what();
    }
}

} // namespace
