#include "platform/data/access/AccessLinks.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/TextUtil.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Catalogue kinds of linked tables.
constexpr int kOdbcLink = 4;
constexpr int kFileLink = 6;

//! A path as Windows writes it, with "/" for "\".
QString Slashed(const QString &path)
{
    QString text = path.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

//! A drive ("C:/…") or a share ("//server/…"): a place on another system, never relative.
bool IsWindowsAbsolute(const QString &slashed)
{
    return (slashed.size() >= 2 && slashed[1] == QLatin1Char(':') && slashed[0].isLetter()) || slashed.startsWith(QLatin1String("//"));
}

//! The file at path, its folders and name matched without regard to case when they are not
//! there as written (Windows, where links are made, does not tell case apart); empty when
//! there is none.
QString ExistingFile(const QString &path)
{
    if (QFileInfo(path).isFile())
        return path;
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    if (parts.size() < 2 || !parts.front().isEmpty())
        return QString();
    QString found;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString exact = found + QLatin1Char('/') + parts[i];
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QStringList entries = QDir(found.isEmpty() ? QStringLiteral("/") : found).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const auto match = std::find_if(entries.cbegin(), entries.cend(), [&](const QString &e) { return e.compare(parts[i], Qt::CaseInsensitive) == 0; });
        if (match == entries.cend())
            return QString();
        found += QLatin1Char('/') + *match;
    }
    return QFileInfo(found).isFile() ? found : QString();
}

//! The kind of source a connect text names ("Excel 12.0", "ODBC", …), without its settings.
QString SourceKind(const QString &connect)
{
    const QString kind = connect.section(QLatin1Char(';'), 0, 0).trimmed();
    return kind.isEmpty() ? QStringLiteral("another kind of file") : kind;
}

} // namespace

bool TAccessLinks::TLink::ToAccessFile() const
{
    if (Kind != kFileLink)
        return false;
    const QString connect = Connect.trimmed();
    return connect.isEmpty() || connect.startsWith(QLatin1Char(';')) || connect.startsWith(QLatin1String("MS Access;"), Qt::CaseInsensitive);
}

QString TAccessLinks::TLink::Password() const
{
    for (const QString &part : Connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0 && part.left(equals).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1);
    }
    return QString();
}

const std::vector<TAccessLinks::TLink> &TAccessLinks::All(const TMdbFile &file)
{
    if (loaded_)
        return links_;
    loaded_ = true;
    std::vector<std::vector<TValue>> rows;
    try {
        rows = TAccessTableCursor::ReadAll(file, QStringLiteral("MSysObjects"),
                                           {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Database"),
                                            QStringLiteral("Connect"), QStringLiteral("ForeignName")},
                                           true);
    } catch (const Error &e) {
        // The file's own tables can still be read.
        TLog::GetLogger().Log(TLogLevel::Warn, QStringLiteral("The linked tables of %1 cannot be listed: %2").arg(file.Path(), e.Message()));
    }
    for (const auto &row : rows) {
        if (row[1].IsNull())
            continue;
        const qint64 kind = row[1].AsLargeInt();
        if (kind != kOdbcLink && kind != kFileLink)
            continue;
        TLink link;
        link.Name = row[0].AsString();
        link.Kind = int(kind);
        link.Database = row[2].AsString();
        link.Connect = row[3].AsString();
        link.ForeignName = row[4].IsNull() || row[4].AsString().isEmpty() ? link.Name : row[4].AsString();
        links_.push_back(link);
    }
    return links_;
}

const TAccessLinks::TLink *TAccessLinks::Find(const TMdbFile &file, const QString &name)
{
    const QString folded = name.toCaseFolded();
    for (const TLink &link : All(file))
        if (link.Name.toCaseFolded() == folded)
            return &link;
    return nullptr;
}

QStringList TAccessLinks::Candidates(const QString &stored, const QString &linkingFile, const QString &folderMap)
{
    const QString path = Slashed(stored);
    QStringList places;
    for (const QString &pair : folderMap.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype arrow = pair.indexOf(QLatin1Char('>'));
        if (arrow <= 0)
            continue;
        QString from = Slashed(pair.left(arrow));
        const QString to = pair.mid(arrow + 1).trimmed();
        while (from.endsWith(QLatin1Char('/')))
            from.chop(1);
        // Windows compares paths without regard to case.
        if (path.startsWith(from + QLatin1Char('/'), Qt::CaseInsensitive))
            places << QDir::cleanPath(to + path.mid(from.size()));
    }
    if (IsWindowsAbsolute(path) || QDir::isAbsolutePath(path))
        places << path;
    else
        places << QDir::cleanPath(QFileInfo(linkingFile).absolutePath() + QLatin1Char('/') + path);
    places.removeDuplicates();
    return places;
}

std::shared_ptr<TMdbFile> TAccessLinks::Open(const TMdbFile &file, const TLink &link)
{
    if (link.Kind == kOdbcLink)
        throw Error(QStringLiteral("Table %1 is a link to the table %2 of an ODBC source (%3): its rows are not in %4 and cannot be "
                                   "read from the file; read it from that source instead")
                        .arg(link.Name, link.ForeignName, MaskPasswords(link.Connect), file.Path()));
    if (!link.ToAccessFile())
        throw Error(QStringLiteral("Table %1 is a link to %2 in %3 (%4): only links to Access files can be read")
                        .arg(link.Name, link.ForeignName, link.Database, SourceKind(link.Connect)));
    if (depth_ >= MaxDepth)
        throw Error(QStringLiteral("Table %1 of %2 is a link that leads through more than %3 linked files (a link back to a file "
                                   "on its own way?)")
                        .arg(link.Name, file.Path())
                        .arg(MaxDepth));
    const QStringList places = Candidates(link.Database, file.Path(), folderMap_);
    for (const QString &place : places) {
        const QString existing = ExistingFile(place);
        if (existing.isEmpty())
            continue;
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        // A link without the file's password does not borrow it from another link.
        const QString key = canonical + QChar(0) + link.Password();
        if (auto it = opened_.constFind(key); it != opened_.constEnd())
            return *it;
        std::shared_ptr<TMdbFile> opened;
        try {
            opened = std::make_shared<TMdbFile>(canonical, link.Password());
        } catch (const Error &e) {
            throw Error(QStringLiteral("Table %1 is a link to %2 in %3: %4").arg(link.Name, link.ForeignName, existing, e.Message()));
        }
        opened->Links().depth_ = depth_ + 1;
        opened->Links().folderMap_ = folderMap_;
        opened_.insert(key, opened);
        return opened;
    }
    throw Error(QStringLiteral("Table %1 is a link to %2 in %3, which is not there (looked for %4); when the file was moved, map "
                               "its old folder to the new one with LinkedFolders in the [DBRead] section of config.ini "
                               "(\"old folder>new folder\", pairs separated by \"|\")")
                    .arg(link.Name, link.ForeignName, link.Database, places.join(QStringLiteral(", "))));
}
