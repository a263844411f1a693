#include "platform/data/odbc/OdbcStatement.h"

#include "platform/Error.h"
#include "platform/data/FieldKind.h"
#include "platform/data/odbc/OdbcCursor.h"
#include "platform/data/odbc/OdbcSession.h"

#include <cstring>

namespace {

// Values longer than this go as long data rather than in the bound buffer.
constexpr qsizetype kLongValueBytes = 8000;
constexpr SQLLEN kPutDataChunk = 256 * 1024;
// Drivers hand back the first row's place for every row of an array that sends long data, so
// long values of an array are bound in place while the array's buffers stay within this size;
// larger arrays run row by row (inside one transaction) with long data.
constexpr qsizetype kInlineArrayBytes = 64 * 1024 * 1024;

enum class TBindMode : std::uint8_t { Int64, Double, Decimal, Text, Timestamp, Binary, LongText, LongBinary };

bool AllKinds(const TParam &param, int rows, int offset, std::initializer_list<TValueKind> kinds, bool *anyValue)
{
    bool any = false;
    for (int i = 0; i < rows; ++i) {
        const TValueKind kind = param.Item(offset + i).Kind();
        if (kind == TValueKind::Null)
            continue;
        any = true;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            return false;
    }
    if (anyValue)
        *anyValue = any;
    return true;
}

bool AnyOfKind(const TParam &param, int rows, int offset, TValueKind kind)
{
    for (int i = 0; i < rows; ++i)
        if (param.Item(offset + i).Kind() == kind)
            return true;
    return false;
}

TBindMode ChooseMode(const TParam &param, int rows, int offset, qsizetype longest)
{
    const TFieldType type = param.DataType();
    bool any = false;
    if (IsBinaryLobFieldType(type))
        return TBindMode::LongBinary;
    if (IsTextLobFieldType(type))
        return TBindMode::LongText;
    if (IsBytesFieldType(type) || (AllKinds(param, rows, offset, {TValueKind::Bytes}, &any) && any))
        return longest > kLongValueBytes ? TBindMode::LongBinary : TBindMode::Binary;
    // A whole number beyond 64 bits is held as its decimal text; the column then goes as exact
    // decimal text, since a 64-bit element would wrap it.
    if (IsIntegerFieldType(type))
        return AnyOfKind(param, rows, offset, TValueKind::Decimal) ? TBindMode::Decimal : TBindMode::Int64;
    if (type == TFieldType::ftBoolean)
        return TBindMode::Int64;
    if (type == TFieldType::ftFloat || type == TFieldType::ftSingle)
        return TBindMode::Double;
    if (type == TFieldType::ftCurrency || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd)
        return TBindMode::Decimal;
    if (IsDateTimeFieldType(type))
        return AllKinds(param, rows, offset, {TValueKind::DateTime}, &any) && any ? TBindMode::Timestamp : TBindMode::Text;
    // Strings and parameters of no declared type: by what the values are.
    if (type == TFieldType::ftUnknown) {
        if (AllKinds(param, rows, offset, {TValueKind::Integer, TValueKind::Boolean}, &any) && any)
            return TBindMode::Int64;
        if (AllKinds(param, rows, offset, {TValueKind::Integer, TValueKind::Float, TValueKind::Single}, &any) && any)
            return TBindMode::Double;
        if (AllKinds(param, rows, offset, {TValueKind::Integer, TValueKind::Currency, TValueKind::Decimal}, &any) && any)
            return TBindMode::Decimal;
        if (AllKinds(param, rows, offset, {TValueKind::DateTime}, &any) && any)
            return TBindMode::Timestamp;
    }
    return longest > kLongValueBytes ? TBindMode::LongText : TBindMode::Text;
}

//! Puts the exact decimal text of a value into a bound element of width bytes (room for a
//! terminator included) and returns its length; fails when it does not fit.
SQLLEN PutDecimalText(const TValue &value, char *element, SQLLEN width)
{
    // Text values are written without a copy: this runs for every number of an array.
    const bool isText = value.Kind() == TValueKind::Decimal || value.Kind() == TValueKind::Text || value.Kind() == TValueKind::Guid;
    const QString built = isText                                    ? QString()
                          : value.Kind() == TValueKind::Currency  ? CurrencyToText(value.RawInt())
                          : value.Kind() == TValueKind::Boolean   ? QString(QLatin1Char(value.RawInt() ? '1' : '0'))
                                                                  : value.AsString();
    QStringView text = isText ? QStringView(value.RawText()).trimmed() : QStringView(built);
    if (text.size() >= width)
        throw Error(QStringLiteral("'%1' is too long for a number").arg(text.toString()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        element[i] = c < 256 ? char(c) : '?';
    }
    return SQLLEN(text.size());
}

//! Bytes of a value in the form it is bound (UTF-16 for text), without building its text
//! where the value holds it already.
qsizetype BoundBytes(const TValue &v)
{
    switch (v.Kind()) {
    case TValueKind::Null:
        return 0;
    case TValueKind::Bytes:
        return v.RawBytes().size();
    case TValueKind::Text:
    case TValueKind::Decimal:
    case TValueKind::Guid:
        return v.RawText().size() * 2;
    default:
        return v.AsString().size() * 2;
    }
}

//! True for parameter types bound with a fixed width whatever their values (numbers, dates):
//! the lengths of their values' texts decide nothing.
bool IsFixedWidthType(TFieldType type)
{
    return IsNumberFieldType(type) || type == TFieldType::ftBoolean;
}

} // namespace

//! The buffers of one named parameter for all rows of an execution.
struct TOdbcStatement::Binding {
    const TParam *Param = nullptr;
    TBindMode Mode = TBindMode::Text;
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLSMALLINT SqlType = SQL_WVARCHAR;
    SQLULEN ColumnSize = 1;
    SQLSMALLINT Digits = 0;
    SQLLEN Width = 0;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
    //! Long values by row, as the bytes to send.
    std::vector<QByteArray> LongValues;
    //! A long value bound in place (arrays) rather than sent as long data.
    bool Inline = false;
};

TOdbcStatement::TOdbcStatement(TOdbcSession &session, QString sql) : session_(session), sql_(std::move(sql))
{
    markers_ = ParseParamMarkers(sql_);
}

TOdbcStatement::~TOdbcStatement() = default;

void TOdbcStatement::Prepare()
{
    if (prepared_)
        return;
    handle_ = std::make_unique<TOdbcStatementHandle>(session_.Dbc());
    OdbcCheck(SQLPrepareW(handle_->Get(), OdbcText(markers_.PositionalSql), SQL_NTS), SQL_HANDLE_STMT, handle_->Get(),
              QStringLiteral("Cannot prepare \"%1\"").arg(sql_));
    prepared_ = true;
}

std::vector<qsizetype> TOdbcStatement::MeasureLongest(const TParams &params, int rows, int offset) const
{
    std::vector<qsizetype> longest;
    longest.reserve(size_t(markers_.Names.size()));
    for (const QString &name : markers_.Names) {
        const TParam *param = params.FindParam(name);
        if (!param || param->ValueCount() < offset + rows) {
            longest.push_back(-1);
            continue;
        }
        // Numbers are bound with a fixed width whatever their text; only bytes put into such a
        // parameter could make it long.
        const bool fixed = IsFixedWidthType(param->DataType());
        qsizetype most = 0;
        for (int i = 0; i < rows; ++i) {
            const TValue &v = param->Item(offset + i);
            if (!fixed || v.Kind() == TValueKind::Bytes)
                most = std::max(most, BoundBytes(v));
        }
        longest.push_back(most);
    }
    return longest;
}

void TOdbcStatement::Fill(const TParams &params, int rows, int offset, const std::vector<qsizetype> &longestValues)
{
    bindings_.clear();
    for (qsizetype k = 0; k < markers_.Names.size(); ++k) {
        const QString &name = markers_.Names[k];
        const TParam *param = params.FindParam(name);
        if (!param)
            throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
        if (param->ValueCount() < offset + rows)
            throw Error(QStringLiteral("Parameter '%1' holds %2 values, %3 are needed").arg(name).arg(param->ValueCount()).arg(offset + rows));
        auto b = std::make_unique<Binding>();
        b->Param = param;
        // The longest value decides the width of text and bytes; numbers have a fixed one.
        const qsizetype longest = longestValues[size_t(k)];
        b->Mode = ChooseMode(*param, rows, offset, longest);
        b->Indicators.assign(size_t(rows), SQL_NULL_DATA);
        switch (b->Mode) {
        case TBindMode::Int64:
            b->CType = SQL_C_SBIGINT;
            b->SqlType = SQL_BIGINT;
            b->ColumnSize = 19;
            b->Width = sizeof(qint64);
            break;
        case TBindMode::Double:
            b->CType = SQL_C_DOUBLE;
            b->SqlType = SQL_DOUBLE;
            b->ColumnSize = 15;
            b->Width = sizeof(double);
            break;
        case TBindMode::Decimal:
            b->CType = SQL_C_CHAR;
            b->SqlType = SQL_DECIMAL;
            b->ColumnSize = 38;
            b->Width = 48;
            break;
        case TBindMode::Timestamp:
            b->CType = SQL_C_TYPE_TIMESTAMP;
            b->SqlType = SQL_TYPE_TIMESTAMP;
            b->ColumnSize = 26;
            b->Digits = 6;
            b->Width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case TBindMode::Text:
            b->CType = SQL_C_WCHAR;
            b->SqlType = SQL_WVARCHAR;
            b->ColumnSize = SQLULEN(std::max<qsizetype>(longest / 2, 1));
            b->Width = SQLLEN((b->ColumnSize + 1) * sizeof(SQLWCHAR));
            break;
        case TBindMode::Binary:
            b->CType = SQL_C_BINARY;
            b->SqlType = SQL_VARBINARY;
            b->ColumnSize = SQLULEN(std::max<qsizetype>(longest, 1));
            b->Width = SQLLEN(b->ColumnSize);
            break;
        case TBindMode::LongText:
        case TBindMode::LongBinary:
            b->CType = b->Mode == TBindMode::LongText ? SQL_C_WCHAR : SQL_C_BINARY;
            b->SqlType = b->Mode == TBindMode::LongText ? SQL_WLONGVARCHAR : SQL_LONGVARBINARY;
            b->ColumnSize = SQLULEN(std::max<qsizetype>(longest, 1));
            b->Inline = rows > 1;
            if (b->Inline) {
                b->Width = SQLLEN(longest + qsizetype(sizeof(SQLWCHAR)));
            } else {
                // The element holds a token the driver hands back when it wants the value.
                b->Width = sizeof(SQLLEN);
                b->LongValues.resize(size_t(rows));
            }
            break;
        }
        b->Buffer.assign(size_t(b->Width) * size_t(rows), 0);
        for (int i = 0; i < rows; ++i) {
            const TValue &v = param->Item(offset + i);
            if (v.IsNull())
                continue;
            char *element = b->Buffer.data() + size_t(b->Width) * size_t(i);
            SQLLEN &indicator = b->Indicators[size_t(i)];
            try {
                switch (b->Mode) {
                case TBindMode::Int64: {
                    const qint64 n = v.Kind() == TValueKind::Boolean ? (v.RawInt() ? 1 : 0) : v.AsLargeInt();
                    std::memcpy(element, &n, sizeof n);
                    indicator = 0;
                    break;
                }
                case TBindMode::Double: {
                    const double d = v.AsFloat();
                    std::memcpy(element, &d, sizeof d);
                    indicator = 0;
                    break;
                }
                case TBindMode::Decimal:
                    indicator = PutDecimalText(v, element, b->Width);
                    break;
                case TBindMode::Timestamp: {
                    const TTimeStamp s = v.AsTimeStamp();
                    SQL_TIMESTAMP_STRUCT ts{SQLSMALLINT(s.Year), SQLUSMALLINT(s.Month), SQLUSMALLINT(s.Day), SQLUSMALLINT(s.Hour),
                                            SQLUSMALLINT(s.Minute), SQLUSMALLINT(s.Second), SQLUINTEGER(s.Nanosecond / 1000 * 1000)};
                    std::memcpy(element, &ts, sizeof ts);
                    indicator = 0;
                    break;
                }
                case TBindMode::Text: {
                    const bool isText = v.Kind() == TValueKind::Text || v.Kind() == TValueKind::Decimal || v.Kind() == TValueKind::Guid;
                    const QString built = isText ? QString() : v.AsString();
                    const QString &text = isText ? v.RawText() : built;
                    std::memcpy(element, text.utf16(), size_t(text.size()) * sizeof(SQLWCHAR));
                    indicator = SQLLEN(text.size() * sizeof(SQLWCHAR));
                    break;
                }
                case TBindMode::Binary: {
                    const QByteArray bytes = v.AsBytes();
                    std::memcpy(element, bytes.constData(), size_t(bytes.size()));
                    indicator = bytes.size();
                    break;
                }
                case TBindMode::LongText:
                case TBindMode::LongBinary: {
                    QByteArray bytes;
                    if (b->Mode == TBindMode::LongBinary) {
                        bytes = v.AsBytes();
                    } else {
                        const QString text = v.AsString();
                        bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(SQLWCHAR)));
                    }
                    if (b->Inline) {
                        std::memcpy(element, bytes.constData(), size_t(bytes.size()));
                        indicator = bytes.size();
                        break;
                    }
                    indicator = SQL_LEN_DATA_AT_EXEC(SQLLEN(bytes.size()));
                    b->LongValues[size_t(i)] = std::move(bytes);
                    const SQLLEN token = SQLLEN(bindings_.size()) << 32 | SQLLEN(i);
                    std::memcpy(element, &token, sizeof token);
                    break;
                }
                }
            } catch (const std::exception &e) {
                throw Error(QStringLiteral("Parameter '%1', row %2: %3").arg(name).arg(offset + i + 1).arg(ErrorMessage(e)));
            }
        }
        bindings_.push_back(std::move(b));
    }
}

