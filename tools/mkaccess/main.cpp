// mkaccess: writes Access databases with our own Jet 4 / ACE 12 writer, for test fixtures,
// benchmarks and anyone who needs a file to try the program on.

#include "platform/Error.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetSampleTable.h"
#include "platform/jet/JetTableDescription.h"
#include "platform/jet/JetTableWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char *const Usage =
    "Usage: mkaccess FILE [options]\n"
    "\n"
    "Writes a new Access database FILE (replacing an existing file): ACE 12 format when the\n"
    "name ends in .accdb, Jet 4 format otherwise. Without options the database is empty.\n"
    "\n"
    "Options:\n"
    "  --password TEXT         database password: kept in the header of an .mdb (at most 20\n"
    "                          characters; the pages stay readable); an .accdb is encrypted\n"
    "                          with it (agile AES-256, at most 255 characters)\n"
    "  --sample-table NAME     add a table with a column of every supported type, a primary key\n"
    "                          \"PrimaryKey\" on Id and an index \"WhenLong\" on (When, Long); its\n"
    "                          values are generated and cover NULLs, non-ASCII text, quotes, line\n"
    "                          breaks, empty text, long Memo and OLE values and extreme numbers\n"
    "  --rows N                rows of the sample table or of the described table (default 100);\n"
    "                          after --table, of that table only\n"
    "  --table NAME            add a table described by --columns; may be given again, the\n"
    "                          options after each --table belong to that table\n"
    "  --columns LIST          the described table's columns, separated by commas, each\n"
    "                          Name:Type[:notnull][:pk][:index][:unique]; types: boolean, byte,\n"
    "                          integer, long, autonumber, currency, single, double, datetime,\n"
    "                          text(n), memo, ole, binary(n), guid, decimal(p,s),\n"
    "                          datetimeextended; .accdb only: multi(TYPE) (multi-valued),\n"
    "                          attachment, history(MEMO) (version history of Memo column MEMO)\n"
    "                          Example: \"Id:autonumber:pk,Name:text(50):notnull,Price:currency\"\n"
    "  --data FILE             fill the described table from a delimited text file instead of\n"
    "                          generating --rows rows: one row a line, the first line (column\n"
    "                          names) skipped, fields in column order; an empty unquoted field is\n"
    "                          NULL, \"\" is empty text; dates yyyy-MM-dd[ HH:mm:ss], binary as hex;\n"
    "                          a complex column's entries separated by \";\" (values, file names,\n"
    "                          or texts from the oldest to the newest)\n"
    "  --delimiter C           field delimiter of --data (default \",\"; \"tab\" for a tab)\n"
    "  --table-property NAME=VALUE\n"
    "                          a design property of the described table: Description,\n"
    "                          ValidationRule, ValidationText; may be given again\n"
    "  --column-property COLUMN:NAME=VALUE\n"
    "                          a design property of a column of the described table:\n"
    "                          DefaultValue, ValidationRule, ValidationText, Description (texts\n"
    "                          as Access keeps them, e.g. DefaultValue=Now() or =\"abc\"), or\n"
    "                          AllowZeroLength=yes|no; may be given again\n"
    "  --link NAME             add a table linked from another file; the options after it:\n"
    "  --link-file PATH        the file, as Access stores it (absolute, or relative to FILE)\n"
    "  --link-table NAME       the table's name in that file (default: the link's name)\n"
    "  --link-connect TEXT     the connect text (default empty: an Access file)\n"
    "  --odbc-link NAME        add a table linked through ODBC (--link-connect \"ODBC;DSN=…\",\n"
    "                          --link-table as above)\n"
    "  --query NAME            add a saved query that selects every column of --query-from\n"
    "  --query-from NAME       the table or link the query reads\n"
    "  --query-where EXPR      the query's condition in Access SQL (default: every row)\n"
    "  --help                  show this text\n";

//! A described table and where its rows come from.
struct TTableOptions {
    QString Table;
    QString Columns;
    QString DataFile;
    QChar Delimiter = QLatin1Char(',');
    int64_t Rows = 100;
    std::vector<TJetDesignProperty> Properties;
};

