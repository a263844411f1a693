#include "session/BatchFileCreator.h"

#include "session/BatchOptions.h"

#include <QFileInfo>

namespace {

TBatchFileCreator::DialogFunction &Dialog()
{
    static TBatchFileCreator::DialogFunction dialog;
    return dialog;
}

} // namespace

void TBatchFileCreator::SetDialogFunction(DialogFunction function)
{
    Dialog() = std::move(function);
}

std::unique_ptr<TLogonBatchOptions> TBatchFileCreator::NewOptions() const
{
    auto options = std::make_unique<TLogonBatchOptions>();
    options->KeyName = KeyName.compare(QLatin1String("task"), Qt::CaseInsensitive) == 0 ? QStringLiteral("task") : QStringLiteral("session");
    return options;
}

bool TBatchFileCreator::ShowDialog()
{
    std::unique_ptr<TLogonBatchOptions> options = NewOptions();
    return Dialog() && Dialog()(*options);
}

bool TBatchFileCreator::ShowDialogForSession(const QString &sessionFile)
{
    std::unique_ptr<TLogonBatchOptions> options = NewOptions();
    SetSessionFile(*options, sessionFile);
    return Dialog() && Dialog()(*options);
}

void TBatchFileCreator::SetSessionFile(TLogonBatchOptions &options, const QString &sessionFile)
{
    options.SessionFileName = sessionFile;
    options.LogFileName = DerivedFileName(sessionFile, QStringLiteral("log"));
    options.BatchFileName = DerivedFileName(sessionFile, BatchFileExtension);
}

QString TBatchFileCreator::DerivedFileName(const QString &path, const QString &extension)
{
    const QString suffix = QFileInfo(path).suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QLatin1Char('.') + extension;
}

TLogonBatchFileCreator::TLogonBatchFileCreator(TDBLogonOption *sourceLogonOption, TDBLogonOption *destLogonOption)
    : SourceLogonOption(sourceLogonOption), DestLogonOption(destLogonOption)
{
}

std::unique_ptr<TLogonBatchOptions> TLogonBatchFileCreator::NewOptions() const
{
    std::unique_ptr<TLogonBatchOptions> options = TBatchFileCreator::NewOptions();
    options->SourceLogonOption = SourceLogonOption;
    options->DestLogonOption = DestLogonOption;
    return options;
}
