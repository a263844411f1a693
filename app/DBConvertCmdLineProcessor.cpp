#include "app/DBConvertCmdLineProcessor.h"

#include "app/CmdLineSecrets.h"
#include "app/ConvertSessionCmdHandler.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "engine/RunSummary.h"
#include "db/SqlExecutor.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/StopSignals.h"
#include "session/SessionObjectFactory.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

//! A text file whole: UTF-8 or UTF-16 by its byte-order mark, UTF-8 without one.
QString ReadTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Can not open file \"") + path + QStringLiteral("\": ") + file.errorString());
    const QByteArray data = file.readAll();
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    return decoder.decode(data);
}

//! The lines of a workspace file as they stand, without their line ends (LF or CR LF).
QStringList ReadLines(const QString &path)
{
    QStringList lines = ReadTextFile(path).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace

bool TDBConvertCmdLineProcessor::DoExecute()
{
    bool anything = false;
    for (const char *key : {"workspace", "session", "source_sql", "dest_sql", "sql"})
        anything = anything || !Param(QString::fromLatin1(key)).isEmpty();
    if (!anything) {
        // An empty log and exit code 0 would read as a run that did its work.
        CmdLogger.Error(QStringLiteral("Nothing to run: none of workspace=, session=, source_sql=, dest_sql=, sql= names a file; ") + HelpHint() + QLatin1Char('.'));
        RaiseExitCode(ceFailed);
        return false;
    }
    SessionFile = Param(QStringLiteral("session"));
    if (!Logon()) {
        RaiseExitCode(ceFailed);
        return false;
    }
    WorkspaceFile = Param(QStringLiteral("workspace"));
    if (!WorkspaceFile.isEmpty()) {
        RunWorkspace();
    } else if (!SessionFile.isEmpty()) {
        RunSession();
    } else {
        const struct {
            const char *key;
            const char *target;
        } sqlKeys[] = {{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
        for (const auto &key : sqlKeys) {
            const QString file = Param(QString::fromLatin1(key.key));
            if (!file.isEmpty()) {
                SqlFile = file;
                SqlTarget = QString::fromLatin1(key.target);
                break;
            }
        }
        if (!SqlFile.isEmpty())
            RunSqlFile();
    }
    return true;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const QString &section) const
{
    if (SessionFile.isEmpty() || !QFileInfo(SessionFile).isFile())
        return false;
    return TIniFile(SessionFile).ReadSections().contains(section, Qt::CaseInsensitive);
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory &factory, bool fromParams, const QString &section, const QString &fallbackSection,
                                           const QString &noValuesMessage)
{
    TDBLogon &logon = factory.GetLogon();
    if (fromParams)
        return logon.LogonFromParams(Params);
    if (SessionHasSection(section))
        return logon.LogonFromIniFile(SessionFile, section, Params);
    if (!fallbackSection.isEmpty() && SessionHasSection(fallbackSection))
        return logon.LogonFromIniFile(SessionFile, fallbackSection, Params);
    CmdLogger.Error(noValuesMessage);
    return false;
}

bool TDBConvertCmdLineProcessor::Logon()
{
    if (!SourceDBObjectFactory && !DestDBObjectFactory)
        return true;
    bool fromParams = false;
    for (const QString &line : Params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : line.left(eq).toLower();
        if (name.contains(QLatin1String("database")) || name.contains(QLatin1String("server")))
            fromParams = true;
    }
    try {
        AddSecretParams(Params);
        const bool shared = SourceDBObjectFactory == DestDBObjectFactory;
        if (SourceDBObjectFactory &&
            !LogonSide(*SourceDBObjectFactory, fromParams, QStringLiteral("SourceDB"), shared ? QStringLiteral("TargetDB") : QString(),
                       QStringLiteral("Can not logon Source DB, no cmd params, no ini values.")))
            return false;
        if (DestDBObjectFactory && !shared)
            return LogonSide(*DestDBObjectFactory, fromParams, QStringLiteral("TargetDB"), QString(),
                             QStringLiteral("Can not logon Target DB, no cmd params, no ini values."));
    } catch (const std::exception &e) {
        CmdLogger.Error(ErrorMessage(e));
        return false;
    }
    return true;
}

void TDBConvertCmdLineProcessor::RunWorkspace()
{
    if (!QFileInfo(WorkspaceFile).isFile()) {
        // A device or a folder exists, but is no list of sessions.
        CmdLogger.Error(QStringLiteral("workspace file: ") + WorkspaceFile +
                        (QFileInfo::exists(WorkspaceFile) ? QStringLiteral(" is not a file.") : QStringLiteral(" not exists.")));
        RaiseExitCode(ceFailed);
        return;
    }
    CmdLogger.Info(WorkspaceFile);
    for (const QString &line : ReadLines(WorkspaceFile)) {
        if (TStopSignals::Received() != 0)
            break;
        SessionFile = line;
        RunSession();
    }
}

void TDBConvertCmdLineProcessor::CompleteSummary(TRunSummary &summary)
{
    summary.SetLogons(TRunSummary::LogonOf(SourceDBObjectFactory), TRunSummary::LogonOf(DestDBObjectFactory));
}

void TDBConvertCmdLineProcessor::RunSession()
{
    if (!QFileInfo(SessionFile).isFile()) {
        const QString message = QStringLiteral("session file: ") + SessionFile +
                                (QFileInfo::exists(SessionFile) ? QStringLiteral(" is not a file.") : QStringLiteral(" not exists."));
        CmdLogger.Error(message);
        if (Summary)
            Summary->AddFailedSession(SessionFile, message);
        RaiseExitCode(ceFailed);
        return;
    }
    CmdLogger.Info(SessionFile);
    if (!SessionObjectFactory || !SessionObjectFactory->IsSessionFile(SessionFile)) {
        CmdLogger.Error(QStringLiteral("invalid session file: ") + SessionFile);
        if (Summary)
            Summary->AddFailedSession(SessionFile, QStringLiteral("invalid session file: ") + SessionFile);
        RaiseExitCode(ceFailed);
        return;
    }
    // A session that cannot be loaded fails alone: the next one of a workspace still runs.
    try {
        TConvertSessionCmdHandler handler(SessionObjectFactory);
        handler.ShowProgress = ShowProgress;
        handler.Verify = Param(QStringLiteral("verify"));
        const int code = handler.Run(SessionFile, LogFileName);
        StoredRows += handler.StoredRows;
        RefusedRows += handler.RefusedRows;
        if (Summary)
            Summary->AddSession(SessionFile, handler.Results);
        RaiseExitCode(code);
    } catch (const std::exception &e) {
        CmdLogger.Error(ErrorMessage(e));
        if (Summary)
            Summary->AddFailedSession(SessionFile, ErrorMessage(e).trimmed());
        RaiseExitCode(ceFailed);
    }
}

void TDBConvertCmdLineProcessor::RunSqlFile()
{
    TDBObjectFactory *target = nullptr;
    if (SqlTarget == QLatin1String("source"))
        target = SourceDBObjectFactory;
    else if (SqlTarget == QLatin1String("dest"))
        target = DestDBObjectFactory;
    else if (SqlTarget == QLatin1String("check"))
        target = SourceDBObjectFactory ? SourceDBObjectFactory : DestDBObjectFactory;
    if (!target) {
        CmdLogger.Error(QStringLiteral("can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        RaiseExitCode(ceFailed);
        return;
    }
    CmdLogger.Info(QStringLiteral("start execute sql."));
    try {
        std::unique_ptr<TUniSqlExecutor> executor = TDBObjectFactory::CreateSqlExecutor(target->GetConnection());
        const QString script = ReadTextFile(SqlFile);
        CmdLogger.Info(script);
        executor->Execute(script);
    } catch (const std::exception &e) {
        CmdLogger.Error(QStringLiteral("exception: ") + ErrorMessage(e));
        RaiseExitCode(ceFailed);
    }
    CmdLogger.Info(QStringLiteral("end execute sql."));
}
