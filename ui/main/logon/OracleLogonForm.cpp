#include "ui/main/logon/OracleLogonForm.h"

#include "db/DBLogon.h"
#include "db/oracle/OracleDBLogonOption.h"
#include "db/oracle/OracleEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kOci = QStringLiteral("OCI Connect");
const QString kTcp = QStringLiteral("TCP/IP Connect");

QLineEdit *NamedEdit(QWidget *parent, const QString &name, bool masked = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TOracleLogonForm::TOracleLogonForm(QWidget *parent) : TDBLogonForm(parent)
{
    setObjectName(QStringLiteral("OracleLogonForm"));
    auto *recent = new QComboBox(this);
    recent->setObjectName(QStringLiteral("cbbRecentDatabases"));
    recent->setMinimumContentsLength(30);
    recent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *recentForm = new QFormLayout;
    recentForm->addRow(QStringLiteral("&Recent Databases"), recent);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcOracle"));

    // The database page.
    auto *oraclePage = new QWidget;
    oraclePage->setObjectName(QStringLiteral("tsOracle"));
    auto *protocol = new QGroupBox(oraclePage);
    protocol->setObjectName(QStringLiteral("rgProtocol"));
    protocol->setToolTip(QStringLiteral("\"OCI Connect\" need Oracle client.\r\n\"TCP/IP Connect\" not need."));
    rbOci_ = new QRadioButton(kOci, protocol);
    rbOci_->setObjectName(QStringLiteral("rbOCIConnect"));
    rbTcp_ = new QRadioButton(kTcp, protocol);
    rbTcp_->setObjectName(QStringLiteral("rbTCPConnect"));
    rbOci_->setChecked(true);
    auto *protocolRow = new QHBoxLayout(protocol);
    protocolRow->addWidget(rbOci_);
    protocolRow->addWidget(rbTcp_);
    protocolRow->addStretch();

    edtServer_ = NamedEdit(oraclePage, QStringLiteral("edtServer"));
    edtServer_->setText(QStringLiteral("127.0.0.1"));
    edtServer_->setToolTip(QStringLiteral("Server hostname or IP"));
    edtPort_ = NamedEdit(oraclePage, QStringLiteral("edtPort"));
    edtPort_->setValidator(new QIntValidator(0, 65535, edtPort_));
    edtPort_->setText(QStringLiteral("1521"));
    cbbAliases_ = new QComboBox(oraclePage);
    cbbAliases_->setObjectName(QStringLiteral("cbbAliases"));
    cbbAliases_->setEditable(true);
    cbbAliases_->setToolTip(QStringLiteral("A TNS alias, or the name of an ODBC data source"));
    edtDatabase_ = NamedEdit(oraclePage, QStringLiteral("edtDatabase"));
    edtDatabase_->setToolTip(QStringLiteral("SID"));
    edtUsername_ = NamedEdit(oraclePage, QStringLiteral("edtUsername"));
    edtPassword_ = NamedEdit(oraclePage, QStringLiteral("edtPassword"), true);
    cbbConnectAs_ = new QComboBox(oraclePage);
    cbbConnectAs_->setObjectName(QStringLiteral("cbbConnectAs"));
    cbbConnectAs_->addItems({QStringLiteral("Normal"), QStringLiteral("SYSDBA "), QStringLiteral("SYSOPER "), QStringLiteral("SYSASM"),
                             QStringLiteral("SYSBACKUP "), QStringLiteral("SYSDG "), QStringLiteral("SYSKM")});
    chkSavePassword_ = new QCheckBox(QStringLiteral("Save Password"), oraclePage);
    chkSavePassword_->setObjectName(QStringLiteral("chkSavePassword"));
    chkUseUnicode_ = new QCheckBox(QStringLiteral("Use Unicode"), oraclePage);
    chkUseUnicode_->setObjectName(QStringLiteral("chkUseUnicode"));
    chkUseUnicode_->setChecked(true);

    oracleForm_ = new QFormLayout(oraclePage);
    oracleForm_->addRow(QStringLiteral("Protocol"), protocol);
    oracleForm_->addRow(QStringLiteral("&Server"), edtServer_);
    oracleForm_->addRow(QStringLiteral("P&ort"), edtPort_);
    oracleForm_->addRow(QStringLiteral("&Database"), cbbAliases_);
    oracleForm_->addRow(QStringLiteral("&Database (SID)"), edtDatabase_);
    oracleForm_->addRow(QStringLiteral("&Username"), edtUsername_);
    oracleForm_->addRow(QStringLiteral("&Password"), edtPassword_);
    oracleForm_->addRow(QStringLiteral("Connect &as"), cbbConnectAs_);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkSavePassword_);
    checks->addWidget(chkUseUnicode_);
    checks->addStretch();
    oracleForm_->addRow(QString(), checks);
    pages_->addTab(oraclePage, QStringLiteral("Oracle"));

    // The tunnel page.
    auto *sshPage = new QWidget;
    sshPage->setObjectName(QStringLiteral("tsSSH"));
    chkUseSSH_ = new QCheckBox(QStringLiteral("Use SSH Tunneling"), sshPage);
    chkUseSSH_->setObjectName(QStringLiteral("chkUseSSH"));
    edSSHHost_ = NamedEdit(sshPage, QStringLiteral("edSSHHost"));
    seSSHPort_ = new QSpinBox(sshPage);
    seSSHPort_->setObjectName(QStringLiteral("seSSHPort"));
    seSSHPort_->setRange(0, 65535);
    seSSHPort_->setValue(22);
    edSSHUserName_ = NamedEdit(sshPage, QStringLiteral("edSSHUserName"));
    edSSHPassword_ = NamedEdit(sshPage, QStringLiteral("edSSHPassword"), true);
    chkSSHSavePassword_ = new QCheckBox(QStringLiteral("Save Password"), sshPage);
    chkSSHSavePassword_->setObjectName(QStringLiteral("chkSSHSavePassword"));
    auto *sshForm = new QFormLayout(sshPage);
    sshForm->addRow(chkUseSSH_);
    sshForm->addRow(QStringLiteral("SSH &Host Address"), edSSHHost_);
    sshForm->addRow(QStringLiteral("SSH P&ort"), seSSHPort_);
    sshForm->addRow(QStringLiteral("User &name"), edSSHUserName_);
    sshForm->addRow(QStringLiteral("Pass&word"), edSSHPassword_);
    sshForm->addRow(QString(), chkSSHSavePassword_);
    pages_->addTab(sshPage, QStringLiteral("SSH"));

    QHBoxLayout *buttons = NewConnectRow();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(recentForm);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    connect(rbOci_, &QRadioButton::toggled, this, [this] { ProtocolChanged(); });
    connect(chkUseSSH_, &QCheckBox::toggled, this, [this] { SSHChanged(); });
    ProtocolChanged();
    SSHChanged();
    BindControls();
}

