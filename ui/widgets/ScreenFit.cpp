#include "ui/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void FitToAvailableScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar, borders) is outside the widget's own size.
    const QRect frame = window->frameGeometry();
    const int frameWidth = std::max(0, frame.width() - window->width());
    const int frameHeight = std::max(0, frame.height() - window->height());
    const int width = std::min(window->width(), area.width() - frameWidth);
    const int height = std::min(window->height(), area.height() - frameHeight);
    if (width != window->width() || height != window->height())
        window->resize(std::max(width, window->minimumWidth()), std::max(height, window->minimumHeight()));
    const QRect now = window->frameGeometry();
    const int x = std::clamp(now.x(), area.left(), std::max(area.left(), area.right() + 1 - now.width()));
    const int y = std::clamp(now.y(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height()));
    if (x != now.x() || y != now.y())
        window->move(x, y);
}
