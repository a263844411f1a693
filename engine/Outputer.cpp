#include "engine/Outputer.h"

#include "engine/ConvertStatus.h"
#include "engine/ProgressMonitor.h"
#include "platform/Log.h"
#include "platform/TickCount.h"

void TOutputer::WriteLine(const QString &text)
{
    if (FileName.isEmpty())
        return;
    // A full disk under the log does not end the copy; the run reports its log as incomplete.
    try {
        AppendLogLine(FileName, text);
    } catch (const std::exception &) {
    }
}

void TConvertOutputer::BindStatus()
{
    if (!Status)
        return;
    Status->OnError = [this](TConvertStatus &) { OutputError(); };
    Status->OnMessage = [this](TConvertStatus &) { OutputMessage(); };
    Status->OnStart = [this](TConvertStatus &) { OutputStart(); };
    Status->OnFinish = [this](TConvertStatus &) { OutputFinish(); };
    Status->OnProgress = [this](TConvertStatus &) { OutputProgress(); };
}

namespace {

//! Points a monitor at the start of the status's item.
void StartMonitor(TProgressMonitor &monitor, const TConvertStatus &status)
{
    monitor.StartTick = TickCountMs();
    monitor.SetMax(status.TotalRows);
    monitor.SetStep(ProgressStepFor(status.TotalRows));
    monitor.SetProgress(0);
}

} // namespace

TLogConvertOutputer::TLogConvertOutputer() = default;

TLogConvertOutputer::~TLogConvertOutputer() = default;

void TLogConvertOutputer::OutputError()
{
    WriteLine(Status->ErrorText);
}

void TLogConvertOutputer::OutputMessage()
{
    WriteLine(Status->Message);
}

void TLogConvertOutputer::OutputStart()
{
    if (!Monitor)
        return;
    Monitor->Reset();
    Monitor->ShowProgressText(Status->SourceText);
    StartMonitor(*Monitor, *Status);
}

void TLogConvertOutputer::OutputProgress()
{
    if (Monitor)
        Monitor->SetProgress(Status->ConvertedRows);
}

void TLogConvertOutputer::OutputFinish()
{
    if (Monitor) {
        Monitor->SetMax(Status->TotalRows);
        Monitor->SetDone(Status->ConvertedRows);
    }
    QString text = QString::number(Status->ConvertedRows) + QStringLiteral(" records    Elapsed: ") +
                   FormatDuration(true, static_cast<qint64>(Status->ElapsedMs()));
    if (Status->ErrorRows > 0)
        text += QStringLiteral(".  ") + QString::number(Status->ErrorRows) + QStringLiteral(" rows can not convert.");
    if (!Status->SourceText.isEmpty() && !Status->DestText.isEmpty()) {
        WriteLine(Status->SourceText);
        WriteLine(Status->DestText);
    }
    WriteLine(text);
}

TProgressConvertOutputer::TProgressConvertOutputer() : Monitor(std::make_unique<TGUIProgressMonitor>()) {}

TProgressConvertOutputer::~TProgressConvertOutputer() = default;

void TProgressConvertOutputer::Bind(TProgressDisplay *display, TOutputBox *outputBox)
{
    Monitor->Bind(display);
    outputBox_ = outputBox;
}

void TProgressConvertOutputer::Clear()
{
    if (outputBox_)
        outputBox_->Clear();
    Monitor->Reset();
}

void TProgressConvertOutputer::WriteLine(const QString &text)
{
    if (outputBox_)
        outputBox_->AppendLine(text);
    TConvertOutputer::WriteLine(text);
}

void TProgressConvertOutputer::OutputError()
{
    WriteLine(Status->ErrorText);
}

void TProgressConvertOutputer::OutputStart()
{
    StartMonitor(*Monitor, *Status);
}

void TProgressConvertOutputer::OutputProgress()
{
    Monitor->SetProgress(Status->ConvertedRows);
}

void TProgressConvertOutputer::OutputFinish()
{
    Monitor->SetMax(Status->TotalRows);
    Monitor->SetDone(Status->ConvertedRows);
    QString text = QString::number(Status->ConvertedRows) + QLatin1Char(' ') + Monitor->UnitWord + QStringLiteral(",    Elapsed: ") +
                   FormatDuration(true, static_cast<qint64>(Status->ElapsedMs()));
    if (!Status->SourceText.isEmpty() && !Status->DestText.isEmpty())
        text += QStringLiteral(".    ") + Status->SourceText + QStringLiteral(",    ") + Status->DestText;
    text += QStringLiteral(".    ");
    if (Status->ErrorRows > 0)
        text += QString::number(Status->ErrorRows) + QStringLiteral(" rows can not convert.");
    Monitor->ShowProgressText(text);
    WriteLine(text);
    QString message = Status->ErrorText.isEmpty() ? QString() : QStringLiteral("Error, please see log.    ");
    message += Status->Message;
    if (!message.isEmpty())
        Monitor->ShowMessage(message);
}
