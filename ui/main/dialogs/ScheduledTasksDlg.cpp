#include "ui/main/dialogs/ScheduledTasksDlg.h"

#include "platform/Error.h"
#include "ui/main/Messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList &Days()
{
    static const QStringList days{QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                  QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")};
    return days;
}

// "Daily at 02:30", "Every Monday at 02:30", or the fields as they stand.
QString Describe(const QString &schedule)
{
    const QStringList f = schedule.split(QLatin1Char(' '));
    bool minuteOk = false, hourOk = false, dayOk = false;
    const int minute = f.value(0).toInt(&minuteOk);
    const int hour = f.value(1).toInt(&hourOk);
    if (f.size() == 5 && minuteOk && hourOk && f[2] == QLatin1String("*") && f[3] == QLatin1String("*")) {
        const QString at = QStringLiteral(" at %1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
        if (f[4] == QLatin1String("*"))
            return QStringLiteral("Daily") + at;
        const int day = f[4].toInt(&dayOk);
        if (dayOk && day >= 0 && day <= 6)
            return QStringLiteral("Every ") + Days()[day] + at;
    }
    return schedule;
}

} // namespace

TTaskEditDlg::TTaskEditDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TaskEditDlg"));
    setWindowTitle(QStringLiteral("Scheduled Task"));
    edtName_ = new QLineEdit(this);
    edtName_->setObjectName(QStringLiteral("edtTaskName"));
    edtScript_ = new QLineEdit(this);
    edtScript_->setObjectName(QStringLiteral("edtScript"));
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose the batch script"));
    auto *scriptRow = new QHBoxLayout;
    scriptRow->addWidget(edtScript_, 1);
    scriptRow->addWidget(browse);
    rbDaily_ = new QRadioButton(QStringLiteral("&Daily"), this);
    rbDaily_->setObjectName(QStringLiteral("rbDaily"));
    rbWeekly_ = new QRadioButton(QStringLiteral("&Weekly on"), this);
    rbWeekly_->setObjectName(QStringLiteral("rbWeekly"));
    rbCustom_ = new QRadioButton(QStringLiteral("C&ustom (crontab fields)"), this);
    rbCustom_->setObjectName(QStringLiteral("rbCustom"));
    rbDaily_->setChecked(true);
    cbbDay_ = new QComboBox(this);
    cbbDay_->setObjectName(QStringLiteral("cbbDay"));
    cbbDay_->addItems(Days());
    cbbDay_->setCurrentIndex(1);
    edtTime_ = new QTimeEdit(QTime(2, 0), this);
    edtTime_->setObjectName(QStringLiteral("edtTime"));
    edtTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    edtCustom_ = new QLineEdit(QStringLiteral("0 2 * * 1-5"), this);
    edtCustom_->setObjectName(QStringLiteral("edtCustom"));
    edtCustom_->setToolTip(QStringLiteral("minute hour day-of-month month day-of-week"));

    auto *weekly = new QHBoxLayout;
    weekly->addWidget(rbWeekly_);
    weekly->addWidget(cbbDay_, 1);
    auto *custom = new QHBoxLayout;
    custom->addWidget(rbCustom_);
    custom->addWidget(edtCustom_, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Name"), edtName_);
    // A row holding a layout makes its label without a buddy, which would show the ampersand.
    auto *scriptLabel = new QLabel(QStringLiteral("&Batch script"), this);
    scriptLabel->setBuddy(edtScript_);
    form->addRow(scriptLabel, scriptRow);
    form->addRow(QStringLiteral("Run"), rbDaily_);
    form->addRow(QString(), weekly);
    form->addRow(QString(), custom);
    form->addRow(QStringLiteral("At &time"), edtTime_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Batch script"), edtScript_->text(),
                                                          QStringLiteral("Batch files (*.sh);;All files (*)"));
        if (!file.isEmpty())
            edtScript_->setText(file);
    });
    for (QRadioButton *rb : {rbDaily_, rbWeekly_, rbCustom_})
        connect(rb, &QRadioButton::toggled, this, &TTaskEditDlg::KindChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTaskEditDlg::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    KindChanged();
    resize(520, sizeHint().height());
}

void TTaskEditDlg::KindChanged()
{
    cbbDay_->setEnabled(rbWeekly_->isChecked());
    edtCustom_->setEnabled(rbCustom_->isChecked());
    edtTime_->setEnabled(!rbCustom_->isChecked());
}

void TTaskEditDlg::SetTask(const TCronTask &task)
{
    edtName_->setText(task.Name);
    edtScript_->setText(task.Script);
    const QString described = Describe(task.Schedule);
    const QStringList f = task.Schedule.split(QLatin1Char(' '));
    if (described.startsWith(QLatin1String("Daily")) || described.startsWith(QLatin1String("Every "))) {
        edtTime_->setTime(QTime(f[1].toInt(), f[0].toInt()));
        if (described.startsWith(QLatin1String("Daily"))) {
            rbDaily_->setChecked(true);
        } else {
            rbWeekly_->setChecked(true);
            cbbDay_->setCurrentIndex(f[4].toInt());
        }
    } else if (!task.Schedule.isEmpty()) {
        rbCustom_->setChecked(true);
        edtCustom_->setText(task.Schedule);
    }
}

TCronTask TTaskEditDlg::Task() const
{
    TCronTask task;
    task.Name = edtName_->text().trimmed();
    task.Script = edtScript_->text().trimmed();
    const QTime at = edtTime_->time();
    if (rbDaily_->isChecked())
        task.Schedule = TCronTable::DailySchedule(at.hour(), at.minute());
    else if (rbWeekly_->isChecked())
        task.Schedule = TCronTable::WeeklySchedule(cbbDay_->currentIndex(), at.hour(), at.minute());
    else
        task.Schedule = edtCustom_->text().simplified();
    return task;
}

