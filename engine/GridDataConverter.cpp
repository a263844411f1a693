#include "engine/GridDataConverter.h"

#include "engine/BadFileCreator.h"
#include "engine/ConvertItem.h"
#include "engine/DataReader.h"
#include "engine/DataWriter.h"
#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/Log.h"

namespace {

void InitStep(const QString &name)
{
    TLog::GetLogger().Debug(QStringLiteral("TGridDataConverter.Init ") + name);
}

} // namespace

void TGridDataConverter::Init()
{
    lostRows_.clear();
    lostReported_ = false;
    reportedRowErrors_ = 0;
    InitStep(QStringLiteral("ConvertItem.Prepare"));
    Item->Prepare();
    InitStep(QStringLiteral("DataReader"));
    reader_ = Item->DataReader;
    InitStep(QStringLiteral("DataWriter"));
    writer_ = Item->DataWriter;
    InitStep(QStringLiteral("BadFileCreator"));
    badFile_ = Item->BadFileCreator.get();
    ErrorsToAllow = Item->ErrorsToAllow;
    writer_->SetVerifyLevel(Item->Verify);

    Status->SourceText = reader_->GetSourceText();
    Status->DestText = writer_->GetDestText();
    TLog::GetLogger().Debug(QStringLiteral("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1"));

    InitStep(QStringLiteral("DataReader.Open"));
    reader_->Open();
    InitStep(QStringLiteral("ConvertItem.DoAfterDataReaderOpen"));
    Item->DoAfterDataReaderOpen();
    InitStep(QStringLiteral("BadFileCreator.StartCreate"));
    badFile_->StartCreate();
    FieldCount = reader_->FieldCount();
}

void TGridDataConverter::StartConvert()
{
    TIterativeConverter::StartConvert();
    TLogger &log = TLog::GetLogger();
    try {
        if (Item->OpensDestination()) {
            log.Debug(QStringLiteral("TGridDataConverter.StartConvert DataWriter.BeforeWork"));
            writer_->BeforeWork();
        }
        log.Debug(QStringLiteral("TGridDataConverter.StartConvert DataReader.GotoIndex"));
        if (!reader_->IsCountUnknown() && reader_->RecordCount() > 0)
            reader_->GotoIndex(1);
        log.Debug(QStringLiteral("TGridDataConverter.StartConvert Done"));
    } catch (const std::exception &e) {
        const QString message = ErrorMessage(e);
        RecordError(message);
        throw Error(message);
    }
}

void TGridDataConverter::FinishRows()
{
    if (!writer_->IsBatch())
        return;
    try {
        writer_->Flush();
    } catch (const ItemFailure &) {
        DoItemFailure(true);
        throw;
    } catch (const std::exception &e) {
        DoWriteError(ErrorMessage(e));
    }
    // The rows of the last group count only as far as they were stored.
    DoAfterConvertSome(true);
}

