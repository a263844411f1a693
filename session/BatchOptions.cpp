#include "session/BatchOptions.h"

#include "db/DBLogonOption.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString ShellQuote(const QString &value)
{
    static const QString specialInDoubleQuotes = QStringLiteral("$`\\\"");
    bool plain = true;
    for (QChar c : value)
        if (specialInDoubleQuotes.contains(c))
            plain = false;
    if (plain)
        return QLatin1Char('"') + value + QLatin1Char('"');
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString MaskPasswordText(const QString &text, const QString &password)
{
    static const QString key = QStringLiteral("password=\"");
    static const QString masked = QStringLiteral("password=\"******\"");
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return text;
    // The password as written, quotes inside it included; cutting at the next quote would show
    // what follows a quote in the password.
    const QString whole = key + password + QLatin1Char('"');
    if (text.mid(at, whole.size()) == whole)
        return text.left(at) + masked + text.mid(at + whole.size());
    const qsizetype close = text.indexOf(QLatin1Char('"'), at + key.size());
    return text.left(at) + masked + (close < 0 ? QString() : text.mid(close + 1));
}

bool TBatchOptions::Validate()
{
    if (SessionFileName.isEmpty())
        ErrorText = QStringLiteral("Please enter sessoin file name.");
    else if (LogFileName.isEmpty())
        ErrorText = QStringLiteral("Please enter log file name.");
    else if (BatchFileName.isEmpty())
        ErrorText = QStringLiteral("Please enter batch file name.");
    else
        return true;
    return false;
}

namespace {

// Scripts run without a display: they call the command-line executable installed beside this
// one, which loads no window libraries; a build without it falls back to this program.
QString CommandLineProgram()
{
    const QString self = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(self).fileName();
    if (name.endsWith(QLatin1String("-cli")))
        return self;
    const QString cli = QFileInfo(self).absolutePath() + QLatin1Char('/') + name + QStringLiteral("-cli");
    return QFileInfo(cli).isExecutable() ? cli : self;
}

} // namespace

QString TBatchOptions::GetBatchLine() const
{
    const QString program = ProgramPath.isEmpty() ? CommandLineProgram() : ProgramPath;
    QString line = QStringLiteral("exec ") + ShellQuote(program) + QStringLiteral("  ") + KeyName + QLatin1Char('=') + ShellQuote(SessionFileName) +
                   QStringLiteral(" logfile=") + ShellQuote(LogFileName);
    if (PassesArguments())
        line += QStringLiteral(" \"$@\"");
    return line;
}

void TBatchOptions::CreateBatchFile()
{
    QSaveFile file(BatchFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Can not create batch file \"") + BatchFileName + QStringLiteral("\": ") + file.errorString());
    QString text = QStringLiteral("#!/bin/sh\n");
    if (PassesArguments())
        // A password given as an argument can be read by every user of the machine while the run lasts.
        text += QStringLiteral("# The logon's password is not saved. Give it without showing it to other users:\n"
                               "# FERRYMARK_ORACLE_PASSWORD / FERRYMARK_ACCESS_PASSWORD in the environment, or\n"
                               "# oracle_password_file=FILE / access_password_file=FILE (a file only you can read).\n");
    const QByteArray bytes = (text + GetBatchLine() + QLatin1Char('\n')).toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Can not write batch file \"") + BatchFileName + QStringLiteral("\": ") + file.errorString());
    QFile::setPermissions(BatchFileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                                             QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool TLogonBatchOptions::Validate()
{
    for (TDBLogonOption *option : {SourceLogonOption, DestLogonOption})
        if (option && !option->Validate()) {
            ErrorText = option->ErrorMessage;
            return false;
        }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile()
{
    if (SourceLogonOption)
        SourceLogonOption->SaveToIniFile(SessionFileName, QStringLiteral("SourceDB"));
    if (DestLogonOption)
        DestLogonOption->SaveToIniFile(SessionFileName, QStringLiteral("TargetDB"));
    // Logon sections are for the owner's eyes only, whatever the file allowed before.
    if (SourceLogonOption || DestLogonOption)
        QFile::setPermissions(SessionFileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    TBatchOptions::CreateBatchFile();
}

QString TLogonBatchOptions::GetSourceOptionText() const
{
    return SourceLogonOption ? MaskPasswordText(SourceLogonOption->GetCmdLineParams(), SourceLogonOption->Password) : QString();
}

QString TLogonBatchOptions::GetDestOptionText() const
{
    return DestLogonOption ? MaskPasswordText(DestLogonOption->GetCmdLineParams(), DestLogonOption->Password) : QString();
}

bool TLogonBatchOptions::PassesArguments() const
{
    // A logon saved without its password needs it from whoever runs the script.
    for (const TDBLogonOption *option : {SourceLogonOption, DestLogonOption})
        if (option && !option->SavePassword && !option->Password.isEmpty())
            return true;
    return false;
}
