#include "engine/Outputer.h"

#include "engine/ConvertStatus.h"
#include "platform/Log.h"

void TOutputer::WriteLine(const QString &text)
{
    if (!FileName.isEmpty())
        AppendLogLine(FileName, text);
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

void TLogConvertOutputer::OutputError()
{
    WriteLine(Status->ErrorText);
}

void TLogConvertOutputer::OutputMessage()
{
    WriteLine(Status->Message);
}

void TLogConvertOutputer::OutputFinish()
{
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
