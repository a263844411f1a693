#include "engine/BadFileCreator.h"

#include "engine/DataReader.h"
#include "engine/TxtWriter.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TBadFileCreator::TBadFileCreator() : Writer(std::make_unique<TTxtWriter>())
{
    Writer->SetEncoding(QStringLiteral("UTF-8 + BOM"));
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::Setup(TDataReader *reader)
{
    Finish();
    Writer = std::make_unique<TTxtWriter>();
    Writer->SetEncoding(QStringLiteral("UTF-8 + BOM"));
    Reader = reader;
    Path = reader->GetBadFileName();
    created_ = false;
    Writer->SetDelimiter(QStringLiteral(","));
    Writer->SetQuote(QLatin1Char('"'));
    Writer->SetWriteHeader(reader->GetHasHeader());
    // A value goes in whole: quoted CSV keeps its line breaks.
    Writer->ReplaceLineBreaks = false;
    Writer->Unbuffered = true;
    Failed = false;
    FailReason.clear();
    ColumnCount = reader->FieldCount();
    QStringList names;
    for (int i = 0; i < ColumnCount; ++i)
        names.append(reader->GetFieldName(i));
    Writer->FieldNames = names;
    Writer->SourceFieldNames = names;
}

void TBadFileCreator::Open()
{
    HasRows = false;
    const QFileInfo info(Path);
    if (!QDir().mkpath(info.absolutePath()))
        Path = UserFilesFolder() + info.fileName();
    Writer->SetFileName(Path);
    try {
        Writer->BeforeWork();
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("Create bad file error: ") + ErrorMessage(e));
        Failed = true;
        FailReason = QStringLiteral("Cannot create the bad-row file \"%1\": %2").arg(Path, ErrorMessage(e));
        throw Error(FailReason);
    }
    FileOpen = true;
    created_ = true;
}

void TBadFileCreator::WriteRow()
{
    QStringList values;
    values.reserve(ColumnCount);
    for (int i = 0; i < ColumnCount; ++i)
        values.append(Reader->GetValue(i));
    WriteValues(values);
}

void TBadFileCreator::WriteValues(const QStringList &values)
{
    // After the first refused write no later row goes in: the file keeps the rows in order up
    // to the first one that is missing.
    if (Failed)
        throw Error(FailReason);
    if (!FileOpen)
        Open();
    const qint64 before = Writer->WrittenSize();
    try {
        Writer->BeginRow();
        for (int i = 0; i < int(values.size()); ++i)
            Writer->SetValue(i, values[i]);
        // Failed rows are few; each goes to the disk at once (unbuffered), so a full disk shows
        // on the row that did not fit.
        Writer->Write();
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("Write bad file error: ") + ErrorMessage(e));
        // A line the disk took only in part would read as a row with cut values.
        Writer->CutBackTo(before);
        Failed = true;
        FailReason = QStringLiteral("Cannot write the bad-row file \"%1\": %2").arg(Path, ErrorMessage(e));
        throw Error(FailReason);
    }
    HasRows = true;
}

void TBadFileCreator::Close()
{
    if (!FileOpen)
        return;
    FileOpen = false;
    if (Failed) {
        // Already reported with the rows it could not keep.
        try {
            Writer->AfterWork();
        } catch (const std::exception &) {
        }
        return;
    }
    try {
        Writer->AfterWork();
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("Close bad file error: ") + ErrorMessage(e));
        throw Error(QStringLiteral("Cannot write the bad-row file \"%1\", so failed rows could not be kept: %2").arg(Path, ErrorMessage(e)));
    }
}

void TBadFileCreator::Finish()
{
    if (FileOpen) {
        FileOpen = false;
        try {
            Writer->AfterWork();
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(QStringLiteral("Close bad file error: ") + ErrorMessage(e));
        }
    }
    // A file of the same name that this run did not make is someone else's.
    if (created_ && !HasRows && !Path.isEmpty())
        QFile::remove(Path);
    created_ = false;
}
