#include "engine/ConvertSessionExecutor.h"

#include "db/DBObjectFactory.h"
#include "engine/BadFileCreator.h"
#include "engine/BatchOutputer.h"
#include "engine/ConvertItem.h"
#include "engine/ExecutableSession.h"
#include "engine/GridDataConverter.h"
#include "engine/Outputer.h"
#include "platform/DebugHelper.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessFlags.h"
#include "platform/StopSignals.h"
#include "platform/TickCount.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <new>

namespace {

//! Hands the warnings logged while a session runs (a column copied as bytes, an index left out,
//! a row count the file has wrong) to the run's outputer, each text once: the readers say them
//! each time they open a table, and a run opens one several times.
class TWarningRelay : public TLogAppender {
public:
    explicit TWarningRelay(TOutputer *outputer) : outputer_(outputer), thread_(QThread::currentThread())
    {
        Level = TLogLevel::Warn;
        TLog::GetLogger().AddAppender(this);
    }
    ~TWarningRelay() override { TLog::GetLogger().RemoveAppender(this); }
    TWarningRelay(const TWarningRelay &) = delete;
    TWarningRelay &operator=(const TWarningRelay &) = delete;

    void Append(const QString &text) override
    {
        // Errors reach the outputer their own way; a line from another thread (the tunnel's)
        // is not the run's to show.
        const QString prefix = LogLevelPrefix(TLogLevel::Warn);
        if (!outputer_ || QThread::currentThread() != thread_ || !text.startsWith(prefix))
            return;
        const QString warning = text.mid(prefix.size());
        if (seen_.contains(warning))
            return;
        seen_.insert(warning);
        outputer_->WriteLine(warning);
    }

private:
    TOutputer *outputer_;
    QThread *thread_;
    QSet<QString> seen_;
};

} // namespace

QString ItemFiguresLine(qint64 read, qint64 written, qint64 refused, const TVerifyResult &verify)
{
    QString line = QStringLiteral("Rows read %1, written %2").arg(read).arg(written);
    if (verify.Inserted >= 0)
        line += QStringLiteral(" (inserted %1, updated %2)").arg(verify.Inserted).arg(verify.Updated);
    line += QStringLiteral(", refused %1").arg(refused);
    if (verify.DestRows >= 0)
        line += QStringLiteral(", rows in the destination table %1").arg(verify.DestRows);
    return line + QStringLiteral(". ") + verify.Text();
}

TConvertSessionExecutor::TConvertSessionExecutor() : Converter(std::make_unique<TGridDataConverter>()) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TExecutableSession *session)
{
    TSessionExecutor::SetSession(session);
    Converter->Item = session ? &session->GetConvertItem() : nullptr;
}

void TConvertSessionExecutor::Stop()
{
    Stopped = true;
    Converter->Stop();
    Report(QStringLiteral("Stopped"));
}

void TConvertSessionExecutor::DumpSession()
{
    TLogger &log = TLog::GetLogger();
    QString path;
    try {
        path = AppStateFolder(QStringLiteral("Ferrymark")) + QStringLiteral("recent.") + Session->GetFileExt();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("\n") != 1)
            throw Error(file.errorString());
    } catch (const std::exception &e) {
        log.Debug(QStringLiteral("Cannot create template session file \"") + path + QStringLiteral("\": ") + ErrorMessage(e));
        return;
    }
    try {
        Session->WriteToFile(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            log.Debug(QString::fromUtf8(file.readAll()));
    } catch (const std::exception &e) {
        log.Debug(QStringLiteral("Cannot dump session file: ") + ErrorMessage(e));
    }
}

bool TConvertSessionExecutor::Execute()
{
    if (TProcessFlags::IsGUI && Session)
        DumpSession();
    bool result = true;
    try {
        if (!Session)
            throw Error(QStringLiteral("TConvertSessionExecutor.Execute: no session."));
        ItemCount = Session->ItemCount();
        if (BatchOutputer) {
            BatchOutputer->BeginBatch();
            BatchOutputer->SetItemTotal(ItemCount);
        }
        auto *convertOutputer = dynamic_cast<TConvertOutputer *>(Outputer);
        if (!convertOutputer)
            throw Error(QStringLiteral("TConvertSessionExecutor.Execute: the outputer must be a convert outputer."));
        convertOutputer->SetStatus(Converter->Status.get());
        convertOutputer->BindStatus();
        const TWarningRelay warnings(Outputer);
        const TRunCatalogueScope catalogue;
        Convert();
    } catch (const std::exception &e) {
        const QString message = ErrorMessage(e);
        if (Outputer)
            Outputer->WriteLine(message);
        TLog::GetLogger().Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + message);
        result = false;
    }
    if (TProcessFlags::IsGUI)
        TExceptionStat::ShowIfErrors(QStringLiteral("Convert Has Exception."));
    return result;
}

