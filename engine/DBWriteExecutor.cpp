#include "engine/DBWriteExecutor.h"

#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "engine/SqlCreator.h"
#include "platform/BoolText.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QRegularExpression>

namespace {

// The length is tested first: this runs for every value of a run.
bool IsNotAvailable(const QString &v)
{
    return v.size() == 3 && v.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

//! v without white space around it. Most values have none, and then v itself is handed back
//! without a copy; otherwise the trimmed text is put into storage.
const QString &TrimmedInto(const QString &v, QString &storage)
{
    if (v.isEmpty() || (!v.front().isSpace() && !v.back().isSpace()))
        return v;
    storage = v.trimmed();
    return storage;
}

//! The text between the first "(" and the next ")", for numbers written as "(5)"; v itself when
//! it has no "(".
const QString &UnwrappedInto(const QString &v, QString &storage)
{
    const qsizetype open = v.indexOf(QLatin1Char('('));
    if (open < 0)
        return v;
    const qsizetype close = v.indexOf(QLatin1Char(')'), open + 1);
    storage = v.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    return storage;
}

//! The value of whole-number text, as QString::toLongLong reads it. Plain digits with an
//! optional minus sign, short enough not to overflow, are read here: every whole number of a
//! run comes this way.
qint64 ToWholeNumber(const QString &n, bool *ok)
{
    const qsizetype size = n.size();
    const bool negative = size > 0 && n.front() == QLatin1Char('-');
    const qsizetype first = negative ? 1 : 0;
    if (size - first < 1 || size - first > 18)
        return n.toLongLong(ok);
    qint64 value = 0;
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = n[i].unicode();
        if (c < u'0' || c > u'9')
            return n.toLongLong(ok);
        value = value * 10 + (c - u'0');
    }
    *ok = true;
    return negative ? -value : value;
}

//! A NUL character ends a value on the way through the database client, so the rest of the
//! text would be lost without a word; such a value is refused instead.
void CheckNoNul(const QString &v)
{
    if (v.contains(QChar(0)))
        throw Error(QStringLiteral("The text holds a NUL character, which cannot be sent to the database"));
}

//! Whether plain decimal number text (digits, a point, an exponent) has a fractional part.
bool HasFraction(const QString &n)
{
    QString mantissa = n;
    int exponent = 0;
    if (const qsizetype e = n.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive); e >= 0) {
        mantissa = n.left(e);
        exponent = n.mid(e + 1).toInt();
    }
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    if (point < 0)
        return exponent < 0 && mantissa.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString fraction = mantissa.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.size() > exponent;
}

//! A yes/no column's value; a text that says neither refuses the row instead of storing No.
bool ReadBoolean(const QString &v)
{
    if (const std::optional<bool> b = ReadBoolText(v, TBoolWords::TrueFalseYesNo))
        return *b;
    throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(v.trimmed()));
}

//! The type a parameter is bound as for a column: whole numbers as integers, other numbers as
//! exact decimal text, dates as text for the conversion function around the marker.
TFieldType BindTypeOf(TColumnClass cls, TFieldType type)
{
    switch (cls) {
    case TColumnClass::Number:
        return IsIntegerFieldType(type) ? TFieldType::ftLargeint : TFieldType::ftFMTBcd;
    case TColumnClass::Boolean:
        return TFieldType::ftBoolean;
    case TColumnClass::Date:
        return TFieldType::ftString;
    case TColumnClass::TextLob:
    case TColumnClass::BinaryLob:
        return type;
    case TColumnClass::Plain:
        return type == TFieldType::ftBytes ? type : TFieldType::ftString;
    }
    return TFieldType::ftString;
}