void TOdbcStatement::Bind(const TParams &params, int rows, int offset, const std::vector<qsizetype> &longest)
{
    Fill(params, rows, offset, longest);
    SQLHSTMT h = handle_->Get();
    // Each "?" takes the buffers of its name; a repeated name shares them.
    for (qsizetype n = 0; n < markers_.Occurrences.size(); ++n) {
        const QString &name = markers_.Occurrences[n];
        Binding *b = nullptr;
        for (qsizetype k = 0; k < markers_.Names.size(); ++k)
            if (markers_.Names[k].compare(name, Qt::CaseInsensitive) == 0)
                b = bindings_[size_t(k)].get();
        OdbcCheck(SQLBindParameter(h, SQLUSMALLINT(n + 1), SQL_PARAM_INPUT, b->CType, b->SqlType, b->ColumnSize, b->Digits,
                                   b->Buffer.data(), b->Width, b->Indicators.data()),
                  SQL_HANDLE_STMT, h, QStringLiteral("Cannot bind parameter '%1'").arg(name));
    }
    SQLSetStmtAttr(h, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(h, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(rows)), 0);
    status_.assign(size_t(rows), SQL_PARAM_UNUSED);
    processed_ = 0;
    SQLSetStmtAttr(h, SQL_ATTR_PARAM_STATUS_PTR, status_.data(), 0);
    SQLSetStmtAttr(h, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed_, 0);
}