bool TOracleLogonForm::IsDirect() const
{
    return rbTcp_->isChecked();
}

void TOracleLogonForm::ProtocolChanged()
{
    const bool direct = IsDirect();
    oracleForm_->setRowVisible(edtServer_, direct);
    oracleForm_->setRowVisible(edtPort_, direct);
    oracleForm_->setRowVisible(edtDatabase_, direct);
    oracleForm_->setRowVisible(cbbAliases_, !direct);
    if (!direct)
        FillAliases();
}

void TOracleLogonForm::FillAliases()
{
    const QString text = cbbAliases_->currentText();
    QStringList aliases;
    GetTnsAliases(aliases);
    cbbAliases_->clear();
    cbbAliases_->addItems(aliases);
    // The ODBC data sources follow under a heading of their own that cannot be chosen; each keeps
    // its plain name, which is what a logon names.
    const QStringList sources = GetOdbcDataSources();
    if (!sources.isEmpty()) {
        cbbAliases_->addItem(QStringLiteral("ODBC data sources:"));
        if (auto *model = qobject_cast<QStandardItemModel *>(cbbAliases_->model()))
            model->item(cbbAliases_->count() - 1)->setFlags(Qt::NoItemFlags);
        for (const QString &source : sources) {
            cbbAliases_->addItem(source);
            cbbAliases_->setItemData(cbbAliases_->count() - 1, QStringLiteral("ODBC data source"), Qt::ToolTipRole);
        }
    }
    cbbAliases_->setCurrentText(text);
}

