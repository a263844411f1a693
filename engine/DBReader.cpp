#include "engine/DBReader.h"

#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessFlags.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"

#include <QDir>

#include <cstdlib>

int TDBReadSettings::ReadBufferRows()
{
    return TAppConfig::Instance().ReadBufferRows();
}

QString TDBReader::GetSourceText() const
{
    if (ReaderKind == QLatin1String("Table"))
        return QStringLiteral("From Table: ") + (SchemaName.isEmpty() ? TableName : SchemaName + QLatin1Char('.') + TableName);
    QString sql = SelectSql;
    if (sql.size() > 256)
        sql = sql.left(40) + QStringLiteral("   ......   ") + sql.right(20);
    return QStringLiteral("From Query: ") + sql;
}

QString TDBReader::GetBadFileName() const
{
    return UserFilesFolder() + SafeFileName(TableName.toLower() + QStringLiteral("_bad.csv"));
}

namespace {

//! Writes n as `width` decimal digits (zero-padded) at out and returns the position after them.
char16_t *PutDigits(char16_t *out, unsigned n, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + n % 10);
        n /= 10;
    }
    return out + width;
}

char16_t *PutDate(char16_t *out, const TTimeStamp &s)
{
    if (s.Year < 0)
        *out++ = u'-';
    out = PutDigits(out, unsigned(std::abs(s.Year)), std::abs(s.Year) > 9999 ? 5 : 4);
    *out++ = u'-';
    out = PutDigits(out, unsigned(s.Month), 2);
    *out++ = u'-';
    return PutDigits(out, unsigned(s.Day), 2);
}

char16_t *PutTime(char16_t *out, const TTimeStamp &s)
{
    out = PutDigits(out, unsigned(s.Hour), 2);
    *out++ = u':';
    out = PutDigits(out, unsigned(s.Minute), 2);
    *out++ = u':';
    return PutDigits(out, unsigned(s.Second), 2);
}

//! "." and the fraction: the field's own number of digits when it has one, so that every value
//! of a column has the same layout; otherwise nine digits without trailing zeros (at least one
//! digit), so that half a second and five nanoseconds never read the same.
char16_t *PutFraction(char16_t *out, std::uint32_t nanoseconds, int digits)
{
    *out++ = u'.';
    char16_t *first = out;
    out = PutDigits(out, nanoseconds, 9);
    if (digits >= 1 && digits <= 9)
        return first + digits;
    while (out - first > 1 && out[-1] == u'0')
        --out;
    return out;
}

} // namespace

QString IsoDateTimeText(const TValue &value, TFieldType type, int fractionDigits)
{
    // Built in a fixed buffer: this runs for every date value of a run.
    const TTimeStamp s = value.Kind() == TValueKind::DateTime ? value.RawStamp() : value.AsTimeStamp();
    char16_t buffer[40];
    char16_t *out = buffer;
    switch (type) {
    case TFieldType::ftDate:
        out = PutDate(out, s);
        break;
    case TFieldType::ftTime:
        out = PutTime(out, s);
        break;
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        out = PutDate(out, s);
        *out++ = u' ';
        out = PutTime(out, s);
        out = PutFraction(out, s.Nanosecond, fractionDigits);
        break;
    default:
        out = PutDate(out, s);
        *out++ = u' ';
        out = PutTime(out, s);
        // A source value with a fraction of a second keeps it rather than silently losing it.
        if (s.Nanosecond != 0)
            out = PutFraction(out, s.Nanosecond, 0);
        break;
    }
    return QString(reinterpret_cast<const QChar *>(buffer), out - buffer);
}

