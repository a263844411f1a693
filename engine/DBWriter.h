#pragma once

#include "engine/DataWriter.h"
#include "engine/SqlCreator.h"
#include "engine/WriteTable.h"

#include <QString>
#include <memory>

class TConnection;
class TDBWriteExecutor;
class TQuery;

//! A writer whose destination is a database table, described by a TWriteTable.
class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;

    //! Binds the destination table (and the statement builder to it).
    void SetTableStruct(TWriteTable table) { SqlCreator->SetTableStruct(std::move(table)); }
    //! Binds the destination table of a table description (its selected fields in map order).
    void SetTableStruct(const TTableStruct &description) { SetTableStruct(WriteTableOf(description)); }
    const TWriteTable &TableStruct() const { return SqlCreator->Table(); }
    QStringList GetFieldNames() const override;
    bool NeedsSourceStructure() const override { return false; }
    //! True when a column's date format is to be detected from the source's sample rows.
    bool NeedsSourceSample() const override;
    void ReadSourceSample(const TSampleRows &rows) override { SqlCreator->ReadSourceSample(rows); }

    std::unique_ptr<TSqlCreator> SqlCreator;
};

//! Writes through queries of the destination connection with a write strategy chosen per run.
class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    void SetConnection(TConnection *connection);
    void BeforeWork() override;
    void AfterWork() override;
    void BeginRow() override;
    void SetValue(int column, const QString &text) override;
    void SetSourceRow(int row) override { sourceRow_ = row; }
    void Write() override;
    bool IsBatch() const override;
    QList<TFailedRow> GetFailedRows() const override;
    int UncommittedRows() const override;
    QString GetErrorMessages() const override;
    int GetErrorCount() const override;
    void Flush() override;
    TVerifyResult Verify() override;
    QString GetDestText() const override { return QStringLiteral("To Table: ") + SqlCreator->GetQualifiedTableName(); }

    //! Sets Strategy: "one_by_one" unless a kind knows better.
    virtual void ChooseStrategy() { Strategy = QStringLiteral("one_by_one"); }
    virtual void CheckBeforeWork() {}
    virtual void AfterEmptyTable() {}
    virtual void AfterClose() {}

    std::unique_ptr<TDBWriteExecutor> Executor;
    std::unique_ptr<TQuery> Query;
    //! The 0-based index of the next row of the run.
    int RowCount = 0;
    bool Stopped = false;
    QString Strategy;

private:
    //! Takes the rows a failed write or commit gave back out of the verification's figures:
    //! those the executor names, or the current row (key) when it names none.
    void ForgetFailed(int key);
    //! Once no row is left uncommitted, none can be given back any more.
    void AfterStored();

    //! The source's row number of the current row, 0 when the caller does not say.
    int sourceRow_ = 0;
    //! Counts and digests of the current run's rows, for Verify.
    std::unique_ptr<TLoadVerifier> verifier_;
};

//! The writer of an Oracle destination: array execution for Append and Replace, one row at a
//! time for Update, Upsert and tables with binary LOBs.
class TOracleWriter : public TUniDBWriter {
public:
    void ChooseStrategy() override;
    //! Refuses tables with BFILE columns.
    void CheckBeforeWork() override;
};

//! Enters the engine's writer classes in the class registry ("UOracleWriter.TOracleWriter").
void RegisterWriterClasses();