SQLRETURN TOdbcStatement::Run()
{
    SQLHSTMT h = handle_->Get();
    SQLRETURN rc = SQLExecute(h);
    while (rc == SQL_NEED_DATA) {
        SQLPOINTER where = nullptr;
        rc = SQLParamData(h, &where);
        if (rc != SQL_NEED_DATA)
            break;
        SQLLEN token = 0;
        std::memcpy(&token, where, sizeof token);
        const size_t bindingIndex = size_t(token >> 32);
        const size_t row = size_t(token & 0xffffffff);
        if (bindingIndex >= bindings_.size() || row >= bindings_[bindingIndex]->LongValues.size())
            throw Error(QStringLiteral("The ODBC driver asked for a long value that was not bound"));
        const QByteArray &bytes = bindings_[bindingIndex]->LongValues[row];
        SQLLEN sent = 0;
        if (bytes.isEmpty())
            OdbcCheck(SQLPutData(h, const_cast<char *>(bytes.constData()), 0), SQL_HANDLE_STMT, h, QStringLiteral("Cannot send a long value"));
        while (sent < bytes.size()) {
            const SQLLEN chunk = std::min<SQLLEN>(kPutDataChunk, bytes.size() - sent);
            const SQLRETURN put = SQLPutData(h, const_cast<char *>(bytes.constData() + sent), chunk);
            if (!OdbcOk(put))
                return put;
            sent += chunk;
        }
    }
    return rc;
}

