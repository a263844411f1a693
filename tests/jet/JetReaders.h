#pragma once

#include "platform/jet/JetTypes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <ostream>

#include <map>
#include <vector>

//! Running the two independent readers the writer is checked against.
namespace jettest {

struct TToolResult {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

//! Runs a program to its end and collects what it printed.
TToolResult RunTool(const QString &program, const QStringList &args);

//! The repository's folder (for ../shared/access-samples).
QString SourceDir();

//! A new empty folder for one test's files, under the build folder.
QString FreshFolder(const QString &name);

//! mdb-export of a table: one list of fields per row (header left out), binary values as
//! hexadecimal text, dates as "yyyy-MM-dd HH:mm:ss".
std::vector<QStringList> MdbExportRows(const QString &file, const QString &table);

//! The JSON dump of the file through mdb-reader (installed from npm into the build folder the
//! first time). An empty object when reading failed; the failure is recorded in the test.
QJsonObject MdbReaderDump(const QString &file, const QStringList &tables = {}, const QString &password = {});
//! Whether mdb-reader opens the file and lists its tables with that password.
bool MdbReaderOpens(const QString &file, const QString &password);

//! Rows found by reading a table's data pages with libmdb.
int64_t LibmdbScanCount(const QString &file, const QString &table);

//! How mdb-export prints a value of a column (empty text for NULL).
QString MdbtoolsText(const TJetColumn &column, const TJetValue &value);

//! Currency and Decimal as exact decimal text, as both readers print them.
QString DecimalText(bool negative, unsigned __int128 digits, int scale);

} // namespace jettest

//! Lets test failures show text as text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace jettest {

//! Walks every chain of index pages in a Jet 4 / ACE file: each level from its first page
//! forward by the next links and back by the previous links, as a strict reader does. Returns
//! one line per fault (links that do not point back, a walk that does not return to where it
//! started, a page type that changes within a level) and, per table definition page, the number
//! of leaf entries each chain of leaves holds (one chain per index).
struct TIndexChains {
    QStringList Faults;
    std::map<uint32_t, std::vector<int64_t>> LeafEntriesByTable;
    //! Per table definition page, per chain of leaves, the rows its entries point to in order
    //! (page << 16 | row).
    std::map<uint32_t, std::vector<std::vector<uint64_t>>> LeafRowsByTable;
};
TIndexChains WalkIndexChains(const QString &file);

} // namespace jettest
