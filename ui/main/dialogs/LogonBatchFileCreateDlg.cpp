#include "ui/main/dialogs/LogonBatchFileCreateDlg.h"

#include "db/DBLogonOption.h"
#include "platform/Error.h"
#include "session/BatchFileCreator.h"
#include "session/BatchOptions.h"
#include "ui/main/DialogFactory.h"
#include "ui/main/Help.h"
#include "ui/main/Messages.h"
#include "ui/widgets/FileNameEdit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSessionFilter = QStringLiteral("Session files (*.uld *.ulq *.ula *.uls)|*.uld;*.ulq;*.ula;*.uls");

// A framed panel: the kind of the database in bold, its logon's command-line text below.
QFrame *LogonPanel(const QString &name, QLabel *&type, QLabel *&option, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    type = new QLabel(panel);
    QFont bold = type->font();
    bold.setBold(true);
    type->setFont(bold);
    option = new QLabel(panel);
    option->setWordWrap(true);
    option->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(type);
    layout->addWidget(option);
    return panel;
}

TFileNameEdit *FileField(const QString &name, const QString &filter, const QString &ext, bool save, QWidget *parent)
{
    auto *edit = new TFileNameEdit(parent);
    edit->setObjectName(name);
    edit->Filter = filter;
    edit->DefaultExt = ext;
    edit->SaveDialog = save;
    edit->setMinimumWidth(420);
    return edit;
}

// The command-line key of the password of a logon ("oracle_password").
QString PasswordKey(const TDBLogonOption &option)
{
    static const QRegularExpression key(QStringLiteral("(\\w+_password)=\""));
    return key.match(option.GetCmdLineParams()).captured(1);
}

} // namespace

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TLogonBatchOptions &options, QWidget *parent) : QDialog(parent), options_(options)
{
    setObjectName(QStringLiteral("LogonBatchFileCreateDlg"));
    setWindowTitle(QStringLiteral("Create Batch File"));
    auto *layout = new QVBoxLayout(this);

    QFrame *source = LogonPanel(QStringLiteral("pnlSource"), lblSourceType, lblSourceOption, this);
    lblSourceType->setObjectName(QStringLiteral("lblSourceType"));
    lblSourceOption->setObjectName(QStringLiteral("lblSourceOption"));
    QFrame *dest = LogonPanel(QStringLiteral("pnlDest"), lblDestType, lblDestOption, this);
    lblDestType->setObjectName(QStringLiteral("lblDestType"));
    lblDestOption->setObjectName(QStringLiteral("lblDestOption"));
    if (options.SourceLogonOption) {
        lblSourceType->setText(options.SourceLogonOption->GetDBTypeName() + QStringLiteral(" (Source DB)"));
        lblSourceOption->setText(options.GetSourceOptionText().trimmed());
    }
    if (options.DestLogonOption) {
        lblDestType->setText(options.DestLogonOption->GetDBTypeName() + QStringLiteral(" (Target DB)"));
        lblDestOption->setText(options.GetDestOptionText().trimmed());
    }
    source->setVisible(options.SourceLogonOption != nullptr);
    dest->setVisible(options.DestLogonOption != nullptr);
    layout->addWidget(source);
    layout->addWidget(dest);

    // A logon kept without its password leaves the script asking its caller for it.
    QStringList keys;
    for (const TDBLogonOption *option : {options.SourceLogonOption, options.DestLogonOption})
        if (option && !option->SavePassword && !option->Password.isEmpty())
            keys << PasswordKey(*option) + QStringLiteral("=…");
    lblPasswordNote = new QLabel(this);
    lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    lblPasswordNote->setWordWrap(true);
    // An argument shows in ps to every user: the note names the environment variables instead.
    QStringList variables;
    for (const QString &key : keys)
        variables << QStringLiteral("FERRYMARK_") + key.section(QLatin1Char('='), 0, 0).toUpper() + QStringLiteral("=…");
    lblPasswordNote->setText(QStringLiteral("Save Password is off, so the session file keeps no password: give it when the script runs, as in  ") +
                             variables.join(QLatin1Char(' ')) + QStringLiteral(" sh script.sh  (or a *_password_file=FILE argument)"));
    lblPasswordNote->setVisible(!keys.isEmpty());
    layout->addWidget(lblPasswordNote);

    const bool taskFile = options.KeyName.compare(QLatin1String("task"), Qt::CaseInsensitive) == 0;
    if (taskFile)
        options.KeyName = QStringLiteral("task");
    edtSessionFile = FileField(QStringLiteral("edtSessionFile"), kSessionFilter, QStringLiteral("uld"), false, this);
    edtLogFile = FileField(QStringLiteral("edtLogFile"), QStringLiteral("Log files (*.log)|*.log"), QStringLiteral("log"), true, this);
    edtBatchFile = FileField(QStringLiteral("edtBatchFile"), TBatchFileCreator::BatchFileFilter, TBatchFileCreator::BatchFileExtension, true, this);
    edtSessionFile->Edit()->setText(options.SessionFileName);
    edtLogFile->Edit()->setText(options.LogFileName);
    edtBatchFile->Edit()->setText(options.BatchFileName);
    lblSessionFile = new QLabel(taskFile ? QStringLiteral("&Task File") : QStringLiteral("&Session File"), this);
    lblSessionFile->setObjectName(QStringLiteral("lblSessionFile"));
    lblSessionFile->setBuddy(edtSessionFile->Edit());
    auto *logLabel = new QLabel(QStringLiteral("&Log File"), this);
    logLabel->setBuddy(edtLogFile->Edit());
    auto *batchLabel = new QLabel(QStringLiteral("&Batch File"), this);
    batchLabel->setBuddy(edtBatchFile->Edit());
    auto *files = new QFormLayout;
    files->addRow(lblSessionFile, edtSessionFile);
    files->addRow(logLabel, edtLogFile);
    files->addRow(batchLabel, edtBatchFile);
    layout->addLayout(files);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCreateAndSchedule = buttons->addButton(QStringLiteral("Create && Schedule Task"), QDialogButtonBox::AcceptRole);
    btnCreateAndSchedule->setObjectName(QStringLiteral("btnCreateAndSchedule"));
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    layout->addWidget(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::Ok);
    connect(btnCreateAndSchedule, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::CreateAndSchedule);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtSessionFile->Edit(), &QLineEdit::editingFinished, this, &TLogonBatchFileCreateDlg::SessionFileChosen);
    // Connected after the field's own browse handler, so the chosen name is already there.
    connect(edtSessionFile->BrowseButton(), &QToolButton::clicked, this, &TLogonBatchFileCreateDlg::SessionFileChosen);
    resize(sizeHint().expandedTo(QSize(600, 0)));
}

