#include "platform/IniFile.h"

#include "platform/Error.h"
#include "platform/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSaveFile>

namespace {

bool IsSectionHeader(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// The key of a "key=value" line; empty for comments and lines without "=".
QString KeyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return {};
    const QString key = line.left(eq).trimmed();
    if (key.startsWith(QLatin1Char(';')))
        return {};
    return key;
}

QString ValueOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

} // namespace

namespace {

//! UTF-16 (little or big endian) by its byte-order mark, as Windows editors may save a file;
//! UTF-8 otherwise.
QStringConverter::Encoding EncodingOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return QStringConverter::Utf8;
}

//! The text of a file's bytes without a byte-order mark.
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder decoder(EncodingOf(bytes));
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

//! The encoding of the file as it is on disk (UTF-8 for a new one).
QStringConverter::Encoding EncodingOnDisk(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? EncodingOf(file.read(2)) : QStringConverter::Utf8;
}

} // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName))
{
    Reload();
}

void TIniFile::Reload()
{
    lines_.clear();
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = DecodeText(file.readAll());
    if (text.contains(QLatin1String("\r\n")))
        eol_ = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

qsizetype TIniFile::FindSection(const QString &section) const
{
    QString name;
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (IsSectionHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TIniFile::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < lines_.size() && !IsSectionHeader(lines_[i]))
        ++i;
    return i;
}

qsizetype TIniFile::FindKey(const QString &section, const QString &key) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return -1;
    const qsizetype end = SectionEnd(header);
    const QString wanted = key.trimmed();
    for (qsizetype i = header + 1; i < end; ++i)
        if (KeyOf(lines_[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype i = FindKey(section, key);
    return i < 0 ? defaultValue : ValueOf(lines_[i]);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key);
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return TextToBool(ReadString(section, key), defaultValue);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    QString flat = value;
    // A line break would end the value and start a stray line.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString line = key.trimmed() + QLatin1Char('=') + flat;
    const qsizetype existing = FindKey(section, key);
    if (existing >= 0) {
        lines_[existing] = line;
    } else {
        qsizetype header = FindSection(section);
        if (header < 0) {
            if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
                lines_.append(QString());
            lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines_.append(line);
        } else {
            qsizetype end = SectionEnd(header);
            // Keep blank lines that separate sections after the new key.
            while (end > header + 1 && lines_[end - 1].trimmed().isEmpty())
                --end;
            lines_.insert(end, line);
        }
    }
    Save();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindKey(section, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString key = KeyOf(lines_[i]);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    QString name;
    for (const QString &line : lines_)
        if (IsSectionHeader(line, &name))
            names.append(name);
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return values;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString key = KeyOf(lines_[i]);
        if (!key.isEmpty())
            values.append(key + QLatin1Char('=') + ValueOf(lines_[i]));
    }
    return values;
}

void TIniFile::EraseSection(const QString &section)
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return;
    lines_.remove(header, SectionEnd(header) - header);
    Save();
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    const qsizetype i = FindKey(section, key);
    if (i < 0)
        return;
    lines_.removeAt(i);
    Save();
}

void TIniFile::Save() const
{
    const QFileInfo info(fileName_);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(fileName_);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName_, file.errorString()));
    if (ownerOnly_)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = lines_.join(eol_);
    if (!lines_.isEmpty())
        text += eol_;
    const QStringConverter::Encoding encoding = EncodingOnDisk(fileName_);
    if (encoding == QStringConverter::Utf8) {
        file.write(text.toUtf8());
    } else {
        // A file made as UTF-16 stays UTF-16, with its byte-order mark.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        file.write(encoder.encode(text));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName_, file.errorString()));
}