//! Puts a value text into a parameter slot by the column's rules. Only the empty text (a NULL
//! of the source), the column's own null text and texts that cannot be a number or a date of
//! such a column become NULL: "null" or 1900-01-01 are values like any other.
void BindValue(TValue &slot, TSqlCreator &creator, int column, const QString &v)
{
    if (creator.IsNullText(column, v)) {
        slot.SetNull();
        return;
    }
    const TFieldType type = creator.FieldTypeOf(column);
    switch (creator.ColumnClassOf(column)) {
    case TColumnClass::TextLob:
        CheckNoNul(v);
        slot.SetText(v);
        return;
    case TColumnClass::BinaryLob:
        if (v.isEmpty())
            slot.SetNull();
        else
            slot.SetBytes(HexToBytes(v));
        return;
    case TColumnClass::Number: {
        // Trimmed and unwrapped without copies where there is nothing to take away.
        QString trimmed, unwrapped;
        const QString &t = TrimmedInto(v, trimmed);
        if (TSqlCreator::IsEmptyNumber(t)) {
            slot.SetNull();
            return;
        }
        QString n = creator.ParseNumber(column, UnwrappedInto(t, unwrapped), TNumberTarget::SQL);
        if (IsIntegerFieldType(type)) {
            bool ok = false;
            const qint64 whole = ToWholeNumber(n, &ok);
            if (ok) {
                slot.SetInteger(whole);
                return;
            }
            // The database would round the value to the column's whole numbers; the row is
            // refused instead, so that no value arrives changed.
            if (HasFraction(n))
                throw Error(QStringLiteral("The value %1 has a fraction, which the integer column cannot hold").arg(v.trimmed()));
        }
        creator.CheckNumberRange(column, n);
        slot.SetDecimal(std::move(n));
        return;
    }
    case TColumnClass::Boolean:
        if (v.isEmpty() || IsNotAvailable(v))
            slot.SetNull();
        else
            slot.SetBoolean(ReadBoolean(v));
        return;
    case TColumnClass::Date: {
        const QString t = v.trimmed();
        if (TSqlCreator::IsEmptyDate(t))
            slot.SetNull();
        else
            slot.SetText(creator.FormatDate(column, t));
        return;
    }
    case TColumnClass::Plain:
        if (type == TFieldType::ftBytes) {
            if (v.isEmpty())
                slot.SetNull();
            else
                slot.SetBytes(HexToBytes(v));
            return;
        }
        CheckNoNul(v);
        slot.SetText(v);
        return;
    }
}

//! A row's values as one line of the bad-row file's form, for error lines.
QString ValuesLine(const QStringList &values)
{
    QStringList quoted;
    for (QString v : values)
        quoted.append(QLatin1Char('"') + v.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
    return quoted.join(QLatin1Char(','));
}

//! Characters a window may hold before it is committed, whatever its row count: the rows are
//! kept until their commit so that a refused commit loses none of them.
constexpr qsizetype kWindowChars = 16 * 1024 * 1024;

} // namespace

TDBWriteExecutor::~TDBWriteExecutor() = default;

void TDBWriteExecutor::AddError(int row, const QString &message, const QString &detail)
{
    if (LoggedErrors > 50)
        return;
    if (LoggedErrors == 50) {
        ErrorList.append(QStringLiteral("Write Error Count>50"));
        ++LoggedErrors;
        return;
    }
    QString line = QStringLiteral("At: ") + QString::number(row) + QStringLiteral(", ") + message;
    if (!message.contains(QLatin1String("ORA-12899")))
        line += QStringLiteral("\r\n") + detail;
    ErrorList.append(line);
    TLog::GetLogger().Error(line);
    ++LoggedErrors;
}

// ---- one statement per row ----

TOneByOneExecutor::TOneByOneExecutor() = default;
TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::Open()
{
    DateLog.clear();
    TConnection &connection = *Query->Connection();
    ProviderName = connection.ProviderName.toLower();
    helper_ = TDBObjectFactory::CreateDBHelper(NormalizeDBKind(connection.ProviderName));
    BatchSize = helper_->GetCommitCount();
    UseUnicode = connection.SpecificOption(QStringLiteral("UseUnicode")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (helper_->UseTransaction() && connection.InTransaction())
        connection.Rollback();
    if (Query->Prepared())
        Query->Unprepare();
    const QString sql = SqlCreator->GetWriteSql();
    Query->SetSQL(sql);
    try {
        if (!SqlCreator->HasLobColumns())
            Query->Prepare();
        if (helper_->UseTransaction())
            connection.StartTransaction();
        params_.clear();
        for (int i = 0; i < SqlCreator->ColumnCount(); ++i) {
            TParam &param = Query->ParamByName(SqlCreator->ParamNames[i]);
            param.SetDataType(BindTypeOf(SqlCreator->ColumnClassOf(i), SqlCreator->FieldTypeOf(i)));
            params_.push_back(&param);
        }
    } catch (const std::exception &e) {
        throw Error(sql + QStringLiteral("\r\n") + ErrorMessage(e));
    }
}

void TOneByOneExecutor::SetValue(int /*row*/, int column, const QString &text)
{
    if (column == 0)
        current_.fill(QString(), SqlCreator->ColumnCount());
    if (column < current_.size())
        current_[column] = text;
    try {
        TValue &slot = params_[size_t(column)]->Item(0);
        if (SqlCreator->ColumnClassOf(column) == TColumnClass::Date)
            DateLog += SqlCreator->ColumnName(column) + QStringLiteral("=>\"") + text.trimmed() + QStringLiteral("\"    ");
        BindValue(slot, *SqlCreator, column, text);
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("TOneByOneExecutor.SetValue ") + SqlCreator->ColumnName(column) + QStringLiteral("\r\n") + ErrorMessage(e));
    }
}

