#include "platform/data/odbc/OdbcCursor.h"

#include "platform/Error.h"
#include "platform/data/odbc/OdbcApi.h"

#include <cstring>

namespace {

// Text and binary columns up to this size are bound; longer or unsized ones are read in pieces.
constexpr SQLULEN kLongColumn = 8000;

enum class TFetchAs : std::uint8_t { Int64, Double, Single, Bit, Decimal, Timestamp, Date, Time, Text, Binary };

QString NormalizeDecimal(QString text)
{
    // Some drivers write ".5" and "-.5".
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, QLatin1Char('0'));
    return text;
}

} // namespace

struct TOdbcCursor::Column {
    QString Name;
    SQLSMALLINT SqlType = 0;
    SQLULEN Size = 0;
    SQLSMALLINT Digits = 0;
    TFieldType Type = TFieldType::ftUnknown;
    TFetchAs As = TFetchAs::Text;
    SQLSMALLINT CType = SQL_C_WCHAR;
    bool Long = false;
    SQLLEN Width = 0;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
};

TOdbcCursor::TOdbcCursor(SQLHSTMT statement, int fetchRows, std::function<qint64()> counter)
    : statement_(statement), fetchRows_(std::max(fetchRows, 1)), counter_(std::move(counter))
{
}

TOdbcCursor::~TOdbcCursor()
{
    SQLFreeStmt(statement_, SQL_CLOSE);
    SQLFreeStmt(statement_, SQL_UNBIND);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
}

