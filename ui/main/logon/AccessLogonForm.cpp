#include "ui/main/logon/AccessLogonForm.h"

#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/access/AccessDBLogonOption.h"
#include "db/access/AccessEngineCheck.h"
#include "platform/data/Connection.h"
#include "ui/main/logon/AccessEngineNotifyDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFilter = QStringLiteral("Access files (*.mdb *.accdb)");

} // namespace

TAccessLogonForm::TAccessLogonForm(QWidget *parent) : TDBLogonForm(parent)
{
    setObjectName(QStringLiteral("AccessLogonForm"));
    auto *recent = new QComboBox(this);
    recent->setObjectName(QStringLiteral("cbbRecentDatabases"));
    recent->setMinimumContentsLength(30);
    recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    edtAccessFile_ = new QLineEdit(this);
    edtAccessFile_->setObjectName(QStringLiteral("edtAccessFile"));
    edtAccessFile_->setPlaceholderText(QStringLiteral("a .mdb or .accdb file; a missing one is created"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose an Access file"));
    btnNew_ = new QPushButton(QStringLiteral("New "), this);
    btnNew_->setObjectName(QStringLiteral("btnNew"));
    btnNew_->setVisible(false);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtAccessFile_, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(btnNew_);

    edtUsername_ = new QLineEdit(this);
    edtUsername_->setObjectName(QStringLiteral("edtUsername"));
    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName(QStringLiteral("edtPassword"));
    edtPassword_->setEchoMode(QLineEdit::Password);
    chkUseUnicode_ = new QCheckBox(QStringLiteral("Use Unicode"), this);
    chkUseUnicode_->setObjectName(QStringLiteral("chkUseUnicode"));
    chkUseUnicode_->setChecked(true);
    chkSavePassword_ = new QCheckBox(QStringLiteral("Save Password"), this);
    chkSavePassword_->setObjectName(QStringLiteral("chkSavePassword"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Recent Databases"), recent);
    auto *fileLabel = new QLabel(QStringLiteral("&Access File"), this);
    fileLabel->setBuddy(edtAccessFile_);
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("&Username"), edtUsername_);
    form->addRow(QStringLiteral("&Password"), edtPassword_);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkUseUnicode_);
    checks->addWidget(chkSavePassword_);
    checks->addStretch();
    form->addRow(QString(), checks);

    QHBoxLayout *buttons = NewConnectRow();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(browse, &QToolButton::clicked, this, &TAccessLogonForm::Browse);
    connect(btnNew_, &QPushButton::clicked, this, &TAccessLogonForm::NewFile);
    BindControls();
}

void TAccessLogonForm::InitForm()
{
    // Only a destination Access database would be created from here; this program reads Access.
    const TDBObjectFactory *dest = TDBObjectFactory::Dest();
    btnNew_->setVisible(dest && &dest->GetConnection() == &logon_->Connection());
    FillRecentDatabases();
}

void TAccessLogonForm::LoadFromOption(const TDBLogonOption &base)
{
    const auto &option = static_cast<const TAccessDBLogonOption &>(base);
    edtUsername_->setText(option.Username);
    edtAccessFile_->setText(option.Database);
    chkUseUnicode_->setChecked(option.UseUnicode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    edtPassword_->setText(option.Password);
    chkSavePassword_->setChecked(option.SavePassword);
}

void TAccessLogonForm::SaveToOption(TDBLogonOption &base)
{
    auto &option = static_cast<TAccessDBLogonOption &>(base);
    option.Username = edtUsername_->text().trimmed();
    option.Password = edtPassword_->text().trimmed();
    option.Database = edtAccessFile_->text().trimmed();
    option.SavePassword = chkSavePassword_->isChecked();
    option.UseUnicode = chkUseUnicode_->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
}

bool TAccessLogonForm::CheckKindInput()
{
    const QString file = edtAccessFile_->text().trimmed();
    if (TAccessEngineCheck::CanOpen(file))
        return true;
    TAccessEngineNotifyDlg notice(file, this);
    notice.exec();
    edtAccessFile_->setFocus();
    return false;
}

void TAccessLogonForm::Browse()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Access File"), edtAccessFile_->text(), kFilter);
    if (!file.isEmpty())
        edtAccessFile_->setText(file);
}

void TAccessLogonForm::NewFile()
{
    QFileDialog dialog(this, QStringLiteral("New Access File"), QString(), kFilter);
    dialog.setObjectName(QStringLiteral("dlgNewAccessFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtAccessFile_->setText(dialog.selectedFiles().constFirst());
}