struct TOptions {
    std::vector<TJetDatabase::TLink> Links;
    std::vector<TJetDatabase::TSelectQuery> Queries;
    QString File;
    QString Password;
    QString SampleTable;
    int64_t Rows = 100;
    std::vector<TTableOptions> Tables;
};

TOptions ParseArguments(const QStringList &args)
{
    TOptions o;
    // Options of a described table before any --table describe the first one.
    TTableOptions pending;
    auto table = [&]() -> TTableOptions & { return o.Tables.empty() ? pending : o.Tables.back(); };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&]() {
            if (i + 1 >= args.size())
                throw Error(QStringLiteral("Option %1 needs a value.").arg(a));
            return args.at(++i);
        };
        if (a == QLatin1String("--password"))
            o.Password = value();
        else if (a == QLatin1String("--sample-table"))
            o.SampleTable = value();
        else if (a == QLatin1String("--table")) {
            TTableOptions next = o.Tables.empty() ? pending : TTableOptions{};
            if (!o.Tables.empty())
                next.Rows = o.Rows;
            next.Table = value();
            o.Tables.push_back(next);
        } else if (a == QLatin1String("--columns"))
            table().Columns = value();
        else if (a == QLatin1String("--data"))
            table().DataFile = value();
        else if (a == QLatin1String("--delimiter")) {
            const QString d = value();
            if (d == QLatin1String("tab"))
                table().Delimiter = QLatin1Char('\t');
            else if (d.size() == 1)
                table().Delimiter = d.at(0);
            else
                throw Error(QStringLiteral("The delimiter must be one character or \"tab\"."));
        } else if (a == QLatin1String("--table-property") || a == QLatin1String("--column-property")) {
            const bool column = a == QLatin1String("--column-property");
            const QString text = value();
            const qsizetype colon = column ? text.indexOf(QLatin1Char(':')) : -1;
            const qsizetype eq = text.indexOf(QLatin1Char('='), colon + 1);
            if (eq < 0 || (column && colon <= 0) || eq == colon + 1)
                throw Error(column ? QStringLiteral("--column-property needs COLUMN:NAME=VALUE, not \"%1\".").arg(text)
                                   : QStringLiteral("--table-property needs NAME=VALUE, not \"%1\".").arg(text));
            table().Properties.push_back({column ? text.left(colon) : QString(), text.mid(colon + 1, eq - colon - 1), text.mid(eq + 1)});
        } else if (a == QLatin1String("--rows")) {
            bool ok = false;
            const int64_t rows = value().toLongLong(&ok);
            if (!ok || rows < 0)
                throw Error(QStringLiteral("--rows needs a number of 0 or more."));
            // Before any --table the number is the sample table's and every table's default.
            if (o.Tables.empty()) {
                o.Rows = rows;
                pending.Rows = rows;
            } else {
                o.Tables.back().Rows = rows;
            }
        } else if (a == QLatin1String("--link") || a == QLatin1String("--odbc-link")) {
            TJetDatabase::TLink link;
            link.Name = value();
            link.Odbc = a == QLatin1String("--odbc-link");
            o.Links.push_back(link);
        } else if (a == QLatin1String("--link-file") || a == QLatin1String("--link-table") || a == QLatin1String("--link-connect")) {
            if (o.Links.empty())
                throw Error(QStringLiteral("%1 belongs to a --link or --odbc-link.").arg(a));
            TJetDatabase::TLink &link = o.Links.back();
            (a == QLatin1String("--link-file") ? link.Database : a == QLatin1String("--link-table") ? link.ForeignName : link.Connect) = value();
        } else if (a == QLatin1String("--query")) {
            TJetDatabase::TSelectQuery query;
            query.Name = value();
            o.Queries.push_back(query);
        } else if (a == QLatin1String("--query-from") || a == QLatin1String("--query-where")) {
            if (o.Queries.empty())
                throw Error(QStringLiteral("%1 belongs to a --query.").arg(a));
            (a == QLatin1String("--query-from") ? o.Queries.back().Source : o.Queries.back().Where) = value();
        } else if (a.startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("Unknown option %1.").arg(a));
        else if (o.File.isEmpty())
            o.File = a;
        else
            throw Error(QStringLiteral("Only one database file can be given."));
    }
    if (o.File.isEmpty())
        throw Error(QStringLiteral("No database file given."));
    if (o.Tables.empty() && (!pending.Columns.isEmpty() || !pending.DataFile.isEmpty()))
        throw Error(pending.DataFile.isEmpty() ? QStringLiteral("--table and --columns go together.") : QStringLiteral("--data needs --table and --columns."));
    for (const TTableOptions &t : o.Tables)
        if (t.Columns.isEmpty())
            throw Error(QStringLiteral("--table and --columns go together."));
    return o;
}

