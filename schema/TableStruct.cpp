#include "schema/TableStruct.h"

#include "db/DBDictionary.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Query.h"

#include <QLocale>

namespace {

const QString kAutoDetect = QStringLiteral("auto detect");

bool IsBlankSample(const QString &text)
{
    return text.isEmpty() || text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

bool IsNumberText(const QString &text)
{
    bool ok = false;
    QLocale::system().toDouble(text, &ok);
    if (!ok)
        QLocale::c().toDouble(text, &ok);
    return ok;
}

bool IsIntegerText(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

//! Every usable sample value of the column passes the test; a column without one does not.
template <class Test>
bool AllValues(const TSampleRows &rows, int column, Test test)
{
    bool any = false;
    for (const QStringList &row : rows) {
        if (column >= row.size() || IsBlankSample(row[column]))
            continue;
        if (!test(row[column]))
            return false;
        any = true;
    }
    return any;
}

} // namespace

TTableStruct::TTableStruct() : dateParser_(TDateFormatParser::CreateForKind(QString())) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear()
{
    Schema.clear();
    TableName.clear();
    UpdateKey.clear();
    LoadType = QStringLiteral("Replace");
    FieldFormats.Clear();
    FieldNullIfs.Clear();
    NumericTextFields.clear();
    SourceFieldNames.clear();
    FieldDBTypes.Clear();
    FieldTypes.clear();
    SelectedFields.clear();
}

void TTableStruct::SetDBType(const QString &kind)
{
    if (kind == DBType)
        return;
    dateParser_ = TDateFormatParser::CreateForKind(kind.isEmpty() ? QString() : NormalizeDBKind(kind));
    DBType = kind;
}

TNameValueList TTableStruct::GetFieldTypeNames() const
{
    TNameValueList names;
    for (const QString &field : SelectedFields)
        names.SetValue(field, FieldTypeName(FieldType(field)));
    return names;
}

TFieldType TTableStruct::FieldType(const QString &name) const
{
    auto it = FieldTypes.constFind(name);
    if (it == FieldTypes.cend())
        throw Error(QStringLiteral("Item not found: ") + name);
    return *it;
}

bool TTableStruct::IsDateTimeField(const QString &name) const
{
    return IsDateTimeFieldType(FieldType(name));
}

bool TTableStruct::HasAutoDetectFormats() const
{
    for (int i = 0; i < FieldFormats.Count(); ++i)
        if (FieldFormats.ValueAt(i).compare(kAutoDetect, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TTableStruct::CheckColumn(const TSampleRows &rows, const QString &operation, const QString &field, int index, bool withHeadLine)
{
    const int count = int(rows.front().size());
    if (index <= count - 1)
        return;
    QString message = QStringLiteral(" TTableStruct.") + operation + QStringLiteral(", FieldName: ") + field + QStringLiteral(" FieldIndex: ")
        + QString::number(index) + QStringLiteral(" > ") + QStringLiteral(" Source Column Count: ") + QString::number(count) + QStringLiteral(" - 1");
    if (withHeadLine)
        message = QStringLiteral("Column Count should not > ") + QString::number(count) + QStringLiteral("\r\n") + message;
    else
        message = message.mid(1);
    throw Error(message);
}

void TTableStruct::ReadSourceSample(const TSampleRows &rows)
{
    if (FieldFormats.IsEmpty() || rows.isEmpty())
        return;
    for (int i = 0; i < FieldFormats.Count(); ++i) {
        if (FieldFormats.ValueAt(i).compare(kAutoDetect, Qt::CaseInsensitive) != 0)
            continue;
        const QString field = FieldFormats.Name(i);
        const int index = int(SelectedFields.indexOf(field));
        CheckColumn(rows, QStringLiteral("ReadSourceSample"), field, index, false);
        FieldFormats.SetValue(field, dateParser_->DetectFromSamples(rows, index));
    }
}

QString TTableStruct::DetectDateFormat(const TSampleRows &rows, int column)
{
    const QString format = dateParser_->DetectLastSample(rows, column);
    if (format.compare(QLatin1String("CANNOT DETECT"), Qt::CaseInsensitive) == 0 || format.contains(QLatin1String("EXCEL"))
        || format == QLatin1String("yyyymm") || format == QLatin1String("yymmdd"))
        return {};
    return dateParser_->DisplayForm(format);
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows &rows)
{
    if (rows.isEmpty())
        return;
    FieldFormats.Clear();
    NumericTextFields.clear();
    for (int index = 0; index < SelectedFields.size(); ++index) {
        const QString &field = SelectedFields[index];
        CheckColumn(rows, QStringLiteral("ReadSourceSampleForToFile"), field, index, true);
        const QString format = DetectDateFormat(rows, index);
        if (!format.isEmpty())
            FieldFormats.SetValue(field, format);
        else if (AllValues(rows, index, IsNumberText))
            NumericTextFields << field;
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows &rows)
{
    FieldTypes.clear();
    for (const QString &field : SelectedFields)
        FieldTypes.insert(field, TFieldType::ftString);
    if (rows.isEmpty())
        return;
    for (int index = 0; index < SelectedFields.size(); ++index) {
        const QString &field = SelectedFields[index];
        CheckColumn(rows, QStringLiteral("ReadSourceSampleForFieldTypes"), field, index, true);
        bool longText = false;
        for (const QStringList &row : rows)
            longText = longText || (index < row.size() && row[index].size() >= 256);
        TFieldType type = TFieldType::ftString;
        if (longText) {
            type = TFieldType::ftMemo;
        } else if (const QString format = DetectDateFormat(rows, index); !format.isEmpty()) {
            type = format.contains(QLatin1String("ff")) ? TFieldType::ftTimeStamp : TFieldType::ftDateTime;
        } else if (AllValues(rows, index, IsIntegerText)) {
            type = TFieldType::ftInteger;
        } else if (AllValues(rows, index, IsNumberText)) {
            type = TFieldType::ftFloat;
        }
        FieldTypes.insert(field, type);
    }
}

void TDBTableStruct::SetFactory(TDBObjectFactory *factory)
{
    factory_ = factory;
    dictionary_ = factory ? &factory->GetDictionary() : nullptr;
    SetDBType(factory ? factory->GetDBType() : QString());
}

void TDBTableStruct::SetDictionary(TDBDictionary *dictionary)
{
    dictionary_ = dictionary;
    SetDBType(dictionary ? NormalizeDBKind(dictionary->GetProviderName()) : QString());
}

void TDBTableStruct::FillStruct()
{
    if (!dictionary_)
        throw Error(QStringLiteral("TDBTableStruct.FillStruct: no database is set"));
    TLogger &log = TLog::GetLogger();
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType);
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + Schema + QLatin1Char('.') + TableName);
    FieldDBTypes = dictionary_->GetDBFieldTypes(Schema, TableName);
    const TResultColumns columns = dictionary_->GetResultColumns(Schema, TableName);
    SourceFieldNames = columns.Names;
    SelectedFields = columns.Names;
    FieldTypes.clear();
    for (qsizetype i = 0; i < columns.Names.size(); ++i)
        FieldTypes.insert(columns.Names[i], columns.Types[i]);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const QString &sql)
{
    SourceFieldNames.clear();
    SelectedFields.clear();
    FieldTypes.clear();
    if (!dictionary_)
        throw Error(QStringLiteral("TDBTableStruct.FetchFieldNamesAndTypes: no database is set"));
    TQuery query(dictionary_->GetConnection());
    query.UniDirectional = true;
    query.FetchRows = 1;
    query.SetSQL(sql);
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TField &field = query.Fields()[i];
        SourceFieldNames << field.FieldName();
        SelectedFields << field.FieldName();
        FieldTypes.insert(field.FieldName(), field.DataType());
    }
}