void TOdbcCursor::DescribeFields(TFields &fields)
{
    SQLSMALLINT count = 0;
    OdbcCheck(SQLNumResultCols(statement_, &count), SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot describe the result"));
    columns_.resize(size_t(count));
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Column &c = columns_[size_t(i)];
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT nullable = 0;
        OdbcCheck(SQLDescribeColW(statement_, SQLUSMALLINT(i + 1), name, 512, &nameLength, &c.SqlType, &c.Size, &c.Digits, &nullable),
                  SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot describe the result"));
        c.Name = FromOdbcText(name);
        switch (c.SqlType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
            c.Type = TFieldType::ftSmallint;
            c.As = TFetchAs::Int64;
            break;
        case SQL_INTEGER:
            c.Type = TFieldType::ftInteger;
            c.As = TFetchAs::Int64;
            break;
        case SQL_BIGINT:
            c.Type = TFieldType::ftLargeint;
            c.As = TFetchAs::Int64;
            break;
        case SQL_BIT:
            c.Type = TFieldType::ftBoolean;
            c.As = TFetchAs::Bit;
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            // Whole numbers of up to 18 digits come as integers, the others as exact text.
            if (c.Digits == 0 && c.Size > 0 && c.Size <= 9) {
                c.Type = TFieldType::ftInteger;
                c.As = TFetchAs::Int64;
            } else if (c.Digits == 0 && c.Size > 0 && c.Size <= 18) {
                c.Type = TFieldType::ftLargeint;
                c.As = TFetchAs::Int64;
            } else {
                c.Type = TFieldType::ftFMTBcd;
                c.As = TFetchAs::Decimal;
            }
            break;
        case SQL_REAL:
            c.Type = TFieldType::ftFloat;
            c.As = TFetchAs::Single;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            c.Type = TFieldType::ftFloat;
            c.As = TFetchAs::Double;
            break;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            c.Type = TFieldType::ftDate;
            c.As = TFetchAs::Date;
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            c.Type = TFieldType::ftTime;
            c.As = TFetchAs::Time;
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            c.Type = c.Digits > 0 ? TFieldType::ftTimeStamp : TFieldType::ftDateTime;
            c.As = TFetchAs::Timestamp;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            c.Long = c.SqlType == SQL_LONGVARBINARY || c.Size == 0 || c.Size > kLongColumn;
            c.Type = c.Long ? TFieldType::ftBlob : (c.SqlType == SQL_BINARY ? TFieldType::ftBytes : TFieldType::ftVarBytes);
            c.As = TFetchAs::Binary;
            break;
        case SQL_GUID:
            c.Type = TFieldType::ftGuid;
            c.As = TFetchAs::Text;
            break;
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
            c.Long = c.SqlType == SQL_LONGVARCHAR || c.Size == 0 || c.Size > kLongColumn;
            c.Type = c.Long ? TFieldType::ftMemo : (c.SqlType == SQL_CHAR ? TFieldType::ftFixedChar : TFieldType::ftString);
            c.As = TFetchAs::Text;
            break;
        default: // SQL_WCHAR, SQL_WVARCHAR, SQL_WLONGVARCHAR and types the layer does not know
            c.Long = c.SqlType == SQL_WLONGVARCHAR || c.Size == 0 || c.Size > kLongColumn;
            c.Type = c.Long ? TFieldType::ftWideMemo : (c.SqlType == SQL_WCHAR ? TFieldType::ftFixedWideChar : TFieldType::ftWideString);
            c.As = TFetchAs::Text;
            break;
        }
        fields.Add(std::make_unique<TField>(c.Name, c.Type, int(std::min<SQLULEN>(c.Size, 0x7fffffff)),
                                            c.As == TFetchAs::Decimal ? int(c.Size) : 0, c.As == TFetchAs::Decimal ? c.Digits : 0,
                                            nullable == SQL_NO_NULLS));
        if (c.Long)
            block_ = false;
    }
    for (Column &c : columns_) {
        switch (c.As) {
        case TFetchAs::Int64:
            c.CType = SQL_C_SBIGINT;
            c.Width = sizeof(qint64);
            break;
        case TFetchAs::Double:
            c.CType = SQL_C_DOUBLE;
            c.Width = sizeof(double);
            break;
        case TFetchAs::Single:
            c.CType = SQL_C_FLOAT;
            c.Width = sizeof(float);
            break;
        case TFetchAs::Bit:
            c.CType = SQL_C_BIT;
            c.Width = 1;
            break;
        case TFetchAs::Decimal:
            c.CType = SQL_C_CHAR;
            c.Width = 80;
            break;
        case TFetchAs::Timestamp:
            c.CType = SQL_C_TYPE_TIMESTAMP;
            c.Width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case TFetchAs::Date:
            c.CType = SQL_C_TYPE_DATE;
            c.Width = sizeof(SQL_DATE_STRUCT);
            break;
        case TFetchAs::Time:
            c.CType = SQL_C_TYPE_TIME;
            c.Width = sizeof(SQL_TIME_STRUCT);
            break;
        case TFetchAs::Text:
            c.CType = SQL_C_WCHAR;
            // Characters of a narrow column may take two UTF-16 units each.
            c.Width = c.Long ? 0 : SQLLEN((c.Size * 2 + 1) * sizeof(SQLWCHAR));
            break;
        case TFetchAs::Binary:
            c.CType = SQL_C_BINARY;
            c.Width = c.Long ? 0 : SQLLEN(std::max<SQLULEN>(c.Size, 1));
            break;
        }
    }
    if (!block_) {
        fetchRows_ = 1;
        for (Column &c : columns_)
            if (!c.Long) {
                c.Buffer.assign(size_t(c.Width), 0);
                c.Indicators.assign(1, 0);
            }
        return;
    }
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(fetchRows_)), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0);
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        c.Buffer.assign(size_t(c.Width) * size_t(fetchRows_), 0);
        c.Indicators.assign(size_t(fetchRows_), 0);
        OdbcCheck(SQLBindCol(statement_, SQLUSMALLINT(i + 1), c.CType, c.Buffer.data(), c.Width, c.Indicators.data()),
                  SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot bind result column %1").arg(c.Name));
    }
}

