#include "engine/DBWriter.h"

#include "engine/DBWriteExecutor.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

TDBWriter::TDBWriter() : SqlCreator(std::make_unique<TSqlCreator>()) {}
TDBWriter::~TDBWriter() = default;

QStringList TDBWriter::GetFieldNames() const
{
    QStringList names;
    for (const TWriteColumn &c : TableStruct().Columns)
        names.append(c.Name);
    return names;
}

bool TDBWriter::NeedsSourceSample() const
{
    for (const TWriteColumn &c : TableStruct().Columns)
        if (c.DateFormat.toLower() == QLatin1String("auto detect"))
            return true;
    return false;
}

TUniDBWriter::TUniDBWriter() : Query(std::make_unique<TQuery>()) {}
TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(TConnection *connection)
{
    Query->SetConnection(connection);
}

void TUniDBWriter::BeforeWork()
{
    RowCount = 0;
    Stopped = false;
    if (GetFieldNames().isEmpty())
        throw Error(QStringLiteral("FieldNames is not init."));
    CheckBeforeWork();
    if (Stopped)
        return;
    if (TableStruct().WriteMode.toLower() == QLatin1String("replace")) {
        try {
            Query->SetSQL(SqlCreator->GetTruncateSql());
            Query->Execute();
        } catch (const std::exception &) {
            const QString sql = SqlCreator->GetDeleteSql();
            try {
                Query->SetSQL(sql);
                Query->Execute();
            } catch (const std::exception &e) {
                throw Error(sql + QStringLiteral("\r\n") + ErrorMessage(e));
            }
        }
    }
    AfterEmptyTable();
    ChooseStrategy();
    if (Strategy == QLatin1String("batch_operate"))
        Executor = std::make_unique<TBatchOperateExecutor>();
    else
        Executor = std::make_unique<TOneByOneExecutor>();
    Executor->SqlCreator = SqlCreator.get();
    Executor->FieldNames = GetFieldNames();
    Executor->SetQuery(Query.get());
    Executor->Open();
    verifier_ = std::make_unique<TLoadVerifier>(*SqlCreator, VerifyLevel);
    verifier_->Begin(*Query->Connection());
}

void TUniDBWriter::AfterWork()
{
    if (Executor) {
        // A refused final commit leaves the executor in place: the caller reads its failed rows.
        try {
            Executor->Close();
        } catch (...) {
            ForgetFailed(0);
            throw;
        }
        Executor.reset();
        if (verifier_)
            verifier_->Committed();
    }
    AfterClose();
}

void TUniDBWriter::BeginRow()
{
    Executor->BeginRow();
}

void TUniDBWriter::SetValue(int column, const QString &text)
{
    Executor->SetValue(RowCount, column, text);
}

void TUniDBWriter::Write()
{
    // The row counts as written even when it fails, so that row numbers stay those of the source.
    const int row = RowCount++;
    const int key = sourceRow_ > 0 ? sourceRow_ : row + 1;
    Executor->SourceRow = key;
    sourceRow_ = 0;
    if (verifier_)
        verifier_->AddRow(key, [this, row](int column) -> const TValue & { return Executor->Bound(row, column); });
    try {
        Executor->Write(row);
    } catch (...) {
        ForgetFailed(key);
        throw;
    }
    if (verifier_ && !IsBatch())
        verifier_->Touched(key, Query->RowsAffected());
    AfterStored();
}

void TUniDBWriter::ForgetFailed(int key)
{
    if (!verifier_ || !Executor)
        return;
    if (Executor->FailedRows.isEmpty()) {
        if (key > 0)
            verifier_->Forget(key);
        return;
    }
    for (const TFailedRow &failed : Executor->FailedRows)
        verifier_->Forget(failed.SourceRow);
}

void TUniDBWriter::AfterStored()
{
    if (verifier_ && Executor && Executor->Uncommitted() == 0)
        verifier_->Committed();
}

TVerifyResult TUniDBWriter::Verify()
{
    if (!verifier_ || Stopped)
        return TDataWriter::Verify();
    return verifier_->Finish(*Query->Connection());
}

bool TUniDBWriter::IsBatch() const
{
    return Strategy != QLatin1String("one_by_one") && Strategy != QLatin1String("simple_upsert");
}

QList<TFailedRow> TUniDBWriter::GetFailedRows() const
{
    return Executor ? Executor->FailedRows : QList<TFailedRow>();
}

int TUniDBWriter::UncommittedRows() const
{
    return Executor ? Executor->Uncommitted() : 0;
}

QString TUniDBWriter::GetErrorMessages() const
{
    return Executor ? Executor->ErrorList.join(QStringLiteral("\r\n")) : QString();
}

int TUniDBWriter::GetErrorCount() const
{
    return Executor ? Executor->ErrorCount : 0;
}

void TUniDBWriter::Flush()
{
    try {
        Executor->Flush();
    } catch (...) {
        ForgetFailed(0);
        throw;
    }
    AfterStored();
    RowCount = 0;
}

void TOracleWriter::ChooseStrategy()
{
    SqlCreator->Prepare();
    const QString mode = TableStruct().WriteMode.toLower();
    if (SqlCreator->HasBinaryLob || (mode != QLatin1String("append") && mode != QLatin1String("replace")))
        Strategy = QStringLiteral("one_by_one");
    else
        Strategy = QStringLiteral("batch_operate");
}

void TOracleWriter::CheckBeforeWork()
{
    if (SqlCreator->HasDBType(QStringLiteral("BFILE"))) {
        Stopped = true;
        throw Error(QStringLiteral("BFILE is not supported now."));
    }
}

void RegisterWriterClasses()
{
    TRttiUtil::RegisterType<TOracleWriter>(QStringLiteral("UOracleWriter"));
}