void TOdbcStatement::Fail(const QString &diagnostics, int rows, int offset, bool atomic)
{
    if (rowErrors_.empty())
        for (int i = 0; i < rows && size_t(i) < status_.size(); ++i)
            if (status_[size_t(i)] == SQL_PARAM_ERROR)
                rowErrors_.push_back({offset + i, diagnostics});
    if (rows <= 1)
        session_.Raise(diagnostics + QStringLiteral("\r\n") + sql_);
    if (rowErrors_.empty() && processed_ > 0)
        rowErrors_.push_back({offset + int(processed_) - 1, diagnostics});
    QStringList numbers;
    for (const TRowError &e : rowErrors_)
        numbers << QString::number(e.Row + 1);
    session_.Raise(QStringLiteral("Array execution of %1 rows failed at row %2%3: %4")
                       .arg(rows)
                       .arg(numbers.isEmpty() ? QStringLiteral("?") : numbers.join(QLatin1String(", ")),
                            atomic ? QStringLiteral(" (no row of the array was written)") : QString(), diagnostics));
}

bool TOdbcStatement::NeedsRowByRow(const std::vector<qsizetype> &longestValues, int rows) const
{
    if (rows <= 1)
        return false;
    // Every element of an array's buffer is as wide as the longest value of its column, so one
    // long value makes the whole column that wide: the array is sent row by row (with long
    // data) once its buffers would pass the bound.
    qsizetype buffers = 0;
    for (const qsizetype longest : longestValues) {
        if (longest < 0)
            continue;
        buffers += (longest + qsizetype(sizeof(SQLWCHAR))) * rows;
        if (buffers > kInlineArrayBytes)
            return true;
    }
    return false;
}