const TValue &TOneByOneExecutor::Bound(int /*row*/, int column) const
{
    return params_[size_t(column)]->Item(0);
}

void TOneByOneExecutor::LoseWindow(const ConnectionLost &lost, bool withCurrent)
{
    FailedRows = window_;
    if (withCurrent)
        FailedRows.append({SourceRow, current_});
    window_.clear();
    windowChars_ = 0;
    ErrorCount = int(FailedRows.size());
    throw lost;
}

void TOneByOneExecutor::Write(int row)
{
    RowIndex = row;
    FailedRows.clear();
    ErrorCount = 0;
    try {
        Query->Execute();
    } catch (const ConnectionLost &lost) {
        LoseWindow(lost, true);
    } catch (const std::exception &e) {
        if (row <= 20 && !DateLog.isEmpty()) {
            TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + DateLog);
            DateLog.clear();
        }
        DateLog.clear();
        throw Error(Query->SQL() + QStringLiteral("\r\n") + ErrorMessage(e));
    }
    DateLog.clear();
    if (!helper_->UseTransaction())
        return;
    for (const QString &v : current_)
        windowChars_ += v.size();
    window_.append({SourceRow, current_});
    if (window_.size() >= BatchSize || windowChars_ > kWindowChars)
        CommitWindow(true);
}

void TOneByOneExecutor::CommitWindow(bool startNext)
{
    TConnection &connection = *Query->Connection();
    try {
        if (connection.InTransaction())
            connection.Commit();
    } catch (const ConnectionLost &lost) {
        LoseWindow(lost, false);
    } catch (const std::exception &e) {
        FailedRows = window_;
        ErrorCount = int(FailedRows.size());
        window_.clear();
        windowChars_ = 0;
        throw ItemFailure(QStringLiteral("The commit of the last %1 rows failed, so none of them is stored; they are in the bad-row file. ").arg(ErrorCount) +
                          ErrorMessage(e));
    }
    window_.clear();
    windowChars_ = 0;
    if (startNext)
        connection.StartTransaction();
}

void TOneByOneExecutor::Close()
{
    FailedRows.clear();
    ErrorCount = 0;
    DateLog.clear();
    TConnection *connection = Query->Connection();
    if (connection)
        CommitWindow(false);
    if (Query->Prepared())
        Query->Unprepare();
}

// ---- array execution ----

TBatchOperateExecutor::TBatchOperateExecutor() = default;
TBatchOperateExecutor::~TBatchOperateExecutor() = default;

int TBatchOperateExecutor::BatchSizeFor(const TSqlCreator &creator)
{
    int weight = 0;
    for (int i = 0; i < creator.ColumnCount(); ++i) {
        const TColumnClass cls = creator.ColumnClassOf(i);
        weight += cls == TColumnClass::Date ? 2 : cls == TColumnClass::TextLob || cls == TColumnClass::BinaryLob ? 5 : 1;
    }
    if (weight < 20)
        return 1000;
    if (weight < 25)
        return 800;
    if (weight < 30)
        return 600;
    if (weight < 35)
        return 500;
    if (weight < 40)
        return 400;
    if (weight < 45)
        return 300;
    if (weight < 50)
        return 200;
    return 100;
}