void TTaskEditDlg::Accept()
{
    const TCronTask task = Task();
    if (task.Name.isEmpty()) {
        ShowMessage(this, QStringLiteral("Please enter the task name."));
        edtName_->setFocus();
        return;
    }
    if (task.Script.isEmpty()) {
        ShowMessage(this, QStringLiteral("Please choose the batch script of the task."));
        edtScript_->setFocus();
        return;
    }
    if (const QString problem = TCronTable::CheckSchedule(task.Schedule); !problem.isEmpty()) {
        ShowMessage(this, problem);
        edtCustom_->setFocus();
        return;
    }
    accept();
}

TScheduledTasksDlg::TScheduledTasksDlg(const QString &newTaskScript, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScheduledTasksDlg"));
    setWindowTitle(QStringLiteral("Scheduled Tasks"));
    grdTasks_ = new QTableWidget(0, 3, this);
    grdTasks_->setObjectName(QStringLiteral("grdTasks"));
    grdTasks_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Schedule"), QStringLiteral("Batch Script")});
    grdTasks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTasks_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTasks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTasks_->verticalHeader()->setVisible(false);
    grdTasks_->horizontalHeader()->setStretchLastSection(true);
    grdTasks_->setColumnWidth(0, 160);
    grdTasks_->setColumnWidth(1, 190);
    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    lblProblem_->setStyleSheet(QStringLiteral("color: #b00000"));
    lblProblem_->setVisible(false);
    auto *note = new QLabel(QStringLiteral("Batch scripts that run from your crontab. Only the tasks added here are listed; every other line of your crontab is left as it is."), this);
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    btnAdd_ = buttons->addButton(QStringLiteral("&Add..."), QDialogButtonBox::ActionRole);
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnEdit_ = buttons->addButton(QStringLiteral("&Edit..."), QDialogButtonBox::ActionRole);
    btnEdit_->setObjectName(QStringLiteral("btnEdit"));
    btnRemove_ = buttons->addButton(QStringLiteral("&Remove"), QDialogButtonBox::ActionRole);
    btnRemove_->setObjectName(QStringLiteral("btnRemove"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    connect(btnAdd_, &QPushButton::clicked, this, [this] { AddTask(); });
    connect(btnEdit_, &QPushButton::clicked, this, [this] { EditTask(grdTasks_->currentRow()); });
    connect(btnRemove_, &QPushButton::clicked, this, [this] { RemoveTask(grdTasks_->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdTasks_, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditTask(row); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(grdTasks_, 1);
    layout->addWidget(lblProblem_);
    layout->addWidget(buttons);
    resize(720, 380);
    Reload();
    if (!newTaskScript.isEmpty())
        QTimer::singleShot(0, this, [this, newTaskScript] { AddTask(newTaskScript); });
}

void TScheduledTasksDlg::Reload()
{
    grdTasks_->setRowCount(0);
    try {
        table_.Load();
        lblProblem_->setVisible(false);
    } catch (const std::exception &e) {
        lblProblem_->setText(ErrorMessage(e));
        lblProblem_->setVisible(true);
        btnAdd_->setEnabled(false);
        btnEdit_->setEnabled(false);
        btnRemove_->setEnabled(false);
        return;
    }
    const QList<TCronTask> tasks = table_.Tasks();
    for (int i = 0; i < tasks.size(); ++i) {
        grdTasks_->insertRow(i);
        grdTasks_->setItem(i, 0, new QTableWidgetItem(tasks[i].Name));
        auto *schedule = new QTableWidgetItem(Describe(tasks[i].Schedule));
        schedule->setToolTip(tasks[i].Schedule);
        grdTasks_->setItem(i, 1, schedule);
        grdTasks_->setItem(i, 2, new QTableWidgetItem(tasks[i].Script));
    }
}

bool TScheduledTasksDlg::Save()
{
    try {
        table_.Save();
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
        Reload();
        return false;
    }
    Reload();
    return true;
}

bool TScheduledTasksDlg::AddTask(const QString &script)
{
    TTaskEditDlg edit(this);
    TCronTask task;
    task.Script = script;
    task.Name = script.isEmpty() ? QString() : QFileInfo(script).completeBaseName();
    edit.SetTask(task);
    if (edit.exec() != QDialog::Accepted)
        return false;
    try {
        table_.AddTask(edit.Task());
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
        return false;
    }
    return Save();
}

bool TScheduledTasksDlg::EditTask(int row)
{
    const QList<TCronTask> tasks = table_.Tasks();
    if (row < 0 || row >= tasks.size()) {
        ShowMessage(this, QStringLiteral("Please select a task."));
        return false;
    }
    TTaskEditDlg edit(this);
    edit.SetTask(tasks[row]);
    if (edit.exec() != QDialog::Accepted)
        return false;
    try {
        table_.ReplaceTask(row, edit.Task());
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
        return false;
    }
    return Save();
}

bool TScheduledTasksDlg::RemoveTask(int row)
{
    const QList<TCronTask> tasks = table_.Tasks();
    if (row < 0 || row >= tasks.size()) {
        ShowMessage(this, QStringLiteral("Please select a task."));
        return false;
    }
    if (!ConfirmOk(this, QStringLiteral("Remove the task ") + tasks[row].Name + QStringLiteral("?")))
        return false;
    table_.RemoveTask(row);
    return Save();
}
