#include "engine/ProgressMonitor.h"

#include "platform/Log.h"
#include "platform/ProcessFlags.h"
#include "platform/TickCount.h"

#include <algorithm>

int ProgressStepFor(int total)
{
    int step;
    if (total < 100)
        step = 1;
    else if (total < 1000)
        step = 10;
    else if (total <= 9999)
        step = 100;
    else
        step = (total + 99) / 100;
    return std::min(step, TProcessFlags::ProgressStepCap);
}

void TGUIProgressMonitor::Bind(TProgressDisplay *display)
{
    display_ = display;
    UnitWord = QStringLiteral("records");
    Reset();
}

void TGUIProgressMonitor::SetMax(int total)
{
    MaxUnknown = total == -1;
    View.BarMaximum = MaxUnknown ? 0 : total;
    Max = total;
    Show();
}

void TGUIProgressMonitor::UpdateBar(int position)
{
    // Without a total the bar stays one step ahead of the position, so it keeps moving.
    if (MaxUnknown)
        View.BarMaximum = position + 1;
    View.BarPosition = std::clamp(position, 0, std::max(View.BarMaximum, 0));
}

QString TGUIProgressMonitor::PercentOf(int position) const
{
    return QString::asprintf("%.0f %%", position * 100.0 / Max);
}

void TGUIProgressMonitor::SetProgress(int position)
{
    if (position % Step != 0)
        return;
    UpdateBar(position);
    QString total;
    if (Max > 0) {
        View.PercentText = PercentOf(position);
        total = QString::number(Max);
    } else {
        total = QStringLiteral("> ") + QString::number(position);
    }
    const double elapsed = TickCountMs() - StartTick;
    // The remaining time needs a known total: a ratio against "-1" would give a negative time.
    const double remaining = position != 0 && Max > 0 ? elapsed / (double(position) / Max) - elapsed : 0;
    View.ProgressText = QString::number(position) + QLatin1Char(' ') + UnitWord + QStringLiteral(" / ") + total + QLatin1Char(' ') + UnitWord +
                        QStringLiteral("    Elapsed: ") + FormatDuration(false, qint64(elapsed)) + QStringLiteral("    Remaining: ") +
                        FormatDuration(false, qint64(remaining));
    Show();
}

void TGUIProgressMonitor::SetDone(int position)
{
    UpdateBar(position);
    if (MaxUnknown)
        View.BarMaximum = position;
    if (Max > 0)
        View.PercentText = PercentOf(position);
    Show();
}

void TGUIProgressMonitor::Reset()
{
    View.BarPosition = 0;
    View.ProgressText.clear();
    View.PercentText.clear();
    View.MessageText.clear();
    Show();
}

void TGUIProgressMonitor::ShowMessage(const QString &text)
{
    View.MessageText = text;
    Show();
}

void TGUIProgressMonitor::ShowProgressText(const QString &text)
{
    View.ProgressText = text;
    Show();
}

void TGUIProgressMonitor::AppendProgressText(const QString &text)
{
    View.ProgressText += QStringLiteral("    ") + text;
    Show();
}

void TGUIProgressMonitor::Show()
{
    if (display_)
        display_->ShowProgressView(View);
}

void TTerminalProgressMonitor::SetProgress(int position)
{
    if (Step > 1 && position % Step != 0)
        return;
    // A terminal redrawn for every row would cost more than the copy.
    const double now = TickCountMs();
    if (lastDraw_ >= 0 && now - lastDraw_ < 200)
        return;
    lastDraw_ = now;
    Draw(position, false);
}

void TTerminalProgressMonitor::SetDone(int position)
{
    Draw(position, true);
    lastDraw_ = -1;
    width_ = 0;
}

void TTerminalProgressMonitor::Reset()
{
    Title.clear();
    Max = -1;
    lastDraw_ = -1;
    width_ = 0;
}

void TTerminalProgressMonitor::Draw(int position, bool done)
{
    const double elapsed = TickCountMs() - StartTick;
    QString line = Title.isEmpty() ? QString() : Title + QStringLiteral(": ");
    line += QString::number(position);
    if (Max >= 0)
        line += QStringLiteral(" / ") + QString::number(Max);
    line += QStringLiteral(" rows");
    if (elapsed >= 1)
        line += QStringLiteral(", ") + QString::number(qint64(position * 1000.0 / elapsed)) + QStringLiteral(" rows/s");
    if (done)
        line += QStringLiteral(", ") + FormatDuration(false, qint64(elapsed));
    else if (Max > 0 && position > 0 && position <= Max)
        line += QStringLiteral(", ETA ") + FormatDuration(false, qint64(elapsed / position * (Max - position)));
    const int width = int(line.size());
    // Blanks over what is left of a longer earlier line.
    if (width < width_)
        line += QString(width_ - width, QLatin1Char(' '));
    width_ = width;
    std::fprintf(out_, "\r%s%s", line.toLocal8Bit().constData(), done ? "\n" : "");
    std::fflush(out_);
}
