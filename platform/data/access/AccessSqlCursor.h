#pragma once

#include "platform/data/Provider.h"
#include "platform/data/access/AccessSqlTranslator.h"

#include <functional>
#include <memory>

class TMdbFile;
struct sqlite3;
struct sqlite3_stmt;

//! The rows of a translated Access statement, run by SQLite over the file's tables. A
//! statement that reads one table once scans it through a virtual table (no copy); otherwise
//! the columns it needs are loaded into a private temporary SQLite database, which keeps a
//! bounded page cache in memory and the rest in a temporary file. The engine's memory has a
//! ceiling (config.ini [DBRead] QueryMemoryLimitMB, by default a quarter of the machine's), and
//! a stop signal or RequestStop ends a statement even inside one long step.
class TAccessSqlCursor : public TProviderCursor {
public:
    //! statement is the Access text the translation came from; errors quote it.
    TAccessSqlCursor(const TMdbFile &file, bool useUnicode, TAccessSqlTranslation translation, QString statement);
    ~TAccessSqlCursor() override;

    void DescribeFields(TFields &fields) override;
    bool Fetch(TFields &fields) override;
    qint64 RecordCount() override;

    struct TContext;

    //! Asks the statement running now to give up at its next check (from any thread); the
    //! next statement starts without it. Stop signals are seen without it.
    static void RequestStop();
    //! Called about ten times a second while a statement runs, from inside its steps, so that
    //! a window on the same thread can answer its Stop button during one long step. Empty for
    //! none; whoever sets it clears it.
    static void SetBusyHook(std::function<void()> hook);

private:
    void Exec(const QString &sql);
    //! Lists a crosstab's pivot values, which give its columns and complete its statement.
    void ReadPivotValues();
    [[noreturn]] void Fail(const QString &what);
    //! The error of an SQLite result code: a stop and the memory ceiling in the user's terms.
    [[noreturn]] void Fail(int code);

    std::unique_ptr<TContext> context_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
    TAccessSqlTranslation translation_;
    QString accessSql_;
    //! The first row is stepped to before the fields are described.
    bool pending_ = false;
    bool done_ = false;
    qint64 count_ = -1;
};
