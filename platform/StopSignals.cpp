#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t received = 0;
std::atomic<TStopSignals::TInterruptHook> interruptHook{nullptr};

extern "C" void OnStopSignal(int signal)
{
    if (received != 0) {
        // Someone who asks twice does not want to wait for the current group of rows.
        static const char text[] = "Stopped at once by a second signal; the rows of the current group may be lost.\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
        ::_exit(2);
    }
    received = signal;
    if (const TStopSignals::TInterruptHook hook = interruptHook.load())
        hook();
}

} // namespace

void TStopSignals::Install()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on: the loops decide where to stop.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int TStopSignals::Received()
{
    return received;
}

QString TStopSignals::Name(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QString::number(signal);
    }
}

void TStopSignals::Reset()
{
    received = 0;
}

void TStopSignals::SetInterruptHook(TInterruptHook hook)
{
    interruptHook.store(hook);
}
