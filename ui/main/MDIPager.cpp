#include "ui/main/MDIPager.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

TMDIPager::TMDIPager(QMdiArea *area) : QObject(area), area_(area)
{
    area_->setViewMode(QMdiArea::TabbedView);
    area_->setDocumentMode(true);
    area_->setTabsClosable(true);
    area_->setTabsMovable(false);
    area_->setActivationOrder(QMdiArea::CreationOrder);
    if (QTabBar *tabs = TabBar()) {
        tabs->setContextMenuPolicy(Qt::CustomContextMenu);
        tabs->setExpanding(false);
        tabs->setElideMode(Qt::ElideMiddle);
        connect(tabs, &QTabBar::customContextMenuRequested, this, &TMDIPager::TabMenu);
        tabs->setVisible(false);
    }
}

QTabBar *TMDIPager::TabBar() const
{
    return area_->findChild<QTabBar *>();
}

QMdiSubWindow *TMDIPager::AddChild(QWidget *child, const QString &caption)
{
    child->setWindowTitle(caption);
    QMdiSubWindow *window = area_->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->installEventFilter(this);
    window->showMaximized();
    area_->setActiveSubWindow(window);
    if (QTabBar *tabs = TabBar())
        tabs->setVisible(true);
    return window;
}

int TMDIPager::Count() const
{
    return int(area_->subWindowList().size());
}

QStringList TMDIPager::Captions() const
{
    QStringList captions;
    for (QMdiSubWindow *window : area_->subWindowList(QMdiArea::CreationOrder))
        captions << window->windowTitle();
    return captions;
}

QString TMDIPager::ActiveCaption() const
{
    QMdiSubWindow *active = area_->activeSubWindow();
    return active ? active->windowTitle() : QString();
}

bool TMDIPager::CloseAll()
{
    for (QMdiSubWindow *window : area_->subWindowList())
        if (!window->close())
            return false;
    return true;
}

bool TMDIPager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        auto *closing = qobject_cast<QMdiSubWindow *>(watched);
        const QList<QMdiSubWindow *> windows = area_->subWindowList(QMdiArea::CreationOrder);
        const int at = int(windows.indexOf(closing));
        if (closing && at >= 0 && windows.size() > 1) {
            // The tab before the closed one, or the last tab when the first one closed.
            QMdiSubWindow *next = at > 0 ? windows[at - 1] : windows.last();
            QTimer::singleShot(0, area_, [this, next] {
                if (area_->subWindowList().contains(next))
                    area_->setActiveSubWindow(next);
            });
        }
        if (windows.size() <= 1) {
            QTimer::singleShot(0, area_, [this] {
                if (area_->subWindowList().isEmpty())
                    if (QTabBar *tabs = TabBar())
                        tabs->setVisible(false);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void TMDIPager::TabMenu(const QPoint &at)
{
    QTabBar *tabs = TabBar();
    const int index = tabs->tabAt(at);
    const QList<QMdiSubWindow *> windows = area_->subWindowList(QMdiArea::CreationOrder);
    if (index < 0 || index >= windows.size())
        return;
    QMdiSubWindow *window = windows[index];
    area_->setActiveSubWindow(window);
    QMenu menu;
    menu.addAction(QStringLiteral("Close"), window, &QMdiSubWindow::close);
    menu.addAction(QStringLiteral("Rename"), this, [this, window] { AskRename(window); });
    menu.exec(tabs->mapToGlobal(at));
}

void TMDIPager::Rename(QMdiSubWindow *window, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    window->setWindowTitle(trimmed);
    if (window->widget())
        window->widget()->setWindowTitle(trimmed);
}

void TMDIPager::AskRename(QMdiSubWindow *window)
{
    QDialog dialog(area_->window());
    dialog.setObjectName(QStringLiteral("RenameTabDlg"));
    dialog.setWindowTitle(QStringLiteral("Rename Tab Name"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Current Tab name: "), new QLabel(window->windowTitle(), &dialog));
    auto *edit = new QLineEdit(window->windowTitle(), &dialog);
    edit->setObjectName(QStringLiteral("edtNewName"));
    form->addRow(QStringLiteral("New Tab name: "), edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() == QDialog::Accepted)
        Rename(window, edit->text());
}
