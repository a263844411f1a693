/*
 * Creates the database only where no file exists yet: it checks that the folder exists and the
 * file does not, then builds an empty database through TJetDatabase in the format the extension
 * selects, and closes it so that every page is written.
 */
#include "platform/jet/AccessCreator.h"

#include "platform/Error.h"
#include "platform/jet/JetDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TAccessCreator::TAccessCreator(QString file, QString user, QString password)
    : file_(std::move(file)), user_(std::move(user)), password_(std::move(password))
{
}

void TAccessCreator::Execute() const
{
    const QString folder = QFileInfo(file_).path();
    if (!QFileInfo(file_).dir().exists())
        throw Error(QStringLiteral("Directory \"%1\" not exists.").arg(QDir::toNativeSeparators(folder)));
    if (QFileInfo::exists(file_))
        throw Error(QStringLiteral("File \"%1\" already exists.  Access file: %2").arg(file_, file_));
    try {
        TJetDatabase::TOptions options;
        options.Password = password_;
        TJetDatabase database(file_, TJetDatabase::FormatForPath(file_), options);
        database.Close();
    } catch (const Error &e) {
        // On any failure the partly written file is removed, so a later attempt does not stop at
        // the "already exists" check.
        QFile::remove(file_);
        throw Error(e.Message() + QStringLiteral("  Access file: ") + file_);
    }
}