void TLogonBatchFileCreateDlg::SessionFileChosen()
{
    const QString session = edtSessionFile->FileName().trimmed();
    if (session.isEmpty())
        return;
    if (edtLogFile->FileName().isEmpty())
        edtLogFile->Edit()->setText(TBatchFileCreator::DerivedFileName(session, QStringLiteral("log")));
    if (edtBatchFile->FileName().isEmpty())
        edtBatchFile->Edit()->setText(TBatchFileCreator::DerivedFileName(session, TBatchFileCreator::BatchFileExtension));
}

bool TLogonBatchFileCreateDlg::Create()
{
    options_.SessionFileName = edtSessionFile->FileName().trimmed();
    options_.LogFileName = edtLogFile->FileName().trimmed();
    options_.BatchFileName = edtBatchFile->FileName().trimmed();
    if (!options_.Validate()) {
        ShowMessage(this, options_.ErrorText);
        return false;
    }
    try {
        options_.CreateBatchFile();
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
        return false;
    }
    return true;
}

void TLogonBatchFileCreateDlg::Ok()
{
    if (!Create())
        return;
    ShowMessage(this, QStringLiteral("File ") + options_.BatchFileName + QStringLiteral(" Created."));
    OpenWithDesktop(this, options_.BatchFileName);
    accept();
}

void TLogonBatchFileCreateDlg::CreateAndSchedule()
{
    if (!Create())
        return;
    TDialogFactory(this).ShowScheduledTasks(options_.BatchFileName);
    accept();
}

bool TLogonBatchFileCreateDlg::Execute(TLogonBatchOptions &options)
{
    TLogonBatchFileCreateDlg dialog(options, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void TLogonBatchFileCreateDlg::Install()
{
    TBatchFileCreator::SetDialogFunction(&TLogonBatchFileCreateDlg::Execute);
}
