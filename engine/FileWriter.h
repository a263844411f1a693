#pragma once

#include "engine/DataWriter.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

//! A writer whose destination is a file: its name (with date placeholders) and encoding.
class TFileWriter : public TDataWriter {
public:
    //! Keeps the name as given and the name with "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and
    //! "#ss#" replaced by the current date and time.
    void SetFileName(const QString &name);
    void SetEncoding(const QString &name) { Encoding = name; }
    QStringList GetFieldNames() const override { return FieldNames; }
    QString GetDestText() const override { return QStringLiteral("To File: ") + FileName; }

    //! The file name with its date placeholders expanded (a name without "#" stays as it is).
    static QString ExpandDatePlaceholders(const QString &name);

    QString ItemName;
    QString Encoding;
    QString RawFileName;
    QString FileName;
    QStringList FieldNames;
    QStringList SourceFieldNames;
};

//! A file writer that writes text lines in its encoding, keeping the previous file as ".bak".
class TFlatFileWriter : public TFileWriter {
public:
    ~TFlatFileWriter() override;

    //! Creates the folders, moves an existing file to ".bak", creates the file and writes the
    //! byte order mark of the encoding.
    void Open();
    //! Fails when the bytes cannot be handed to the file.
    void WriteText(const QString &text);
    //! Writes what is buffered through to the file; fails when the file system refuses it (a
    //! full disk shows here, not at WriteText).
    void FlushFile();
    //! Closes the file; fails when what was buffered cannot be written.
    void AfterWork() override;
    //! The bytes in the file so far.
    qint64 WrittenSize() const { return stream_ ? stream_->size() : 0; }
    //! Cuts the file back to size bytes, so that a line the disk took only in part is gone.
    void CutBackTo(qint64 size);

    //! The bytes of text in the named encoding ("ANSI", "UTF-8", "UTF-8 + BOM", "Unicode", …).
    static QByteArray EncodeText(const QString &encoding, const QString &text);
    //! The byte order mark written at the start of a file in the named encoding.
    static QByteArray ByteOrderMark(const QString &encoding);

    QString LineText;
    //! Each WriteText goes to the file at once: a refused write is seen on its own line and
    //! nothing is left in a buffer to be written later.
    bool Unbuffered = false;

protected:
    std::unique_ptr<QFile> stream_;
};