TUniDBReader::TUniDBReader() : query_(std::make_unique<TQuery>()), script_(std::make_unique<TScript>())
{
    script_->SetDataSet(query_.get());
    script_->OnError = [](const QString &statement, const QString &message, TErrorAction &) {
        TLog::GetLogger().Debug(QStringLiteral("Script Error: ") + statement + QStringLiteral("\r\n") + message);
        TLog::GetLogger(QStringLiteral("cmdline")).Error(QStringLiteral("Run sql error: ") + statement + QStringLiteral("\r\n") + message);
    };
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(TConnection *connection)
{
    connection_ = connection;
    query_->SetConnection(connection);
    script_->SetConnection(connection);
    helper_ = connection ? TDBObjectFactory::CreateDBHelper(NormalizeDBKind(connection->ProviderName)) : nullptr;
}

void TUniDBReader::NewQuery()
{
    if (query_)
        query_->Close();
    query_ = std::make_unique<TQuery>(connection_);
    // The configured round-trip size carries over to every statement the reader runs.
    query_->FetchRows = fetchRows_;
    script_->SetDataSet(query_.get());
}

void TUniDBReader::AfterOpen()
{
    if (FieldNames.isEmpty())
        FieldNames = query_->Fields().FieldNames();
    const bool iso = TProcessFlags::DateTimeAsIsoText;
    forms_.assign(size_t(query_->FieldCount()), TTextForm::Plain);
    fractionDigits_.assign(size_t(query_->FieldCount()), 0);
    for (int i = 0; i < query_->FieldCount(); ++i) {
        const TFieldType t = query_->Fields()[i].DataType();
        // A time stamp field that says how many fraction digits it keeps writes them all.
        if (t == TFieldType::ftTimeStamp || t == TFieldType::ftTimeStampOffset)
            fractionDigits_[size_t(i)] = query_->Fields()[i].Scale();
        if (IsBytesFieldType(t))
            forms_[size_t(i)] = TTextForm::Hex;
        else if (iso && IsDateTimeFieldType(t))
            forms_[size_t(i)] = t == TFieldType::ftDate            ? TTextForm::Date
                                : t == TFieldType::ftTime          ? TTextForm::Time
                                : t == TFieldType::ftTimeStamp     ? TTextForm::TimeStamp
                                : t == TFieldType::ftTimeStampOffset ? TTextForm::TimeStampOffset
                                                                     : TTextForm::DateTime;
    }
    CalcRecordCount();
}

void TUniDBReader::Open()
{
    TLogger &log = TLog::GetLogger();
    log.Debug(QStringLiteral("TUniDBReader.Open"));
    log.Debug(SelectSql);
    NewQuery();
    script_->SQL = SelectSql;
    script_->Execute();
    AfterOpen();
    RowIndex = 1;
}

void TUniDBReader::OpenFirst(int rows)
{
    if (ReaderKind == QLatin1String("Query")) {
        Open();
        return;
    }
    if (helper_)
        SelectSql = helper_->LimitRows(SelectSql, rows);
    TLog::GetLogger().Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    TLog::GetLogger().Debug(SelectSql);
    NewQuery();
    query_->SetSQL(SelectSql);
    try {
        query_->Open();
    } catch (const std::exception &e) {
        if (ErrorMessage(e).trimmed() == QLatin1String("Invalid expression"))
            query_->Open();
    }
    AfterOpen();
}

void TUniDBReader::CalcRecordCount()
{
    if (!helper_ || helper_->CanUseRecordCount(*connection_, SelectSql)) {
        try {
            TotalRows = query_->RecordCount();
            return;
        } catch (const std::exception &) {
        }
    }
    const QString sql = QStringLiteral("select count(1) from (") + SelectSql + QStringLiteral(") a");
    try {
        TQuery count(connection_);
        count.SetSQL(sql);
        count.Open();
        TotalRows = count.Fields()[0].AsInteger();
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("count query error: ") + sql + QStringLiteral("\r\n") + ErrorMessage(e));
        TotalRows = -1;
    }
}

void TUniDBReader::Close()
{
    FieldNames.clear();
    forms_.clear();
    fractionDigits_.clear();
    if (query_)
        query_->Close();
    TotalRows = 0;
}

void TUniDBReader::GotoIndex(int index)
{
    TLog::GetLogger().Debug(QStringLiteral("TUniDBReader.GotoIndex, param index: ") + QString::number(index) + QStringLiteral(", self index: ") +
                            QString::number(RowIndex) + QStringLiteral(", RecNo: ") + QString::number(query_ ? query_->RecNo() : 0));
    if (index == 1 && RowIndex != 1) {
        if (!query_)
            throw Error(QStringLiteral("Query is nil"));
        if (!query_->Active())
            throw Error(QStringLiteral("Query is not active"));
        if (query_->Eof())
            throw Error(QStringLiteral("Query is end"));
    }
    while (RowIndex < index)
        Next();
}

bool TUniDBReader::HasNext()
{
    return query_ && query_->Active() && !query_->Eof();
}

void TUniDBReader::Next()
{
    query_->Next();
    ++RowIndex;
}

QString TUniDBReader::GetValue(int column)
{
    const TField &field = query_->Fields()[column];
    const TValue &value = field.Value();
    if (value.IsNull())
        return {};
    switch (forms_[size_t(column)]) {
    case TTextForm::Plain:
        return value.AsString();
    case TTextForm::Hex:
        return value.Kind() == TValueKind::Bytes ? BytesToHex(value.RawBytes()) : value.AsString();
    case TTextForm::Date:
        return IsoDateTimeText(value, TFieldType::ftDate);
    case TTextForm::Time:
        return IsoDateTimeText(value, TFieldType::ftTime);
    case TTextForm::DateTime:
        return IsoDateTimeText(value, TFieldType::ftDateTime);
    case TTextForm::TimeStamp:
        return IsoDateTimeText(value, TFieldType::ftTimeStamp, fractionDigits_[size_t(column)]);
    case TTextForm::TimeStampOffset:
        return IsoDateTimeText(value, TFieldType::ftTimeStampOffset, fractionDigits_[size_t(column)]);
    }
    return value.AsString();
}
