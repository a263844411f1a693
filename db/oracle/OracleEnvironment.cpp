#include "db/oracle/OracleEnvironment.h"

#include "platform/data/odbc/OdbcSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString GetOracleHomeValue(const QString &name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString GetOracleHome()
{
    return GetOracleHomeValue(QStringLiteral("ORACLE_HOME"));
}

QString GetTnsAdmin()
{
    return GetOracleHomeValue(QStringLiteral("TNS_ADMIN"));
}

bool HasSqlLoader()
{
    const QString home = GetOracleHome();
    return !home.isEmpty() && QFileInfo::exists(home + QStringLiteral("/bin/sqlldr"));
}

QStringList ParseTnsAliases(const QString &source)
{
    QString text;
    for (const QString &line : source.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1Char('#')))
            text += line + QLatin1Char('\n');

    QStringList aliases;
    QString name;
    int depth = 0;
    bool afterDot = false;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#'); };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('#')) { // a comment to the end of the line
            while (i < text.size() && text[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (isWordChar(c) || c == QLatin1Char('-')) {
            qsizetype end = i + 1;
            if (c != QLatin1Char('-'))
                while (end < text.size() && isWordChar(text[end]))
                    ++end;
            const QString token = text.mid(i, end - i);
            i = end;
            if (depth == 0) {
                if (afterDot) {
                    if (token.compare(QLatin1String("WORLD"), Qt::CaseInsensitive) != 0)
                        name += QLatin1Char('.') + token;
                } else {
                    name += token;
                }
            }
            afterDot = false;
            continue;
        }
        ++i;
        afterDot = false;
        if (c == QLatin1Char('.'))
            afterDot = true;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            depth = depth > 0 ? depth - 1 : 0;
        else if (c == QLatin1Char('=') && depth == 0) {
            if (!name.isEmpty())
                aliases.append(name);
            name.clear();
        }
    }
    return aliases;
}

void GetTnsAliases(QStringList &list)
{
    QString file;
    const QString admin = GetTnsAdmin();
    if (!admin.isEmpty())
        file = QDir(admin).filePath(QStringLiteral("tnsnames.ora"));
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        const QString home = GetOracleHome();
        if (home.isEmpty())
            return;
        file = home + QStringLiteral("/network/admin/tnsnames.ora");
        if (!QFileInfo::exists(file))
            file = home + QStringLiteral("/net80/admin/tnsnames.ora");
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    list = ParseTnsAliases(QString::fromLocal8Bit(f.readAll()));
}

QStringList GetOdbcDataSources()
{
    return TOdbcSession::DataSources();
}
