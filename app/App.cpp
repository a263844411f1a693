#include "app/App.h"

#include "platform/DebugHelper.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessFlags.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSysInfo>
#include <cstdio>

namespace {

TApp *&Instance()
{
    static TApp *instance = nullptr;
    return instance;
}

TShowErrorFunction &ShowErrorFunction()
{
    static TShowErrorFunction function = nullptr;
    return function;
}

} // namespace

void SetShowErrorFunction(TShowErrorFunction function)
{
    ShowErrorFunction() = function;
}

TApp::TApp()
{
    AppName = ExecutableAppName();
    arguments_ = QCoreApplication::arguments();
    if (!arguments_.isEmpty())
        arguments_.removeFirst();
}

TApp::~TApp()
{
    StopLogs();
    Unpublish();
}

void TApp::Publish()
{
    if (Instance() && Instance() != this)
        throw SilentAbort();
    Instance() = this;
}

void TApp::Unpublish()
{
    if (Instance() == this)
        Instance() = nullptr;
    TProcessFlags::IsGUI = false;
}

TApp *TApp::GetInstance()
{
    if (!Instance())
        throw Error(QStringLiteral("TApp not create."));
    return Instance();
}

bool TApp::IsGUIMode()
{
    return Instance() && Instance()->IsGUI;
}

bool TApp::IsCommandLineMode() const
{
    return !arguments_.isEmpty();
}

void TApp::Run()
{
    TLog::GetLogger().Debug(QStringLiteral("Start ") + AppName);
    Initialize();
    if (IsCommandLineMode()) {
        try {
            RunCommandLine();
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(ErrorMessage(e));
            ExitCode = 2;
        }
        return;
    }
    IsGUI = true;
    TProcessFlags::IsGUI = true;
    StartLogs();
    RunWindow();
    StopLogs();
}

void TApp::GetSystemInfo(QString &text) const
{
    text = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')');
    text += QStringLiteral("\r\nSystem Language: ") + QLocale::languageToString(QLocale::system().language());
    text += QStringLiteral("\r\nSystem Decimal Separator: ") + QLocale::system().decimalPoint();
}

void TApp::HandleException(const QString &message)
{
    TLog::GetLogger().Error(message);
    ShowError(message);
    TExceptionStat::Clear();
}

void TApp::ShowError(const QString &text) const
{
    if (!IsGUI)
        return;
    if (ShowErrorFunction())
        ShowErrorFunction()(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void TApp::StartLogs()
{
    if (!ExceptionLogAppender) {
        ExceptionLogAppender = std::make_unique<TFileLogAppender>(ExceptionLogFile());
        ExceptionLogAppender->SetErrorLevel();
        TLog::GetLogger().AddAppender(ExceptionLogAppender.get());
    }
    TExceptionStat::SetShowHandler(ShowErrorFunction());
    TExceptionStat::Start();
}

void TApp::StopLogs()
{
    if (ExceptionLogAppender) {
        TLog::GetLogger().RemoveAppender(ExceptionLogAppender.get());
        ExceptionLogAppender.reset();
    }
    TExceptionStat::Stop();
}

void TDataApp::Initialize()
{
    TApp::Initialize();
    TProcessFlags::ProgressStepCap = 1000;
}
