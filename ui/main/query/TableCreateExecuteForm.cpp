#include "ui/main/query/TableCreateExecuteForm.h"

#include "db/TableCreator.h"
#include "platform/Error.h"
#include "ui/main/Messages.h"
#include "ui/widgets/SqlHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTableCreateExecuteForm::TTableCreateExecuteForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TableCreateExecuteForm"));
    setWindowTitle(QStringLiteral("Execute SQL"));
    memSQL_ = new QPlainTextEdit(this);
    memSQL_->setObjectName(QStringLiteral("memSQL"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    memSQL_->setFont(mono);
    new TSqlHighlighter(memSQL_->document());
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *execute = buttons->addButton(QStringLiteral("&Execute"), QDialogButtonBox::AcceptRole);
    execute->setObjectName(QStringLiteral("btnExecute"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(execute, &QPushButton::clicked, this, &TTableCreateExecuteForm::Execute);
    // Enter belongs to the editor's lines: Ctrl+Enter executes.
    auto *run = new QAction(this);
    run->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    run->setShortcutContext(Qt::WindowShortcut);
    addAction(run);
    connect(run, &QAction::triggered, this, &TTableCreateExecuteForm::Execute);
    execute->setToolTip(QStringLiteral("Execute (Ctrl+Enter)"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        Result = QStringLiteral("canceled");
        reject();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memSQL_);
    layout->addWidget(buttons);
    resize(640, 380);
}

void TTableCreateExecuteForm::SetSQL(const QString &sql)
{
    memSQL_->setPlainText(sql);
}

QString TTableCreateExecuteForm::SQL() const
{
    return memSQL_->toPlainText();
}

void TTableCreateExecuteForm::Execute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        creator_->ExecuteSQL(memSQL_->toPlainText());
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ReportError(ErrorMessage(e));
        return;
    }
    QApplication::restoreOverrideCursor();
    Result = QStringLiteral("created");
    accept();
}
