#include "engine/DBWriteExecutor.h"

#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBObjectFactory.h"
#include "engine/SqlCreator.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"

#include <QRegularExpression>

namespace {

bool IsNullWord(const QString &v)
{
    return v == QLatin1String("null") || v == QLatin1String("(null)");
}

bool IsEmptyNumber(const QString &v)
{
    return v.isEmpty() || v == QLatin1String("-") || v == QLatin1String("--") || v.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

//! The text between the first "(" and the next ")", for numbers written as "(5)".
QString Unwrapped(const QString &v)
{
    const qsizetype open = v.indexOf(QLatin1Char('('));
    if (open < 0)
        return v;
    const qsizetype close = v.indexOf(QLatin1Char(')'), open + 1);
    return v.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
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

bool ReadBoolean(const QString &v)
{
    const QString t = v.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

//! The type a parameter is bound as for a column: whole numbers as integers, other numbers as
//! exact decimal text, dates as text for the conversion function around the marker.
TFieldType BindTypeOf(TColumnClass cls, TFieldType type)
{
    switch (cls) {
    case TColumnClass::Number:
        return IsIntegerFieldType(type) || type == TFieldType::ftAutoInc ? TFieldType::ftLargeint : TFieldType::ftFMTBcd;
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

//! Puts a value text into a parameter slot by the column's rules; emptyDate tells which date
//! texts stand for NULL.
void BindValue(TValue &slot, TSqlCreator &creator, int column, const QString &v, bool (*emptyDate)(const QString &))
{
    if (IsNullWord(v) || creator.IsNullText(column, v)) {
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
        const QString t = v.trimmed();
        if (IsEmptyNumber(t)) {
            slot.SetNull();
            return;
        }
        const QString n = creator.ParseNumber(column, Unwrapped(t), TNumberTarget::SQL);
        if (IsIntegerFieldType(type) || type == TFieldType::ftAutoInc) {
            bool ok = false;
            const qint64 whole = n.toLongLong(&ok);
            if (ok) {
                slot.SetInteger(whole);
                return;
            }
            // The database would round the value to the column's whole numbers; the row is
            // refused instead, so that no value arrives changed.
            if (HasFraction(n))
                throw Error(QStringLiteral("The value %1 has a fraction, which the integer column cannot hold").arg(v.trimmed()));
        }
        slot.SetDecimal(n);
        return;
    }
    case TColumnClass::Boolean:
        if (v.isEmpty() || v.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
            slot.SetNull();
        else
            slot.SetBoolean(ReadBoolean(v));
        return;
    case TColumnClass::Date: {
        const QString t = v.trimmed();
        if (emptyDate(t))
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

bool BatchEmptyDate(const QString &t)
{
    return IsEmptyNumber(t);
}

bool RowEmptyDate(const QString &t)
{
    return TSqlCreator::IsEmptyDate(t);
}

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
    try {
        TValue &slot = params_[size_t(column)]->Item(0);
        if (SqlCreator->ColumnClassOf(column) == TColumnClass::Date)
            DateLog += SqlCreator->ColumnName(column) + QStringLiteral("=>\"") + text.trimmed() + QStringLiteral("\"    ");
        BindValue(slot, *SqlCreator, column, text, RowEmptyDate);
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("TOneByOneExecutor.SetValue ") + SqlCreator->ColumnName(column) + QStringLiteral("\r\n") + ErrorMessage(e));
    }
}

void TOneByOneExecutor::Write(int row)
{
    RowIndex = row;
    try {
        Query->Execute();
    } catch (const std::exception &e) {
        if (row <= 20 && !DateLog.isEmpty()) {
            TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + DateLog);
            DateLog.clear();
        }
        DateLog.clear();
        throw Error(Query->SQL() + QStringLiteral("\r\n") + ErrorMessage(e));
    }
    DateLog.clear();
    if (helper_->UseTransaction() && (row + 1) % BatchSize == 0) {
        Query->Connection()->Commit();
        Query->Connection()->StartTransaction();
    }
}

void TOneByOneExecutor::Close()
{
    TConnection *connection = Query->Connection();
    if (connection && connection->InTransaction())
        connection->Commit();
    if (Query->Prepared())
        Query->Unprepare();
    DateLog.clear();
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
    // The values part starts at the line break the statement builder puts before it, so a
    // column named "values" in the column list cannot be taken for it.
    const QString insert = SqlCreator->GetInsertSql();
    const QString separator = QStringLiteral("\r\n  values");
    const qsizetype at = insert.indexOf(separator);
    Head = insert.left(at) + QStringLiteral("values");
    ValuesTemplate = QStringLiteral("\r\n") + insert.mid(at + separator.size());
    pendingTexts_.assign(size_t(BatchSize), QStringList());
    for (QStringList &row : pendingTexts_)
        row.resize(columnCount_);
    pendingRows_ = 0;
    fallbackQuery_ = std::make_unique<TQuery>(Query->Connection());
}

void TBatchOperateExecutor::SetValue(int row, int column, const QString &text)
{
    const int slot = row % BatchSize;
    pendingTexts_[size_t(slot)][column] = text;
    try {
        BindValue(params_[size_t(column)]->Item(slot), *SqlCreator, column, text, BatchEmptyDate);
    } catch (const std::exception &e) {
        throw Error(QStringLiteral("TBatchOperateExecutor.SetValue ") + SqlCreator->ColumnName(column) + QStringLiteral("\r\n") + ErrorMessage(e));
    }
}

void TBatchOperateExecutor::Write(int row)
{
    RowIndex = row;
    pendingRows_ = row % BatchSize + 1;
    if ((row + 1) % BatchSize == 0)
        ExecuteBatch(BatchSize);
}

void TBatchOperateExecutor::Flush()
{
    if (pendingRows_ > 0)
        ExecuteBatch(pendingRows_);
}

void TBatchOperateExecutor::ExecuteBatch(int rows)
{
    ErrorCount = 0;
    TConnection &connection = *Query->Connection();
    // A group that fails part way is undone as a whole before its rows are written one by one,
    // so that no row of it is stored twice.
    const bool ownTransaction = !connection.InTransaction();
    if (ownTransaction)
        connection.StartTransaction();
    try {
        Query->Execute(rows, 0);
        if (ownTransaction)
            connection.Commit();
        pendingRows_ = 0;
        return;
    } catch (const std::exception &e) {
        if (ownTransaction) {
            try {
                connection.Rollback();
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
    ErrorCount = 0;
    ErrorList.clear();
    FailedRowsText.clear();
    QString failed;
    const int first = RowIndex - rows + 1;
    for (int r = 0; r < rows; ++r) {
        const int number = first + r + 1;
        QString values;
        QString sql;
        try {
            values = SqlCreator->SubstituteRow(ValuesTemplate, pendingTexts_[size_t(r)]);
            sql = Head + values;
            fallbackQuery_->SetSQL(sql);
            fallbackQuery_->Execute();
        } catch (const std::exception &e) {
            // The values part is " (literals) ": the row's literal values are what the brackets hold.
            QString literals = values.trimmed();
            literals = literals.mid(literals.indexOf(QLatin1Char('(')) + 1).trimmed();
            if (literals.endsWith(QLatin1Char(')')))
                literals.chop(1);
            FailedRowsText += QStringLiteral("\r\n") + literals;
            ++ErrorCount;
            AddError(number, sql + QStringLiteral("\r\n") + ErrorMessage(e), sql);
            failed += QLatin1Char(' ') + QString::number(number);
        }
    }
    if (ErrorCount > 0)
        throw Error(QStringLiteral("Write error at index: ") + failed);
}
