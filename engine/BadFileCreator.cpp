#include "engine/BadFileCreator.h"

#include "engine/DataReader.h"
#include "engine/TxtWriter.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TBadFileCreator::TBadFileCreator()
{
    NewWriter();
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::NewWriter()
{
    auto writer = std::make_unique<TTxtWriter>();
    writer->SetEncoding(QStringLiteral("UTF-8 + BOM"));
    if (Writer) {
        writer->FieldNames = Writer->FieldNames;
        writer->SourceFieldNames = Writer->SourceFieldNames;
        writer->WriteHeader = Writer->WriteHeader;
    }
    Writer = std::move(writer);
}

void TBadFileCreator::Setup(TDataReader *reader)
{
    Writer.reset();
    NewWriter();
    Reader = reader;
    Path = reader->GetBadFileName();
    Writer->SetDelimiter(QStringLiteral(","));
    Writer->SetQuote(QLatin1Char('"'));
    Writer->SetWriteHeader(reader->GetHasHeader());
    ColumnCount = reader->FieldCount();
    QStringList names;
    for (int i = 0; i < ColumnCount; ++i)
        names.append(reader->GetFieldName(i));
    Writer->FieldNames = names;
    Writer->SourceFieldNames = names;
}

void TBadFileCreator::WriteRow()
{
    TLogger &log = TLog::GetLogger();
    if (!FileOpen) {
        HasRows = false;
        try {
            const QFileInfo info(Path);
            if (!QDir().mkpath(info.absolutePath()))
                Path = DocumentsSubFolder(QStringLiteral("Ferrymark")) + info.fileName();
            Writer->SetFileName(Path);
            Writer->BeforeWork();
            FileOpen = true;
        } catch (const std::exception &e) {
            log.Debug(QStringLiteral("Create bad file error: ") + ErrorMessage(e));
            return;
        }
    }
    try {
        Writer->BeginRow();
        for (int i = 0; i < ColumnCount; ++i)
            Writer->SetValue(i, Reader->GetValue(i));
        Writer->Write();
        HasRows = true;
    } catch (const std::exception &e) {
        log.Debug(QStringLiteral("Write bad file error: ") + ErrorMessage(e));
    }
}

void TBadFileCreator::AppendText(const QString &text)
{
    if (FileOpen) {
        Writer->AfterWork();
        FileOpen = false;
    }
    try {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Error(file.errorString());
        file.write(TFlatFileWriter::EncodeText(QStringLiteral("ANSI"), text + QStringLiteral("\r\n")));
        HasRows = true;
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("Write bad file error: ") + ErrorMessage(e));
    }
    NewWriter();
    // Rows that fail one by one later in the run join this file instead of pushing it aside.
    Writer->AppendToExisting = true;
}

void TBadFileCreator::Finish()
{
    if (FileOpen) {
        try {
            Writer->AfterWork();
        } catch (const std::exception &e) {
            TLog::GetLogger().Debug(QStringLiteral("Close bad file error: ") + ErrorMessage(e));
        }
        FileOpen = false;
    }
    if (!HasRows && !Path.isEmpty())
        QFile::remove(Path);
}
