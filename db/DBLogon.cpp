#include "db/DBLogon.h"

#include "db/DBLogonOption.h"
#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "db/SSHConnection.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/RttiUtil.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

TDBLogon::TDBLogon(const QString &dbKind)
    : dbKind_(dbKind), connection_(TDBObjectFactory::CreateConnection(dbKind)), option_(TDBObjectFactory::CreateLogonOption(dbKind)),
      ssh_(std::make_unique<TSSHConnection>())
{
    option_->InitConnection(*connection_);
}

TDBLogon::~TDBLogon()
{
    Logoff();
}

bool TDBLogon::LogonFromIniFile(const QString &fileName, const QString &section, const QStringList &params)
{
    option_->LoadFromIniFile(fileName, section);
    // A session file written without "Save Password" leaves the password to the command line.
    if (option_->Password.isEmpty())
        option_->LoadPasswordFromParams(params);
    option_->LoadParameterValuesFromParams(params);
    option_->AssignToConnection(*connection_, *ssh_);
    if (option_->UseSSH) {
        try {
            option_->ConnectTunnel(*connection_, *ssh_);
        } catch (const std::exception &e) {
            throw Error(QStringLiteral("Can not via ini login database ") + DatabaseName() + QStringLiteral(". At SSH connect: ") + ErrorMessage(e));
        }
    }
    try {
        connection_->Connect();
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("Can not via ini login database ") + DatabaseName() + QStringLiteral(". ") + ErrorMessage(e));
    }
    const bool connected = connection_->Connected();
    option_->AfterConnect(*connection_);
    return connected;
}

bool TDBLogon::LogonFromParams(const QStringList &params)
{
    option_->LoadFromParams(params);
    option_->AssignToConnection(*connection_, *ssh_);
    try {
        connection_->Connect();
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("Can not via cmd login database ") + DatabaseName() + QStringLiteral(". ") + ErrorMessage(e));
    }
    const bool connected = connection_->Connected();
    option_->AfterConnect(*connection_);
    return connected;
}

QString TDBLogon::DatabaseName() const
{
    // An Access file, or the Oracle alias or host:port:name the connection was pointed at; a
    // connection string typed there may carry a password.
    return MaskPasswords(connection_->Database.isEmpty() ? connection_->Server : connection_->Database);
}

void TDBLogon::Logoff()
{
    if (connection_)
        connection_->Disconnect();
    if (ssh_)
        ssh_->Disconnect();
}

void TDBLogon::SetDatabase(const QString &name)
{
    if (connection_->ProviderName == QLatin1String("MySQL"))
        connection_->Database = name;
}

void TDBLogon::SetTestSQL(const QString &sql)
{
    testSql_ = sql;
}

bool TDBLogon::EnsureConnected(QString *error)
{
    QString testSql = testSql_;
    // The kind's dialect knows the statement that proves a connection alive.
    if (testSql.isEmpty() && TRttiUtil::IsRegistered(TRttiUtil::QualifiedName(NormalizeDBKind(dbKind_), QStringLiteral("DBHelper"))))
        testSql = TDBObjectFactory::CreateDBHelper(dbKind_)->GetTestSQL();
    bool alive = false;
    if (!testSql.isEmpty() && connection_->Connected()) {
        try {
            TQuery query(connection_.get());
            query.SetSQL(testSql);
            query.Open();
            alive = true;
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(QStringLiteral("TDBLogon.EnsureConnected: ") + ErrorMessage(e));
        }
    } else {
        alive = connection_->Connected();
    }
    if (!alive) {
        try {
            connection_->Disconnect();
            connection_->Connect();
        } catch (const std::exception &e) {
            if (error)
                *error = ErrorMessage(e);
        }
    }
    return connection_->Connected();
}

QString TDBLogon::GetConnectionName() const
{
    return option_->GetConnectionName(*connection_);
}

QStringList TDBLogon::GetRecentNames() const
{
    QStringList names;
    for (const QString &key : TSettingsStore::Current().SubKeys(option_->GetRegistryRootKey()))
        if (key.compare(QLatin1String("LastTime"), Qt::CaseInsensitive) != 0)
            names.append(DecodeKeyName(key));
    return names;
}

QString TDBLogon::ReadLastName(const QString &role) const
{
    return TSettingsStore::Current().ReadString(option_->GetRegistryRootKey(), QStringLiteral("Last") + role + QStringLiteral("Server"));
}

void TDBLogon::WriteLastName(const QString &name, const QString &role)
{
    TSettingsStore::Current().WriteString(option_->GetRegistryRootKey(), QStringLiteral("Last") + role + QStringLiteral("Server"), name);
}

void TDBLogon::LoadRecent(const QString &name)
{
    option_->LoadFromRegistry(name);
}

void TDBLogon::Connect(const QString &role)
{
    TLogonInputProblem problem;
    if (!option_->CheckInput(problem))
        throw Error(problem.Message);
    try {
        option_->BeforeConnect();
        connection_->Disconnect();
        ssh_->Disconnect();
        option_->AssignToConnection(*connection_, *ssh_);
        option_->DoConnect(*connection_, *ssh_);
    } catch (const std::exception &e) {
        throw Error(MaskPasswords(ErrorMessage(e) + option_->GetConnectErrorHint()));
    }
    if (connection_->Connected()) {
        const QString name = GetConnectionName();
        option_->SaveToRegistry(name);
        WriteLastName(name, role);
    }
}