void TOdbcCursor::Decode(TFields &fields, SQLULEN row)
{
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column &c = columns_[i];
        TValue &value = fields[int(i)].MutableValue();
        if (c.Long || !block_) {
            // Row by row: every column with SQLGetData, long ones in pieces.
            QByteArray whole;
            SQLLEN indicator = 0;
            if (c.Long) {
                std::vector<char> piece(256 * 1024);
                bool isNull = false;
                while (true) {
                    const SQLRETURN rc = SQLGetData(statement_, SQLUSMALLINT(i + 1), c.CType, piece.data(), SQLLEN(piece.size()), &indicator);
                    if (rc == SQL_NO_DATA)
                        break;
                    OdbcCheck(rc, SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot read column %1").arg(c.Name));
                    if (indicator == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    // A text piece ends with a terminator that is not part of the value.
                    const SQLLEN room = c.CType == SQL_C_WCHAR ? SQLLEN(piece.size()) - SQLLEN(sizeof(SQLWCHAR)) : SQLLEN(piece.size());
                    const SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
                    whole.append(piece.data(), got);
                    if (rc == SQL_SUCCESS)
                        break;
                }
                if (isNull)
                    value.SetNull();
                else if (c.CType == SQL_C_WCHAR)
                    value.SetText(QString::fromUtf16(reinterpret_cast<const char16_t *>(whole.constData()), whole.size() / 2));
                else
                    value.SetBytes(whole);
                continue;
            }
            const SQLRETURN rc = SQLGetData(statement_, SQLUSMALLINT(i + 1), c.CType, c.Buffer.data(), c.Width, &c.Indicators[0]);
            OdbcCheck(rc, SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot read column %1").arg(c.Name));
            row = 0;
        }
        const SQLLEN indicator = c.Indicators[size_t(row)];
        if (indicator == SQL_NULL_DATA) {
            value.SetNull();
            continue;
        }
        const char *element = c.Buffer.data() + size_t(c.Width) * size_t(row);
        switch (c.As) {
        case TFetchAs::Int64: {
            qint64 n = 0;
            std::memcpy(&n, element, sizeof n);
            value.SetInteger(n);
            break;
        }
        case TFetchAs::Double: {
            double d = 0;
            std::memcpy(&d, element, sizeof d);
            value.SetFloat(d);
            break;
        }
        case TFetchAs::Single: {
            float f = 0;
            std::memcpy(&f, element, sizeof f);
            value.SetSingle(f);
            break;
        }
        case TFetchAs::Bit:
            value.SetBoolean(element[0] != 0);
            break;
        case TFetchAs::Decimal:
            value.SetDecimal(NormalizeDecimal(QString::fromLatin1(element, std::min<SQLLEN>(indicator, c.Width - 1))));
            break;
        case TFetchAs::Timestamp: {
            SQL_TIMESTAMP_STRUCT ts;
            std::memcpy(&ts, element, sizeof ts);
            value.SetDateTime({ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction});
            break;
        }
        case TFetchAs::Date: {
            SQL_DATE_STRUCT d;
            std::memcpy(&d, element, sizeof d);
            value.SetDateTime({d.year, d.month, d.day, 0, 0, 0, 0});
            break;
        }
        case TFetchAs::Time: {
            SQL_TIME_STRUCT t;
            std::memcpy(&t, element, sizeof t);
            value.SetDateTime({1899, 12, 30, t.hour, t.minute, t.second, 0});
            break;
        }
        case TFetchAs::Text: {
            // The buffer is sized from the column's declared size; a longer value means the driver
            // described the column wrongly, and a cut value must not pass for the whole one.
            if (indicator == SQL_NO_TOTAL || indicator > c.Width - SQLLEN(sizeof(SQLWCHAR)))
                throw Error(QStringLiteral("A value of column %1 is longer than the column's declared size").arg(c.Name));
            const SQLLEN bytes = indicator;
            value.SetText(QString::fromUtf16(reinterpret_cast<const char16_t *>(element), bytes / 2));
            break;
        }
        case TFetchAs::Binary:
            if (indicator == SQL_NO_TOTAL || indicator > c.Width)
                throw Error(QStringLiteral("A value of column %1 is longer than the column's declared size").arg(c.Name));
            value.SetBytes(QByteArray(element, indicator));
            break;
        }
    }
}

bool TOdbcCursor::Fetch(TFields &fields)
{
    if (position_ + 1 < fetched_ && block_) {
        ++position_;
        Decode(fields, position_);
        return true;
    }
    fetched_ = 0;
    position_ = 0;
    const SQLRETURN rc = SQLFetch(statement_);
    if (rc == SQL_NO_DATA)
        return false;
    OdbcCheck(rc, SQL_HANDLE_STMT, statement_, QStringLiteral("Cannot fetch rows"));
    if (!block_)
        fetched_ = 1;
    if (fetched_ == 0)
        return false;
    Decode(fields, 0);
    return true;
}

qint64 TOdbcCursor::RecordCount()
{
    if (count_ == -2)
        count_ = counter_ ? counter_() : -1;
    return count_;
}