void WriteDescribedTable(TJetDatabase &db, const TTableOptions &o)
{
    TJetTableDef definition = jet::description::ParseTableDescription(o.Table, o.Columns);
    for (const TJetDesignProperty &p : o.Properties) {
        if (!p.Column.isEmpty() && std::none_of(definition.Columns.begin(), definition.Columns.end(), [&](const TJetColumn &c) { return c.Name == p.Column; }))
            throw Error(QStringLiteral("Table %1 has no column %2 for the property %3.").arg(o.Table, p.Column, p.Name));
        definition.Properties.push_back(p);
    }
    TJetTableWriter &table = db.CreateTable(definition);
    std::vector<TJetValue> row(definition.Columns.size());
    if (o.DataFile.isEmpty()) {
        std::vector<bool> unique(definition.Columns.size(), false);
        for (const TJetIndex &index : definition.Indexes)
            if ((index.Primary || index.Unique) && index.Columns.size() == 1)
                unique[size_t(index.Columns.front().Column)] = true;
        for (int64_t r = 0; r < o.Rows; ++r) {
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = jet::description::GeneratedValue(definition.Columns[c], unique[c], r);
            table.AddRow(row);
        }
    } else {
        QFile file(o.DataFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Error(QStringLiteral("Can not read \"%1\": %2").arg(o.DataFile, file.errorString()));
        QTextStream in(&file);
        in.readLine(); // column names
        std::vector<bool> empty;
        int64_t lineNumber = 1;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++lineNumber;
            if (line.isEmpty())
                continue;
            const QStringList fields = jet::description::SplitDelimited(line, o.Delimiter, &empty);
            if (size_t(fields.size()) != row.size())
                throw Error(QStringLiteral("Line %1 of \"%2\" has %3 fields, the table %4 columns.")
                                .arg(lineNumber)
                                .arg(o.DataFile)
                                .arg(fields.size())
                                .arg(row.size()));
            for (size_t c = 0; c < row.size(); ++c)
                row[c] = jet::description::ParseValue(definition.Columns[c], fields.at(qsizetype(c)), empty[c]);
            table.AddRow(row);
        }
    }
    table.Finish();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    QString created;
    try {
        const TOptions o = ParseArguments(args);
        TJetDatabase::TOptions options;
        options.Password = o.Password;
        TJetDatabase db(o.File, TJetDatabase::FormatForPath(o.File), options);
        created = o.File;
        if (!o.SampleTable.isEmpty())
            jet::sample::WriteSampleTable(db, o.SampleTable, o.Rows);
        for (const TTableOptions &table : o.Tables)
            WriteDescribedTable(db, table);
        for (const TJetDatabase::TLink &link : o.Links)
            db.AddLink(link);
        for (const TJetDatabase::TSelectQuery &query : o.Queries)
            db.AddQuery(query);
        db.Close();
    } catch (const Error &e) {
        // Half a database is worse than none.
        if (!created.isEmpty())
            QFile::remove(created);
        std::fprintf(stderr, "mkaccess: %s\n", e.what());
        std::fputs("Run mkaccess --help for the options.\n", stderr);
        return 1;
    }
    return 0;
}
