#pragma once

#include "platform/CronTable.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

//! One task's name, batch script and schedule (daily, weekly or five crontab fields).
class TTaskEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTaskEditDlg(QWidget *parent = nullptr);
    void SetTask(const TCronTask &task);
    TCronTask Task() const;

private:
    void Accept();
    void KindChanged();

    QLineEdit *edtName_;
    QLineEdit *edtScript_;
    QRadioButton *rbDaily_;
    QRadioButton *rbWeekly_;
    QRadioButton *rbCustom_;
    QTimeEdit *edtTime_;
    QComboBox *cbbDay_;
    QLineEdit *edtCustom_;
};

//! "Scheduled Tasks": the batch scripts this program scheduled in the user's crontab; add, edit
//! and remove them. Other crontab lines are never touched.
class TScheduledTasksDlg : public QDialog {
    Q_OBJECT
public:
    //! With a script, a new task for it is offered as soon as the list shows.
    explicit TScheduledTasksDlg(const QString &newTaskScript = {}, QWidget *parent = nullptr);

    //! Opens the task dialog for a new task of that script; true when one was added.
    bool AddTask(const QString &script = {});
    bool EditTask(int row);
    bool RemoveTask(int row);
    QTableWidget *Grid() const { return grdTasks_; }

private:
    void Reload();
    //! Saves the table; a failure is shown and the list re-read.
    bool Save();

    TCronTable table_;
    QTableWidget *grdTasks_;
    QLabel *lblProblem_;
    QPushButton *btnAdd_;
    QPushButton *btnEdit_;
    QPushButton *btnRemove_;
};