void TConvertSessionExecutor::Report(const QString &text)
{
    if (Outputer)
        Outputer->WriteLine(text);
    TLog::GetLogger().Debug(text);
}

void TConvertSessionExecutor::ReportFailure(const QString &message, const QString &context)
{
    Report(QStringLiteral("Convert Failed"));
    Report(QStringLiteral("ConvertSessionExecutor.Convert ") + context + QStringLiteral(" Exception"));
    Report(message);
    if (message.trimmed() == QLatin1String("I/O error 32"))
        Report(QStringLiteral("Please close data file if it is opened in other application."));
    ReportItemStatus(QStringLiteral("Failed"));
    TLog::GetLogger().Error(QStringLiteral("In ") + context + QStringLiteral(", ") + message);
}

void TConvertSessionExecutor::ReportItemStatus(const QString &status)
{
    if (!BatchOutputer)
        return;
    BatchOutputer->BeginItem(Session->GetCurrentSourceItemName());
    BatchOutputer->SetItemStatus(status);
    if (status != QLatin1String("Failed"))
        BatchOutputer->SetItemRows(Converter->Status->ConvertedRows);
    BatchOutputer->SetDestItem(Session->GetCurrentDestItemName());
}

void TConvertSessionExecutor::AddResult(const QString &status, const QString &error, double startTick)
{
    TItemResult result;
    try {
        result.Source = Session->GetCurrentSourceItemName();
        result.Destination = Session->GetCurrentDestItemName();
    } catch (const std::exception &) {
        // An item that failed before it was configured has no names yet.
    }
    result.Status = status;
    result.RowsRead = Converter->LoopCount;
    result.RowsWritten = Converter->Status->ConvertedRows;
    result.RowsRefused = Converter->Status->ErrorRows;
    result.ElapsedMs = TickCountMs() - startTick;
    result.Error = error;
    if (Converter->Item && Converter->Item->BadFileCreator && Converter->Item->BadFileCreator->HasRows)
        result.BadFile = Converter->Item->BadFileCreator->Path;
    result.Verify = Converter->Status->Verify;
    Results.push_back(result);
    if (OnItemResult)
        OnItemResult(Results.back());
}

