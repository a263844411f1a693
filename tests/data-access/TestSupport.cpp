#include "TestSupport.h"

#include "platform/data/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

QString SamplesDir()
{
    const QByteArray source = qgetenv("FERRYMARK_SOURCE_DIR");
    const QString root = source.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(source);
    const QString dir = QDir(root + QStringLiteral("/../shared/access-samples")).absolutePath();
    return QDir(dir).exists() ? dir : QString();
}

QStringList SampleFiles()
{
    QStringList files;
    const QString dir = SamplesDir();
    if (dir.isEmpty())
        return files;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files, QDir::Name)) {
        // Files protected by a password (password-*, encrypted-*) open only with it: their own tests read them.
        if (name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-")))
            continue;
        files << dir + QLatin1Char('/') + name;
    }
    return files;
}

QString SamplePassword(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    return name.startsWith(QLatin1String("password-")) || name.startsWith(QLatin1String("encrypted-")) ? QStringLiteral("password")
                                                                                                         : QString();
}

QByteArray RunTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(600000)) {
        ADD_FAILURE() << "cannot run " << program.toStdString();
        return {};
    }
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QStringList QueryRows(TConnection &connection, const QString &sql, TQuery *keep)
{
    TQuery own(&connection);
    TQuery &query = keep ? *keep : own;
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i)
            values << (query.Fields()[i].IsNull() ? QStringLiteral("NULL") : query.Fields()[i].AsString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
