#include "engine/RunSummary.h"

#include "db/DBLogon.h"
#include "db/DBLogonOption.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

QString IsoTime(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

//! A text, or null when it is empty.
QJsonValue TextOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

//! A count, or null when it was not counted (-1).
QJsonValue CountOrNull(qint64 count)
{
    return count < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(double(count));
}

QJsonObject LogonJson(const TSummaryLogon &logon)
{
    QJsonObject json;
    json[QStringLiteral("kind")] = logon.Kind;
    // A connection text may have come from the user with a password inside it.
    json[QStringLiteral("connection")] = WithoutPasswords(logon.Connection);
    json[QStringLiteral("user")] = logon.User;
    if (!logon.SshHost.isEmpty()) {
        QJsonObject ssh;
        ssh[QStringLiteral("host")] = logon.SshHost;
        ssh[QStringLiteral("user")] = logon.SshUser;
        json[QStringLiteral("ssh")] = ssh;
    } else {
        json[QStringLiteral("ssh")] = QJsonValue(QJsonValue::Null);
    }
    return json;
}

QJsonArray TextArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace

TRunSummary::TRunSummary(const QString &version) : version_(version), start_(QDateTime::currentDateTime()) {}

TSummaryLogon TRunSummary::LogonOf(TDBObjectFactory *factory)
{
    TSummaryLogon logon;
    if (!factory)
        return logon;
    TDBLogon &dbLogon = factory->GetLogon();
    const TDBLogonOption &option = dbLogon.LogonOption();
    logon.Kind = option.GetDBType();
    logon.Connection = dbLogon.GetConnectionName();
    // The user the connection logged on as; a logon made elsewhere (a data source) may not
    // have filled the option.
    logon.User = factory->GetConnection().Username.isEmpty() ? option.Username : factory->GetConnection().Username;
    if (option.UseSSH && option.SSHOption) {
        logon.SshHost = option.SSHOption->SSHHost;
        logon.SshUser = option.SSHOption->SSHUserName;
    }
    return logon;
}

void TRunSummary::SetLogons(const TSummaryLogon &source, const TSummaryLogon &destination)
{
    source_ = source;
    destination_ = destination;
}

QJsonObject TRunSummary::ItemJson(const TItemResult &item)
{
    QJsonObject json;
    json[QStringLiteral("source")] = item.Source;
    json[QStringLiteral("destination")] = item.Destination;
    json[QStringLiteral("status")] = item.Status;
    json[QStringLiteral("rowsRead")] = double(item.RowsRead);
    json[QStringLiteral("rowsWritten")] = double(item.RowsWritten);
    json[QStringLiteral("rowsRefused")] = double(item.RowsRefused);
    json[QStringLiteral("rowsInserted")] = CountOrNull(item.Verify.Inserted);
    json[QStringLiteral("rowsUpdated")] = CountOrNull(item.Verify.Updated);
    json[QStringLiteral("destinationRows")] = CountOrNull(item.Verify.DestRows);
    json[QStringLiteral("seconds")] = item.ElapsedMs / 1000.0;
    json[QStringLiteral("rowsPerSecond")] = item.RowsPerSecond();
    json[QStringLiteral("badRowFile")] = TextOrNull(item.BadFile);
    json[QStringLiteral("error")] = TextOrNull(item.Error);
    const TVerifyResult &v = item.Verify;
    QJsonObject verify;
    verify[QStringLiteral("level")] = VerifyLevelName(v.Level);
    verify[QStringLiteral("result")] = !v.Done ? QStringLiteral("not verified") : v.Passed ? QStringLiteral("verified") : QStringLiteral("mismatch");
    verify[QStringLiteral("counted")] = TextOrNull(v.CountWord);
    verify[QStringLiteral("expected")] = v.Done ? QJsonValue(double(v.Expected)) : QJsonValue(QJsonValue::Null);
    verify[QStringLiteral("found")] = v.Done ? QJsonValue(double(v.Found)) : QJsonValue(QJsonValue::Null);
    verify[QStringLiteral("equalColumns")] = v.EqualColumns;
    verify[QStringLiteral("differentColumns")] = TextArray(v.DifferentColumns);
    verify[QStringLiteral("uncomparedColumns")] = TextArray(v.UncomparedColumns);
    verify[QStringLiteral("firstDifference")] = TextOrNull(v.FirstDifference);
    verify[QStringLiteral("text")] = v.Text();
    json[QStringLiteral("verification")] = verify;
    return json;
}

void TRunSummary::AddSession(const QString &file, const std::vector<TItemResult> &items)
{
    QJsonObject session;
    session[QStringLiteral("file")] = file;
    QJsonArray array;
    for (const TItemResult &item : items)
        array.append(ItemJson(item));
    session[QStringLiteral("items")] = array;
    session[QStringLiteral("error")] = QJsonValue(QJsonValue::Null);
    sessions_.push_back(session);
}

void TRunSummary::AddFailedSession(const QString &file, const QString &error)
{
    QJsonObject session;
    session[QStringLiteral("file")] = file;
    session[QStringLiteral("items")] = QJsonArray();
    session[QStringLiteral("error")] = error;
    sessions_.push_back(session);
}

void TRunSummary::AddError(const QString &text)
{
    errors_.append(MaskPasswords(text));
}

QJsonObject TRunSummary::ToJson() const
{
    QJsonObject json;
    json[QStringLiteral("format")] = QStringLiteral("ferrymark-run-summary/1");
    json[QStringLiteral("program")] = QStringLiteral("Ferrymark");
    json[QStringLiteral("version")] = version_;
    json[QStringLiteral("started")] = IsoTime(start_);
    json[QStringLiteral("ended")] = IsoTime(QDateTime::currentDateTime());
    json[QStringLiteral("source")] = LogonJson(source_);
    json[QStringLiteral("destination")] = LogonJson(destination_);
    QJsonArray sessions;
    for (const QJsonObject &session : sessions_)
        sessions.append(session);
    json[QStringLiteral("sessions")] = sessions;
    json[QStringLiteral("errors")] = TextArray(errors_);
    json[QStringLiteral("exitCode")] = exitCode_;
    return json;
}

void TRunSummary::Write(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(ToJson()).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        throw Error(QStringLiteral("Can not write the run summary \"%1\": %2").arg(path, file.errorString()));
}