void TOracleLogonForm::SSHChanged()
{
    const bool on = chkUseSSH_->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{edSSHHost_, seSSHPort_, edSSHUserName_, edSSHPassword_, chkSSHSavePassword_})
        w->setEnabled(on);
}

void TOracleLogonForm::InitForm()
{
    FillAliases();
    FillRecentDatabases();
}

void TOracleLogonForm::LoadFromOption(const TDBLogonOption &base)
{
    const auto &option = static_cast<const TOracleDBLogonOption &>(base);
    edtUsername_->setText(option.Username);
    (option.Protocol == kTcp ? rbTcp_ : rbOci_)->setChecked(true);
    edtServer_->setText(option.Server);
    bool number = false;
    option.Port.toInt(&number);
    edtPort_->setText(number ? option.Port : QStringLiteral("1521"));
    edtPassword_->setText(option.Password);
    chkSavePassword_->setChecked(option.SavePassword);
    if (option.Protocol == kTcp) {
        edtDatabase_->setText(option.Database);
    } else {
        const int index = cbbAliases_->findText(option.Database);
        // A data source name that is not a TNS alias is still what the entry connected to.
        if (index >= 0)
            cbbAliases_->setCurrentIndex(index);
        else
            cbbAliases_->setCurrentText(option.Database);
    }
    const int mode = cbbConnectAs_->findText(option.Mode, Qt::MatchFixedString);
    cbbConnectAs_->setCurrentIndex(mode >= 0 ? mode : 0);
    chkUseUnicode_->setChecked(option.UseUnicode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    chkUseSSH_->setChecked(option.UseSSH);
    edSSHHost_->setText(option.SSHOption->SSHHost);
    seSSHPort_->setValue(option.SSHOption->SSHPort);
    edSSHUserName_->setText(option.SSHOption->SSHUserName);
    edSSHPassword_->setText(option.SSHOption->SSHPassword);
    chkSSHSavePassword_->setChecked(option.SSHOption->SSHSavePassword);
}

void TOracleLogonForm::SaveToOption(TDBLogonOption &base)
{
    auto &option = static_cast<TOracleDBLogonOption &>(base);
    option.Username = edtUsername_->text().trimmed();
    option.Password = edtPassword_->text().trimmed();
    option.SavePassword = chkSavePassword_->isChecked();
    option.Protocol = IsDirect() ? kTcp : kOci;
    if (IsDirect()) {
        option.Server = edtServer_->text().trimmed();
        option.Port = edtPort_->text().trimmed();
        option.Database = edtDatabase_->text().trimmed();
    } else {
        option.Server.clear();
        option.Port.clear();
        option.Database = cbbAliases_->currentText().trimmed();
    }
    option.Mode = cbbConnectAs_->currentText();
    option.UseUnicode = chkUseUnicode_->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    option.UseSSH = chkUseSSH_->isChecked();
    option.SSHOption->SSHHost = edSSHHost_->text().trimmed();
    option.SSHOption->SSHPort = seSSHPort_->value();
    option.SSHOption->SSHUserName = edSSHUserName_->text().trimmed();
    option.SSHOption->SSHPassword = edSSHPassword_->text().trimmed();
    option.SSHOption->SSHSavePassword = chkSSHSavePassword_->isChecked();
}

void TOracleLogonForm::FocusControl(const QString &name)
{
    if (name.startsWith(QLatin1String("edSSH")) || name == QLatin1String("seSSHPort"))
        pages_->setCurrentIndex(1);
    else
        pages_->setCurrentIndex(0);
    TDBLogonForm::FocusControl(name);
}
