#include "ui/main/logon/DBLogonForm.h"

#include "db/DBKind.h"
#include "db/DBLogon.h"
#include "db/DBLogonOption.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "ui/main/Help.h"
#include "ui/main/Messages.h"
#include "ui/main/logon/AccessLogonForm.h"
#include "ui/main/logon/OracleLogonForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>

TDBLogonForm::TDBLogonForm(QWidget *parent) : QWidget(parent) {}

QHBoxLayout *TDBLogonForm::NewConnectRow()
{
    auto *status = new QLabel(QStringLiteral("Not Connected"), this);
    status->setObjectName(QStringLiteral("lblConnect"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    auto *connectButton = new QPushButton(QStringLiteral("&Connect"), this);
    connectButton->setObjectName(QStringLiteral("btnConnect"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(help);
    buttons->addWidget(connectButton);
    return buttons;
}

void TDBLogonForm::BindControls()
{
    auto find = [this](auto *&slot, const QString &name) {
        slot = findChild<std::remove_reference_t<decltype(*slot)> *>(name);
        if (!slot)
            throw Error(QStringLiteral("Can not find '") + name + QStringLiteral("' in '") + objectName() + QStringLiteral("'"));
    };
    find(lblConnect_, QStringLiteral("lblConnect"));
    find(btnConnect_, QStringLiteral("btnConnect"));
    find(btnHelp_, QStringLiteral("btnHelp"));
    find(cbbRecentDatabases_, QStringLiteral("cbbRecentDatabases"));
    connect(btnConnect_, &QPushButton::clicked, this, [this] { Connect(); });
    connect(btnHelp_, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpTopic()); });
    connect(cbbRecentDatabases_, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!filling_ && !name.isEmpty())
            LoadRecent(name);
    });
}

void TDBLogonForm::SetLogon(TDBLogon *logon, const QString &role)
{
    logon_ = logon;
    role_ = role;
    InitForm();
}

void TDBLogonForm::SetFormUseMode(TFormUseMode mode)
{
    mode_ = mode;
    const bool controls = mode != TFormUseMode::fumSwitchLogon;
    btnConnect_->setVisible(controls);
    btnHelp_->setVisible(controls);
    lblConnect_->setVisible(controls);
    if (mode == TFormUseMode::fumConfig)
        btnConnect_->setText(QStringLiteral("Test Connection"));
    else
        btnConnect_->setText(QStringLiteral("Connect"));
    if (mode == TFormUseMode::fumSingleLogon)
        setWindowTitle(QStringLiteral("Logon - Ferrymark"));
}

QString TDBLogonForm::ProviderName() const
{
    return logon_ ? ProviderNameOfKind(NormalizeDBKind(logon_->DBKind())) : QString();
}

QString TDBLogonForm::HelpTopic() const
{
    QString name = ProviderName().toLower();
    if (name == QLatin1String("sql server"))
        name = QStringLiteral("mssql");
    return QStringLiteral("logon/") + name + QStringLiteral("_logon.html");
}

void TDBLogonForm::FillRecentDatabases()
{
    filling_ = true;
    cbbRecentDatabases_->clear();
    const QStringList names = logon_->GetRecentNames();
    cbbRecentDatabases_->addItems(names);
    filling_ = false;
    if (names.isEmpty())
        return;
    const QString last = logon_->ReadLastName(role_);
    const int index = names.indexOf(last);
    filling_ = true;
    cbbRecentDatabases_->setCurrentIndex(index >= 0 ? index : 0);
    filling_ = false;
    LoadRecent(cbbRecentDatabases_->currentText());
}

void TDBLogonForm::LoadRecent(const QString &name)
{
    logon_->LoadRecent(name);
    LoadFromOption(logon_->LogonOption());
}

void TDBLogonForm::SetStatus(const QString &text, const QColor &color)
{
    lblConnect_->setText(text);
    QPalette palette = lblConnect_->palette();
    palette.setColor(QPalette::WindowText, color);
    lblConnect_->setPalette(palette);
}

void TDBLogonForm::ShowStatus()
{
    if (logon_ && logon_->Connection().Connected())
        SetStatus(mode_ == TFormUseMode::fumConfig ? QStringLiteral("Successful!") : QStringLiteral("Connected."), QColor(0, 128, 0));
    else
        SetStatus(mode_ == TFormUseMode::fumConfig ? QString() : QStringLiteral("Not Connected."), palette().color(QPalette::WindowText));
}

void TDBLogonForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowStatus();
}

void TDBLogonForm::FocusControl(const QString &name)
{
    if (auto *control = findChild<QWidget *>(name))
        control->setFocus();
}

bool TDBLogonForm::HasInput()
{
    TDBLogonOption &option = logon_->LogonOption();
    SaveToOption(option);
    TLogonInputProblem problem;
    return option.CheckInput(problem);
}

bool TDBLogonForm::Connect()
{
    TDBLogonOption &option = logon_->LogonOption();
    SaveToOption(option);
    TLogonInputProblem problem;
    if (!option.CheckInput(problem)) {
        ShowMessage(this, problem.Message);
        FocusControl(problem.Control);
        return false;
    }
    if (!CheckKindInput())
        return false;
    SetStatus(QStringLiteral("Connecting ..."), palette().color(QPalette::WindowText));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        logon_->Connect(role_);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        SetStatus(QStringLiteral("Cannot Connect."), Qt::red);
        emit ConnectFinished(false);
        ReportError(ErrorMessage(e));
        return false;
    }
    QApplication::restoreOverrideCursor();
    ShowStatus();
    // The entry just saved is now the most recent one.
    filling_ = true;
    cbbRecentDatabases_->clear();
    cbbRecentDatabases_->addItems(logon_->GetRecentNames());
    cbbRecentDatabases_->setCurrentText(logon_->GetConnectionName());
    filling_ = false;
    const bool connected = logon_->Connection().Connected();
    emit ConnectFinished(connected);
    if (connected && mode_ == TFormUseMode::fumSingleLogon)
        window()->close();
    return connected;
}

namespace {

QMap<QString, TLogonFormCreator> &Registry()
{
    static QMap<QString, TLogonFormCreator> registry;
    return registry;
}

} // namespace

void RegisterLogonForm(const QString &className, TLogonFormCreator creator)
{
    Registry().insert(className.toLower(), std::move(creator));
}

TDBLogonForm *CreateLogonForm(const QString &kind, QWidget *parent)
{
    const QString name = NormalizeDBKind(kind);
    const QString className = QStringLiteral("U") + name + QStringLiteral("LogonForm.T") + name + QStringLiteral("LogonForm");
    const auto it = Registry().constFind(className.toLower());
    if (it == Registry().constEnd())
        throw Error(QStringLiteral("Can not find class type: ") + className);
    return (*it)(parent);
}

void RegisterLogonForms()
{
    RegisterLogonForm(QStringLiteral("UAccessLogonForm.TAccessLogonForm"), [](QWidget *parent) { return new TAccessLogonForm(parent); });
    RegisterLogonForm(QStringLiteral("UOracleLogonForm.TOracleLogonForm"), [](QWidget *parent) { return new TOracleLogonForm(parent); });
}