void TBatchOperateExecutor::Open()
{
    Query->SetSQL(SqlCreator->GetBatchInsertSql());
    columnCount_ = SqlCreator->ColumnCount();
    BatchSize = BatchSizeFor(*SqlCreator);
    params_.clear();
    for (int i = 0; i < columnCount_; ++i) {
        TParam &param = Query->ParamByName(SqlCreator->ParamNames[i]);
        param.SetDataType(BindTypeOf(SqlCreator->ColumnClassOf(i), SqlCreator->FieldTypeOf(i)));
        param.SetDirection(TParamDirection::Input);
        params_.push_back(&param);
    }
    Query->Params().SetArraySize(BatchSize);
    pendingTexts_.assign(size_t(BatchSize), QStringList());
    for (QStringList &row : pendingTexts_)
        row.resize(columnCount_);
    pendingSource_.assign(size_t(BatchSize), 0);
    pendingRows_ = 0;
}

void TBatchOperateExecutor::SetValue(int row, int column, const QString &text)
{
    const int slot = row % BatchSize;
    pendingTexts_[size_t(slot)][column] = text;
    try {
        BindValue(params_[size_t(column)]->Item(slot), *SqlCreator, column, text);
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("TBatchOperateExecutor.SetValue ") + SqlCreator->ColumnName(column) + QStringLiteral("\r\n") + ErrorMessage(e));
    }
}

const TValue &TBatchOperateExecutor::Bound(int row, int column) const
{
    return params_[size_t(column)]->Item(row % BatchSize);
}

void TBatchOperateExecutor::Write(int row)
{
    RowIndex = row;
    pendingSource_[size_t(row % BatchSize)] = SourceRow;
    pendingRows_ = row % BatchSize + 1;
    if ((row + 1) % BatchSize == 0)
        ExecuteBatch(BatchSize);
}

void TBatchOperateExecutor::Flush()
{
    if (pendingRows_ > 0)
        ExecuteBatch(pendingRows_);
}

void TBatchOperateExecutor::GiveBack(int first, int rows)
{
    for (int r = first; r < rows; ++r)
        FailedRows.append({pendingSource_[size_t(r)], pendingTexts_[size_t(r)]});
    ErrorCount = int(FailedRows.size());
}

void TBatchOperateExecutor::ExecuteBatch(int rows)
{
    ErrorCount = 0;
    ErrorList.clear();
    FailedRows.clear();
    TConnection &connection = *Query->Connection();
    // A group that fails part way is undone as a whole before its rows are written one by one,
    // so that no row of it is stored twice.
    const bool ownTransaction = !connection.InTransaction();
    try {
        if (ownTransaction)
            connection.StartTransaction();
        Query->Execute(rows, 0);
        if (ownTransaction)
            connection.Commit();
        pendingRows_ = 0;
        return;
    } catch (const ConnectionLost &) {
        GiveBack(0, rows);
        pendingRows_ = 0;
        throw;
    } catch (const std::exception &e) {
        if (ownTransaction) {
            try {
                connection.Rollback();
            } catch (const ConnectionLost &) {
                GiveBack(0, rows);
                pendingRows_ = 0;
                throw;
            } catch (const std::exception &) {
            }
        }
        TLog::GetLogger().Debug(QStringLiteral("TBatchOperateExecutor.ExecureBatch \r\n") + ErrorMessage(e));
    }
    try {
        RunRowByRow(rows);
    } catch (...) {
        pendingRows_ = 0;
        throw;
    }
    pendingRows_ = 0;
}

void TBatchOperateExecutor::RunRowByRow(int rows)
{
    QString failed;
    for (int r = 0; r < rows; ++r) {
        const int number = pendingSource_[size_t(r)];
        try {
            // The row's own bound values: one element of the arrays, sent alone.
            Query->Execute(1, r);
        } catch (const ConnectionLost &) {
            GiveBack(r, rows);
            throw;
        } catch (const std::exception &e) {
            FailedRows.append({number, pendingTexts_[size_t(r)]});
            ++ErrorCount;
            AddError(number, ErrorMessage(e), ValuesLine(pendingTexts_[size_t(r)]));
            failed += QLatin1Char(' ') + QString::number(number);
        }
    }
    if (ErrorCount > 0)
        throw Error(QStringLiteral("Write error at index: ") + failed);
}
