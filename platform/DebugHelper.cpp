#include "platform/DebugHelper.h"

#include "platform/Log.h"

#include <memory>

namespace {

TMemoryLogAppender &DebugLog()
{
    static TMemoryLogAppender log = [] {
        TMemoryLogAppender appender;
        appender.SetDebugLevel();
        appender.MaxLength = 0x80000;
        return appender;
    }();
    return log;
}

std::unique_ptr<TMemoryLogAppender> &Collector()
{
    static std::unique_ptr<TMemoryLogAppender> collector;
    return collector;
}

TExceptionStat::ShowHandler &Handler()
{
    static TExceptionStat::ShowHandler handler = nullptr;
    return handler;
}

} // namespace

void TDebugHelper::Attach()
{
    static bool attached = false;
    if (attached)
        return;
    attached = true;
    TLog::GetLogger().AddAppender(&DebugLog());
}

void TDebugHelper::GetText(QString &text)
{
    text = DebugLog().GetText();
}

QString TDebugHelper::Text()
{
    return DebugLog().GetText();
}

void TDebugHelper::Clear()
{
    DebugLog().Clear();
}

void TExceptionStat::Start()
{
    if (Collector())
        return;
    Collector() = std::make_unique<TMemoryLogAppender>();
    Collector()->SetErrorLevel();
    Collector()->MaxLength = 1024;
    TLog::GetLogger().AddAppender(Collector().get());
}

void TExceptionStat::Stop()
{
    if (!Collector())
        return;
    TLog::GetLogger().RemoveAppender(Collector().get());
    Collector().reset();
}

bool TExceptionStat::HasErrors()
{
    return Collector() && !Collector()->GetText().isEmpty();
}

void TExceptionStat::Clear()
{
    if (Collector())
        Collector()->Clear();
}

void TExceptionStat::ShowIfErrors(const QString &text)
{
    if (!HasErrors())
        return;
    if (Handler())
        Handler()(text);
    Clear();
}

void TExceptionStat::SetShowHandler(ShowHandler handler)
{
    Handler() = handler;
}