std::vector<TRowError> TOdbcStatement::RunRowsSingly(const TParams &params, int rows, int offset, qint64 *affected)
{
    SQLHSTMT h = handle_->Get();
    std::vector<TRowError> failures;
    for (int i = 0; i < rows; ++i) {
        SQLFreeStmt(h, SQL_CLOSE);
        SQLFreeStmt(h, SQL_RESET_PARAMS);
        Bind(params, 1, offset + i, MeasureLongest(params, 1, offset + i));
        QString failure;
        SQLRETURN rc = SQL_ERROR;
        try {
            rc = Run();
        } catch (const std::exception &e) {
            failure = ErrorMessage(e);
        }
        if (failure.isEmpty() && (OdbcOk(rc) || rc == SQL_NO_DATA)) {
            SQLLEN n = 0;
            SQLRowCount(h, &n);
            *affected += n > 0 ? n : 0;
            continue;
        }
        failures.push_back({offset + i, failure.isEmpty() ? OdbcDiagnostics(SQL_HANDLE_STMT, h) : failure});
    }
    SQLFreeStmt(h, SQL_CLOSE);
    return failures;
}

qint64 TOdbcStatement::Execute(const TParams &params, int rows, int offset)
{
    if (session_.NullSink() && !markers_.Occurrences.isEmpty())
        return ExecuteIntoNullSink(params, rows, offset);
    return ExecuteOnDriver(params, rows, offset);
}

