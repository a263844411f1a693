#include "engine/ConvertItem.h"

#include "engine/BadFileCreator.h"
#include "engine/FilterDataReader.h"
#include "platform/Error.h"
#include "platform/Log.h"

namespace {

void Step(const QString &name)
{
    TLog::GetLogger().Debug(QLatin1Char('"') + name + QLatin1Char('"'));
}

} // namespace

TConvertItem::TConvertItem() : BadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

void TConvertItem::Prepare()
{
    if (!SourceOptions || !DestOptions)
        throw Error(QStringLiteral("ConvertItem.Prepare: the item has no source or destination options."));
    Step(QStringLiteral("SourceOptions.PrepareConvert"));
    SourceOptions->PrepareConvert();
    Step(QStringLiteral("SourceOptions.DataReader"));
    rowWindow_.reset();
    DataReader = SourceOptions->DataReader();
    if (OpensDestination()) {
        Step(QStringLiteral("DestOptions.PrepareConvert"));
        DestOptions->PrepareConvert();
        Step(QStringLiteral("DestOptions.DataWriter"));
        DataWriter = DestOptions->DataWriter();
    }
    if (!DataReader || !DataWriter)
        throw Error(QStringLiteral("ConvertItem.Prepare: no data reader or data writer."));

    Step(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    if (LoadRowsType.compare(QLatin1String("part"), Qt::CaseInsensitive) == 0) {
        const int count = DataReader->RecordCount();
        if (count > 0 && count <= SkipRows)
            throw Error(QStringLiteral("Error: Skip rows (%1) >= Total rows (%2)").arg(SkipRows).arg(count));
        rowWindow_ = std::make_unique<TPartRowDataReader>(DataReader, SkipRows + 1, LoadRows);
        DataReader = rowWindow_.get();
    }

    if (DataWriter->NeedsSourceStructure()) {
        Step(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
        if (const TTableStruct *description = SourceOptions->GetTableStruct())
            DataWriter->InitBySourceTableStruct(*description);
    }
    // Every "auto detect" column is decided before the first row, whatever the number of items:
    // an undecided one would leave its date text to the database's session format.
    if (DataWriter->NeedsSourceSample()) {
        Step(QStringLiteral("FDataWriter.ReadSourceSample"));
        DataWriter->ReadSourceSample(SourceOptions->GetSampleRows());
    }

    TLogger &log = TLog::GetLogger();
    log.Debug(SourceOptions->GetDescription());
    log.Debug(DestOptions->GetDescription());
    log.Debug(DataReader->GetDescription());
    log.Debug(QStringLiteral("DataWriter class ") + DataWriter->ClassName() + QStringLiteral("\r\n Desc: ") + DataWriter->GetDestText());
}

void TConvertItem::DoAfterDataReaderOpen()
{
    BadFileCreator->Setup(DataReader);
    const int writeCount = static_cast<int>(DataWriter->GetFieldNames().size());
    const int readCount = DataReader->FieldCount();
    if (writeCount < readCount)
        throw Error(QStringLiteral("ReadColumnCount: %1 > WriteColumnCount: %2, SourceOptions.SelectedColumnCount: %3, SourceOptions.OriginColumnCount: %4. ")
                        .arg(readCount)
                        .arg(writeCount)
                        .arg(SourceOptions->SelectedColumnCount())
                        .arg(SourceOptions->OriginColumnCount()));
}
