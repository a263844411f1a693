#pragma once

#include "platform/RttiUtil.h"
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDBHelper;
class TParam;
class TQuery;
class TSqlCreator;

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

    int RowIndex = 0;
    QString FailedRowsText;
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
    QString ProviderName;
    QString DateLog;
    bool UseUnicode = false;

private:
    std::vector<TParam *> params_;
    //! The dialect of the destination connection's kind: commit interval, transactions.
    std::unique_ptr<TDBHelper> helper_;
};

//! Rows gathered into array executions of BatchSize rows; a group that fails is rolled back
//! and written again one literal statement per row, so that only the bad rows are lost.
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

    //! Rows per array execution for a table: dates weigh 2, LOBs 5, other columns 1.
    static int BatchSizeFor(const TSqlCreator &creator);

    //! "insert into … values"
    QString Head;
    //! "\r\n" + the values part with the placeholders.
    QString ValuesTemplate;

private:
    void ExecuteBatch(int rows);
    void RunRowByRow(int rows);

    std::unique_ptr<TQuery> fallbackQuery_;
    std::vector<TParam *> params_;
    //! The text of each value of the held rows, kept for the row-by-row fallback.
    std::vector<QStringList> pendingTexts_;
    int pendingRows_ = 0;
    int columnCount_ = 0;
};