void TGridDataConverter::EndConvert()
{
    TLogger &log = TLog::GetLogger();
    if (Item->ClosesDestination()) {
        log.Debug(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
        try {
            writer_->AfterWork();
        } catch (const ItemFailure &) {
            DoItemFailure(true);
            throw;
        } catch (const std::exception &e) {
            RecordError(ErrorMessage(e));
            return;
        }
        log.Debug(QStringLiteral("TGridDataConverter.EndConvert Done"));
        DoAfterConvertSome(true);
        VerifyDestination();
    }
    // Only a bad-row file that was written whole is named as the place of the failed rows; one
    // that cannot be written fails the item and names the rows it misses.
    badFile_->Close();
    if (!lostRows_.isEmpty())
        ReportLostRows();
    else if (badFile_->HasRows)
        RecordError(QStringLiteral("Please see the Bad File: ") + badFile_->Path + QLatin1Char('.'));
    TIterativeConverter::EndConvert();
}

void TGridDataConverter::CloseAll()
{
    // An item that ends by an error still names the refused rows it could not keep.
    if (badFile_)
        ReportLostRows();
    if (badFile_)
        badFile_->Finish();
    if (reader_)
        reader_->Close();
}

void TGridDataConverter::VerifyDestination()
{
    Status->Verify = writer_->Verify();
    if (!Status->Verify.Done || Status->Verify.Passed)
        return;
    // Rows that arrived otherwise than they were sent fail the item, whatever else went well.
    const QString message = QStringLiteral("Verification failed for ") + Status->DestText + QStringLiteral(" (") + Status->SourceText + QStringLiteral("): ") +
                            Status->Verify.Text();
    Status->ErrorText = message;
    Status->DoError();
    TLog::GetLogger().Error(message);
}

bool TGridDataConverter::ShouldSkip()
{
    return reader_->RecordCount() == 0 && TAppConfig::Instance().NotCreateEmptyExportFile;
}

bool TGridDataConverter::HasNext()
{
    return reader_->HasNext();
}

void TGridDataConverter::Next()
{
    const int before = reader_->CurrentIndex();
    try {
        reader_->Next();
    } catch (const std::exception &e) {
        DoReadError(ErrorMessage(e));
        // A reader that cannot move past a row would repeat it for ever.
        if (reader_->CurrentIndex() == before)
            throw;
    }
}

void TGridDataConverter::ConvertOneRecord()
{
    // The logger is looked up by name only when a row fails: this runs once per row.
    writer_->BeginRow();
    for (int col = 0; col < FieldCount; ++col) {
        QString value;
        try {
            value = reader_->FilteredValue(col);
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(%1)").arg(col));
            DoReadError(ErrorMessage(e));
            return;
        }
        try {
            writer_->SetValue(col, value);
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(%1)").arg(col));
            DoSetValueError(ErrorMessage(e), col, value);
            return;
        }
    }
    writer_->SetSourceRow(reader_->CurrentIndex());
    try {
        writer_->Write();
    } catch (const ItemFailure &) {
        DoItemFailure(false);
        throw;
    } catch (const std::exception &e) {
        const QString message = ErrorMessage(e);
        TLogger &log = TLog::GetLogger();
        if (Status->ErrorRows < 20)
            log.Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") + reader_->GetPosition() + QStringLiteral(": ") + message);
        else if (Status->ErrorRows == 20)
            log.Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
        DoWriteError(message);
    }
}

bool TGridDataConverter::IsTotalUnknown() const
{
    return reader_->IsCountUnknown();
}

void TGridDataConverter::CalcTotalRows()
{
    Status->TotalRows = reader_->RecordCount();
}

int TGridDataConverter::CurrentIndex() const
{
    return reader_->CurrentIndex();
}

void TGridDataConverter::RecordError(const QString &message)
{
    // Only a row the source has is named: past the last row the index would point at nothing.
    const int index = reader_ ? reader_->CurrentIndex() : 0;
    const bool onRow = reader_ && index >= 1 && !reader_->IsCountUnknown() && index <= reader_->RecordCount();
    Status->ErrorText = onRow ? QStringLiteral("On record index ") + QString::number(index) + QStringLiteral(", ") + message : message;
    Status->DoError();
    TLog::GetLogger().Error(message);
}

void TGridDataConverter::RecordRowError(const QString &text, const QString &message)
{
    // Tens of thousands of refused rows would bury the log; the bad-row file keeps them all and
    // the item's line gives their number.
    const int limit = TAppConfig::Instance().LoggedRowErrors;
    ++reportedRowErrors_;
    if (limit > 0 && reportedRowErrors_ > limit) {
        if (reportedRowErrors_ == limit + 1) {
            Status->ErrorText = QStringLiteral("More than %1 row errors in this item: the further ones are not listed; the bad-row file keeps every refused row.").arg(limit);
            Status->DoError();
        }
        return;
    }
    Status->ErrorText = text + QStringLiteral("\r\n") + message;
    Status->DoError();
    if (LoggedErrors <= 4) {
        TLog::GetLogger().Error(message);
        ++LoggedErrors;
    }
}

void TGridDataConverter::DoReadError(const QString &message)
{
    Status->ErrorRows += 1;
    RecordRowError(QStringLiteral("Read Data Error, at: ") + reader_->GetPosition(), message);
}

void TGridDataConverter::DoSetValueError(const QString &message, int column, const QString &value)
{
    Status->ErrorRows += 1;
    const QString text = QStringLiteral("Set Value Error, at ") + reader_->GetPosition() + QStringLiteral(", Col: ") + QString::number(column) + QStringLiteral(" [") +
                         reader_->GetFieldName(column) + QStringLiteral("]") + QStringLiteral(", Value: ") + value;
    KeepRow(reader_->CurrentIndex(), nullptr);
    RecordRowError(text, message);
}

void TGridDataConverter::DoItemFailure(bool pastEnd)
{
    const QList<TFailedRow> rows = writer_->GetFailedRows();
    Status->ErrorRows += int(rows.size());
    for (const TFailedRow &row : rows)
        KeepRow(row.SourceRow, &row.Values);
    DoAfterConvertSome(pastEnd);
}

int TGridDataConverter::UncommittedRows() const
{
    return writer_ ? writer_->UncommittedRows() : 0;
}

void TGridDataConverter::DoWriteError(const QString &message)
{
    QString text;
    if (writer_->IsBatch()) {
        const QList<TFailedRow> rows = writer_->GetFailedRows();
        Status->ErrorRows += int(rows.size());
        text = writer_->GetErrorMessages();
        for (const TFailedRow &row : rows)
            KeepRow(row.SourceRow, &row.Values);
    } else {
        Status->ErrorRows += 1;
        text = QStringLiteral("Write Data Error, at: ") + reader_->GetPosition() + QStringLiteral("\r\n");
        for (int i = 0; i < FieldCount; ++i) {
            const QString v = reader_->GetValue(i).trimmed();
            text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + v + QStringLiteral("  Length: ") + QString::number(v.size()) +
                    QStringLiteral("\r\n");
        }
        KeepRow(reader_->CurrentIndex(), nullptr);
    }
    RecordRowError(text, message);
}

void TGridDataConverter::KeepRow(int sourceRow, const QStringList *values)
{
    if (!badFile_->Failed) {
        try {
            if (values)
                badFile_->WriteValues(*values);
            else
                badFile_->WriteRow();
            return;
        } catch (const std::exception &) {
            // Named with the other lost rows below.
        }
    }
    // The rows of the group in hand are still stored or named; no further row is read, since a
    // refused one could be kept nowhere.
    lostRows_.append(sourceRow);
    Stopped = true;
}

void TGridDataConverter::ReportLostRows()
{
    if (lostRows_.isEmpty() || lostReported_)
        return;
    lostReported_ = true;
    QStringList numbers;
    for (int row : lostRows_)
        numbers.append(QString::number(row));
    Status->Message = badFile_->FailReason + QStringLiteral(". %1 refused rows are neither stored nor kept, rows %2 of the source.")
                                                 .arg(lostRows_.size())
                                                 .arg(numbers.join(QStringLiteral(", ")));
    if (badFile_->HasRows)
        Status->Message += QStringLiteral(" The refused rows before them are in the bad-row file.");
    RecordError(Status->Message);
}
