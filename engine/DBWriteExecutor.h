#pragma once

#include "engine/DataWriter.h"
#include "platform/RttiUtil.h"
#include "platform/data/FieldType.h"
#include "platform/data/Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDBHelper;
class TParam;
class TQuery;
class TSqlCreator;
class ConnectionLost;

//! A way of turning rows into statements on the destination connection (a write strategy).
class TDBWriteExecutor : public TObject {
public:
    ~TDBWriteExecutor() override;

    virtual void Flush() {}
    virtual void Open() = 0;
    virtual void Close() = 0;
    //! Stores row (0-based within the run).
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, int column, const QString &text) = 0;
    virtual void BeginRow() {}
    virtual void SetQuery(TQuery *query) { Query = query; }

    //! Adds an error line "At: " + row + ", " + message (+ the detail), at most 50 of them.
    void AddError(int row, const QString &message, const QString &detail);
    //! Rows taken by Write that are not committed yet.
    virtual int Uncommitted() const { return 0; }
    //! The value bound for a column of row (0-based within the run) as it goes to the database.
    virtual const TValue &Bound(int row, int column) const = 0;

    int RowIndex = 0;
    //! The source's row number of the row Write is about to store.
    int SourceRow = 0;
    //! The rows of the last group that were not stored (see TDataWriter::GetFailedRows).
    QList<TFailedRow> FailedRows;
    TQuery *Query = nullptr;
    //! Rows per array execution, or the commit interval of one-by-one writing.
    int BatchSize = 1000;
    QStringList ErrorList;
    int ErrorCount = 0;
    int LoggedErrors = 0;
    QStringList FieldNames;
    TSqlCreator *SqlCreator = nullptr;
};

//! One statement per row, prepared once, in a transaction committed every BatchSize rows.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    void Open() override;
    void Close() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString &text) override;

    TOneByOneExecutor();
    ~TOneByOneExecutor() override;
    int Uncommitted() const override { return int(window_.size()); }
    const TValue &Bound(int row, int column) const override;
    QString ProviderName;
    QString DateLog;
    bool UseUnicode = false;

private:
    //! Commits the rows written since the last commit and starts the next transaction; a
    //! refused commit hands those rows back as failed and fails the item.
    void CommitWindow(bool startNext);
    //! Hands back every row not committed (and the current one) and raises the lost connection.
    [[noreturn]] void LoseWindow(const ConnectionLost &lost, bool withCurrent);

    std::vector<TParam *> params_;
    //! The values of the current row as given.
    QStringList current_;
    //! Rows executed since the last commit, kept until it succeeds.
    QList<TFailedRow> window_;
    //! Characters held in window_: a window of long values is committed early.
    qsizetype windowChars_ = 0;
    //! The dialect of the destination connection's kind: commit interval, transactions.
    std::unique_ptr<TDBHelper> helper_;
};

//! Rows gathered into array executions of BatchSize rows; a group that fails is rolled back
//! and sent again one row at a time with the same bound values, so that only the bad rows are
//! lost and no value is ever part of the statement's text.
class TBatchOperateExecutor : public TDBWriteExecutor {
public:
    TBatchOperateExecutor();
    ~TBatchOperateExecutor() override;

    void Open() override;
    void Close() override {}
    void Write(int row) override;
    void SetValue(int row, int column, const QString &text) override;
    void BeginRow() override {}
    void Flush() override;
    int Uncommitted() const override { return pendingRows_; }
    const TValue &Bound(int row, int column) const override;

    //! Rows per array execution for a table: dates weigh 2, LOBs 5, other columns 1.
    static int BatchSizeFor(const TSqlCreator &creator);

private:
    void ExecuteBatch(int rows);
    void RunRowByRow(int rows);
    //! Hands back rows first … rows - 1 of the group as failed.
    void GiveBack(int first, int rows);

    std::vector<TParam *> params_;
    //! The text of each value of the held rows, for error lines and the bad-row file.
    std::vector<QStringList> pendingTexts_;
    //! The source row number of each held row.
    std::vector<int> pendingSource_;
    int pendingRows_ = 0;
    int columnCount_ = 0;
};
