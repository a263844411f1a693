#pragma once

#include <QString>

class QWidget;
class TDBObjectFactory;

//! Shows the main window's small dialogs, owned by the main window while they are open.
class TDialogFactory {
public:
    explicit TDialogFactory(QWidget *owner) : owner_(owner) {}

    //! "Database Information" of the two databases.
    void ShowDatabaseInformation(const TDBObjectFactory *source, const TDBObjectFactory *dest) const;
    //! The debug log of this run.
    void ShowLog() const;
    void ShowAbout() const;
    //! The task list; with a script, a new task for it is offered at once.
    void ShowScheduledTasks(const QString &newTaskScript = {}) const;

private:
    QWidget *owner_;
};