qint64 TOdbcStatement::ExecuteOnDriver(const TParams &params, int rows, int offset)
{
    Prepare();
    SQLHSTMT h = handle_->Get();
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    pendingResult_ = false;
    rowErrors_.clear();
    if (markers_.Occurrences.isEmpty())
        rows = 1;
    // Outside a transaction of the caller an array goes in whole or not at all, so that a retry
    // of its rows one by one does not meet the rows before a failing one a second time.
    const bool atomic = rows > 1 && !session_.InTransaction();
    auto finish = [&](bool commit) {
        if (!atomic)
            return;
        session_.EndTransaction(commit);
        session_.SetAutoCommit(true);
    };
    if (atomic)
        session_.SetAutoCommit(false);
    // The values are measured once, for the choice and for the buffers: this walks every value
    // of the array.
    const std::vector<qsizetype> longest = MeasureLongest(params, rows, offset);
    if (NeedsRowByRow(longest, rows)) {
        qint64 affected = 0;
        std::vector<TRowError> failures;
        try {
            failures = RunRowsSingly(params, rows, offset, &affected);
        } catch (...) {
            finish(false);
            throw;
        }
        finish(failures.empty());
        if (!failures.empty()) {
            rowErrors_ = failures;
            Fail(failures.front().Message, rows, offset, atomic);
        }
        return affected;
    }
    SQLRETURN rc = SQL_ERROR;
    QString failure;
    try {
        Bind(params, rows, offset, longest);
        rc = Run();
    } catch (const std::exception &e) {
        failure = ErrorMessage(e);
    }
    bool failed = !failure.isEmpty() || !(OdbcOk(rc) || rc == SQL_NO_DATA);
    int flagged = 0;
    int succeeded = 0;
    for (const SQLUSMALLINT s : status_) {
        flagged += s == SQL_PARAM_ERROR ? 1 : 0;
        succeeded += (s == SQL_PARAM_SUCCESS || s == SQL_PARAM_SUCCESS_WITH_INFO) ? 1 : 0;
    }
    failed = failed || flagged > 0;
    if (failed) {
        const QString diagnostics = failure.isEmpty() ? OdbcDiagnostics(SQL_HANDLE_STMT, h) : failure;
        SQLFreeStmt(h, SQL_CLOSE);
        std::vector<TRowError> failures;
        // Some drivers flag every row of a failed array (or none); the rows are then tried one
        // by one inside the same transaction, which is rolled back afterwards, to find the bad ones.
        if (atomic && rows > 1 && (flagged == 0 || flagged == rows)) {
            qint64 ignored = 0;
            try {
                failures = RunRowsSingly(params, rows, offset, &ignored);
            } catch (...) {
                failures.clear();
            }
        }
        finish(false);
        if (!failures.empty()) {
            rowErrors_ = failures;
            Fail(failures.front().Message, rows, offset, atomic);
        }
        Fail(diagnostics, rows, offset, atomic);
    }
    finish(true);
    SQLLEN affected = 0;
    SQLRowCount(h, &affected);
    // Drivers differ in what SQLRowCount tells after an array: the last row's count or the sum.
    if (rows > 1 && affected < succeeded)
        affected = succeeded;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(h, &columns);
    pendingResult_ = columns > 0;
    return affected < 0 ? 0 : affected;
}

qint64 TOdbcStatement::ExecuteIntoNullSink(const TParams &params, int rows, int offset)
{
    pendingResult_ = false;
    rowErrors_.clear();
    // Everything a real execution does before the driver: the long-value check and the buffers.
    const std::vector<qsizetype> longest = MeasureLongest(params, rows, offset);
    if (!NeedsRowByRow(longest, rows))
        Fill(params, rows, offset, longest);
    else
        for (int i = 0; i < rows; ++i)
            Fill(params, 1, offset + i, MeasureLongest(params, 1, offset + i));
    status_.assign(size_t(rows), SQL_PARAM_SUCCESS);
    processed_ = SQLULEN(rows);
    return rows;
}

std::unique_ptr<TProviderCursor> TOdbcStatement::Open(const TParams &params, int fetchRows)
{
    if (!pendingResult_) {
        ExecuteOnDriver(params, 1, 0);
        if (!pendingResult_)
            throw Error(QStringLiteral("The statement returns no rows: %1").arg(sql_));
    }
    pendingResult_ = false;
    const TParams *boundParams = &params;
    TOdbcSession *session = &session_;
    const QString sql = sql_;
    auto counter = [session, sql, boundParams]() -> qint64 {
        // The query keeps lines of its own: a "--" comment at its end would otherwise hide the ")".
        TOdbcStatement count(*session, QStringLiteral("select count(*) from (\n") + sql + QStringLiteral("\n) q"));
        auto cursor = count.Open(*boundParams, 1);
        TFields fields;
        cursor->DescribeFields(fields);
        if (!cursor->Fetch(fields))
            return -1;
        return fields[0].AsLargeInt();
    };
    return std::make_unique<TOdbcCursor>(handle_->Get(), fetchRows, counter);
}
