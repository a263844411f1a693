#include "platform/data/Connection.h"

#include "platform/Error.h"
#include "platform/data/Provider.h"

TConnection::TConnection() = default;

TConnection::~TConnection()
{
    try {
        Disconnect();
    } catch (...) {
        // A destructor must not throw; the link is gone either way.
    }
}

QString TConnection::SpecificOption(const QString &name) const
{
    for (const QString &line : SpecificOptions) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void TConnection::SetSpecificOption(const QString &name, const QString &value)
{
    for (qsizetype i = 0; i < SpecificOptions.size(); ++i) {
        const QString &line = SpecificOptions[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                SpecificOptions.removeAt(i);
            else
                SpecificOptions[i] = name + QLatin1Char('=') + value;
            return;
        }
    }
    if (!value.isEmpty())
        SpecificOptions << name + QLatin1Char('=') + value;
}

void TConnection::Connect()
{
    if (session_)
        return;
    std::unique_ptr<TProviderSession> session = CreateProviderSession(ProviderName);
    session->Connect(*this);
    session_ = std::move(session);
    inTransaction_ = false;
    CatalogueMayHaveChanged();
}

void TConnection::Disconnect()
{
    if (!session_)
        return;
    std::unique_ptr<TProviderSession> session = std::move(session_);
    inTransaction_ = false;
    session->Disconnect();
}

bool TConnection::Connected() const
{
    return session_ != nullptr;
}

void TConnection::StartTransaction()
{
    Session().StartTransaction();
    inTransaction_ = true;
}

void TConnection::Commit()
{
    Session().Commit();
    inTransaction_ = false;
}

void TConnection::Rollback()
{
    Session().Rollback();
    inTransaction_ = false;
}

QString TConnection::ServerVersion() const
{
    return session_ ? session_->ServerVersion() : QString();
}

TProviderSession &TConnection::Session() const
{
    if (!session_)
        throw Error(QStringLiteral("Not connected to %1").arg(Database.isEmpty() ? Server : Database));
    return *session_;
}