void TConvertSessionExecutor::Convert()
{
    const QString word = Session->ItemsWord();
    TotalConverted = 0;
    FailedItems = 0;
    RefusedRows = 0;
    MismatchItems = 0;
    FailedItemLines.clear();
    Results.clear();
    QStringList failed;
    QStringList succeeded;
    TLogger &log = TLog::GetLogger();

    Report(QStringLiteral("Start Convert"));
    int i = 0;
    for (; i < ItemCount && !Stopped && TStopSignals::Received() == 0; ++i) {
        QString name;
        const double startTick = TickCountMs();
        // An item that runs no rows (structure only, or failing early) reports none.
        Converter->LoopCount = 0;
        Converter->Status->ConvertedRows = 0;
        Converter->Status->ErrorRows = 0;
        Converter->Status->Message.clear();
        Converter->Status->Verify = TVerifyResult();
        try {
            Session->ConfigOne(i);
            name = Session->GetCurrentSourceLongName();
        } catch (const std::exception &e) {
            if (name.isEmpty())
                name = QStringLiteral("Item on index: ") + QString::number(i);
            const QString message = dynamic_cast<const std::bad_alloc *>(&e)
                ? QStringLiteral("Memory ran out while preparing %1 (item %2 of the run): the machine gave the program no more.")
                      .arg(name)
                      .arg(i + 1)
                : ErrorMessage(e);
            ReportFailure(message, QStringLiteral("ConvertSession.ConfigOne(%1)").arg(i));
            failed.append(name);
            FailedItemLines.append(name + QStringLiteral(": ") + message.trimmed());
            ++FailedItems;
            AddResult(QStringLiteral("Failed"), message.trimmed(), startTick);
            continue;
        }

        if (Session->CanConvertItem()) {
            try {
                Converter->Execute();
            } catch (const std::exception &e) {
                // The library's own text of memory that ran out names a type: the user learns
                // which item and row it was.
                const QString message = dynamic_cast<const std::bad_alloc *>(&e)
                    ? QStringLiteral("Memory ran out while copying \"%1\" at row %2 of the source: the machine gave the program no more, "
                                     "so the item stopped there.")
                          .arg(name)
                          .arg(Converter->LoopCount + 1)
                    : ErrorMessage(e);
                const QString context = Converter->Step.isEmpty() ? message : Converter->Step;
                log.Debug(QStringLiteral("MaybeExceptReason: ") + context + QStringLiteral(" , DataIndex: ") + QString::number(Converter->LoopCount) + QStringLiteral(". "));
                ReportFailure(message, QStringLiteral("GridDataConverter.Execute"));
                failed.append(name);
                FailedItemLines.append(name + QStringLiteral(": ") + message.trimmed());
                ++FailedItems;
                RefusedRows += Converter->Status->ErrorRows;
                TotalConverted += Converter->Status->ConvertedRows;
                AddResult(QStringLiteral("Failed"), message.trimmed(), startTick);
                // Without its connection no later item can be written either.
                if (dynamic_cast<const ConnectionLost *>(&e)) {
                    ++i;
                    break;
                }
                continue;
            }
        }

        // What follows the rows (the new table's indexes) fails the item when it fails: the table
        // then lacks what the source had.
        QString finishError;
        try {
            Session->AfterConvertOne(i);
        } catch (const std::exception &e) {
            const QString message = ErrorMessage(e);
            finishError = message.trimmed();
            Report(message);
            log.Error(QStringLiteral("In ConvertSession.AfterConvertOne(%1), ").arg(i) + message);
        }
        TotalConverted += Converter->Status->ConvertedRows;
        RefusedRows += Converter->Status->ErrorRows;
        // An item cut short by a stop or by the error limit did not finish.
        if (Converter->IsStopped() || !Converter->Status->Message.isEmpty() || !finishError.isEmpty())
            ++FailedItems;

        const TVerifyResult &verify = Converter->Status->Verify;
        const bool mismatch = verify.Done && !verify.Passed;
        if (Session->CanConvertItem())
            Report(ItemFiguresLine(Converter->LoopCount, Converter->Status->ConvertedRows, Converter->Status->ErrorRows, verify));
        if (mismatch) {
            ++MismatchItems;
            failed.append(name);
            FailedItemLines.append(name + QStringLiteral(": ") + verify.Text());
            ReportItemStatus(QStringLiteral("Mismatch"));
            AddResult(QStringLiteral("Mismatch"), verify.Text(), startTick);
        } else if (Converter->IsStopped() || Converter->Status->ErrorRows > 0 || !finishError.isEmpty()) {
            failed.append(name);
            QStringList why;
            if (Converter->IsStopped())
                why << QStringLiteral("stopped");
            if (!Converter->Status->Message.isEmpty())
                why << Converter->Status->Message.trimmed();
            if (Converter->Status->ErrorRows > 0)
                why << QStringLiteral("%1 row(s) refused").arg(Converter->Status->ErrorRows);
            if (!finishError.isEmpty())
                why << finishError;
            FailedItemLines.append(name + QStringLiteral(": ") + why.join(QStringLiteral("; ")));
            ReportItemStatus(QStringLiteral("Partly"));
            QString error = why.join(QStringLiteral("; "));
            if (!Converter->Status->ErrorText.isEmpty())
                error += QStringLiteral("\n") + Converter->Status->ErrorText.trimmed();
            AddResult(QStringLiteral("Partly"), error, startTick);
        } else {
            succeeded.append(name);
            const QString status = verify.Done ? QStringLiteral("Verified") : QStringLiteral("Success");
            ReportItemStatus(status);
            AddResult(status, QString(), startTick);
        }
    }
    // What joins the items (foreign keys between their tables) waits for the last of them.
    if (i == ItemCount && !Stopped && TStopSignals::Received() == 0) {
        QStringList refused;
        try {
            refused = Session->AfterConvertAll();
        } catch (const std::exception &e) {
            refused << ErrorMessage(e).trimmed();
            log.Error(QStringLiteral("In ConvertSession.AfterConvertAll, ") + refused.back());
        }
        for (const QString &line : refused) {
            Report(line);
            FailedItemLines.append(line);
            ++FailedItems;
        }
    }
    Stopped = false;
    if (TStopSignals::Received() != 0)
        Report(QStringLiteral("Stopped by signal ") + TStopSignals::Name(TStopSignals::Received()));

    Report(QStringLiteral("Total Convert Records: ") + QString::number(TotalConverted));
    Report(QStringLiteral("End Convert"));
    if (ItemCount > 1) {
        const int n = i;
        const int f = static_cast<int>(failed.size());
        Report(QStringLiteral("Total ") + QString::number(ItemCount) + QLatin1Char(' ') + word);
        Report(QStringLiteral("Converted ") + QString::number(n) + QLatin1Char(' ') + word);
        Report(QStringLiteral("Succeeded ") + QString::number(n - f) + QLatin1Char(' ') + word);
        Report(QStringLiteral("Failed (partly) ") + QString::number(f) + QLatin1Char(' ') + word);
        if (f > 0) {
            Report(QStringLiteral("Failed (partly) ") + word + QLatin1Char(':'));
            for (const QString &name : failed)
                Report(name);
        }
    }
    if (BatchOutputer)
        BatchOutputer->EndBatch(TotalConverted);
    Session->SetSucceededItems(succeeded);
}
