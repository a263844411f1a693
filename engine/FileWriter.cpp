#include "engine/FileWriter.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

QString TFileWriter::ExpandDatePlaceholders(const QString &name)
{
    if (!name.contains(QLatin1Char('#')))
        return name;
    const QDateTime now = QDateTime::currentDateTime();
    QString result = name;
    result.replace(QLatin1String("#yyyy#"), now.toString(QStringLiteral("yyyy")), Qt::CaseInsensitive);
    result.replace(QLatin1String("#mm#"), now.toString(QStringLiteral("MM")), Qt::CaseInsensitive);
    result.replace(QLatin1String("#dd#"), now.toString(QStringLiteral("dd")), Qt::CaseInsensitive);
    result.replace(QLatin1String("#hh#"), now.toString(QStringLiteral("hh")), Qt::CaseInsensitive);
    result.replace(QLatin1String("#mi#"), now.toString(QStringLiteral("mm")), Qt::CaseInsensitive);
    result.replace(QLatin1String("#ss#"), now.toString(QStringLiteral("ss")), Qt::CaseInsensitive);
    return result;
}

void TFileWriter::SetFileName(const QString &name)
{
    RawFileName = name;
    FileName = ExpandDatePlaceholders(name);
}

TFlatFileWriter::~TFlatFileWriter() = default;

QByteArray TFlatFileWriter::ByteOrderMark(const QString &encoding)
{
    if (encoding == QLatin1String("UTF-8 + BOM"))
        return QByteArray("\xEF\xBB\xBF", 3);
    if (encoding == QLatin1String("Unicode"))
        return QByteArray("\xFF\xFE", 2);
    if (encoding == QLatin1String("Unicode Big Endian"))
        return QByteArray("\xFE\xFF", 2);
    return {};
}

QByteArray TFlatFileWriter::EncodeText(const QString &encoding, const QString &text)
{
    if (encoding == QLatin1String("ANSI")) {
        QStringEncoder encoder(QStringEncoder::System);
        return encoder.encode(text);
    }
    if (encoding.contains(QLatin1String("UTF-8")))
        return text.toUtf8();
    QStringEncoder encoder(encoding == QLatin1String("Unicode Big Endian") ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

void TFlatFileWriter::Open()
{
    const QFileInfo info(FileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("Cannot create \"%1\"").arg(info.absolutePath()));
    if (info.exists()) {
        const QString backup = FileName + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::rename(FileName, backup);
    }
    stream_ = std::make_unique<QFile>(FileName);
    QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::Truncate;
    if (Unbuffered)
        mode |= QIODevice::Unbuffered;
    if (!stream_->open(mode)) {
        const QString reason = stream_->errorString();
        stream_.reset();
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, reason));
    }
    const QByteArray bom = ByteOrderMark(Encoding);
    if (!bom.isEmpty() && stream_->write(bom) != bom.size())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, stream_->errorString()));
}

void TFlatFileWriter::WriteText(const QString &text)
{
    if (!stream_)
        throw Error(QStringLiteral("File \"%1\" is not open.").arg(FileName));
    const QByteArray bytes = EncodeText(Encoding, text);
    if (stream_->write(bytes) != bytes.size())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, stream_->errorString()));
}

void TFlatFileWriter::FlushFile()
{
    if (stream_ && !stream_->flush())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, stream_->errorString()));
}

void TFlatFileWriter::CutBackTo(qint64 size)
{
    if (stream_ && stream_->size() > size) {
        stream_->resize(size);
        stream_->seek(size);
    }
}

void TFlatFileWriter::AfterWork()
{
    if (!stream_)
        return;
    const bool written = stream_->flush();
    const QString reason = stream_->errorString();
    stream_->close();
    stream_.reset();
    if (!written)
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, reason));
}
