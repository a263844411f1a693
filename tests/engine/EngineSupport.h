#pragma once
// What the transfer tests share: the test server connection, Access fixtures made by our Jet
// writer, a copy run through the real row loop, and values read back for comparison.

#include "engine/LoadVerifier.h"
#include "engine/WriteTable.h"
#include "platform/data/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

class TConvertSessionExecutor;
class TDataWriter;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

//! Process-wide set-up of the classes and switches the product sets at start.
void InitEngineProcess();

//! A new folder for one test's files, under the build folder.
QString FreshFolder(const QString &name);
//! The shared Access samples folder, read in place.
QString SamplesDir();

//! A connection to the test server; fails the test when it cannot be reached.
std::unique_ptr<TConnection> ConnectOracle();
std::unique_ptr<TConnection> ConnectAccess(const QString &file);
void RunSql(TConnection &connection, const QString &sql);
//! "drop table if exists" for a table of the test schema, then the create statement.
void Recreate(TConnection &oracle, const QString &table, const QString &columns);
int CountRows(TConnection &connection, const QString &qualifiedTable);
//! The PL/SQL block the SQL script writer makes for long binary values, as the test server's
//! PL/pgSQL runs it (a DO block with bytea in place of BLOB and the DBMS_LOB calls as
//! concatenation); any other statement unchanged.
QString AsPlPgSqlBlock(const QString &block);
//! Runs an SQL script of the product on the test server, statement by statement as the
//! product's script runner splits it, each PL/SQL block through AsPlPgSqlBlock.
void RunOracleScript(TConnection &oracle, const QString &script);

//! How values of a column compare once both sides are in a common form.
enum class TNorm : std::uint8_t { Text, Exact, Approx, Boolean, Date, Binary };
//! A value in the common form: NULL and the empty text alike (the destination does not keep
//! them apart), numbers without needless zeros, booleans as 1/0.
QString Normalized(const QString &text, TNorm norm);

//! Every row of a statement as normalised texts of its columns.
QList<QStringList> ReadRows(TConnection &connection, const QString &sql, const std::vector<TNorm> &norms);
//! Every row of an Access table through the engine's reader (in stored order), as normalised texts.
QList<QStringList> ReadAccessRows(TConnection &access, const QString &table, const std::vector<TNorm> &norms);

//! What one copy through the row loop reported.
struct TCopyRun {
    bool Succeeded = false;
    int ConvertedRows = 0;
    int ErrorRows = 0;
    QString ErrorText;
    QString Message;
    QStringList Lines;
    //! The error text of every error the run reported, in order.
    QStringList Errors;
    QString BadFile;
    bool BadFileExists = false;
    //! What the check after the item found, and whether the run counted the item as a mismatch.
    TVerifyResult Verify;
    int MismatchItems = 0;
};

//! Options of one copy.
struct TCopyOptions {
    int ErrorsToAllow = 0;
    //! Leave a bad-row file of the table's name in place before the run.
    bool KeepBadFile = false;
    bool WritesRows = true;
    TVerifyLevel Verify = TVerifyLevel::Full;
    //! Called after every row with the rows converted so far; may stop the run.
    std::function<void(TConvertSessionExecutor &, int converted)> OnProgress;
};

//! Copies an Access table into the test server through the row loop and the Oracle writer.
TCopyRun CopyTable(TConnection &access, const QString &sourceTable, TConnection &oracle, const TWriteTable &dest, const TCopyOptions &options = {});
//! The same with any writer in place of the Oracle writer.
TCopyRun CopyWith(TConnection &access, const QString &sourceTable, std::unique_ptr<TDataWriter> writer, const TCopyOptions &options = {});

//! The Oracle date format of DATE columns.
QString OracleDateFormat();

//! What a real Oracle (before 12.2) would refuse in statements that the test server may take:
//! names over 30 bytes, unquoted index and constraint names that do not begin with a letter or
//! are reserved words, NUMBER precision outside 1..38, a second index on a column list, a DEFAULT
//! that is no literal or known expression, text literals over 4,000 bytes. One line per fault.
QStringList OracleLimitFaults(const QStringList &statements);
