#include "db/ResultEditHelper.h"

#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldKind.h"
#include "platform/data/Param.h"
#include "platform/data/Query.h"
#include "platform/data/Value.h"

#include <QRegularExpression>
#include <memory>

namespace {

//! A name as the statement wrote it: quoted names keep their case, others are upper case.
QString NameAsStored(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

} // namespace

TResultEditHelper::TResultEditHelper(TDBDictionary &dictionary, TConnection &connection) : dictionary_(dictionary), connection_(connection)
{
}

bool TResultEditHelper::ComparesExactly(TFieldType type)
{
    return !IsTextLobFieldType(type) && !IsBinaryFieldType(type) && type != TFieldType::ftFloat && type != TFieldType::ftSingle &&
           type != TFieldType::ftTimeStamp;
}

void TResultEditHelper::BindCell(TParam &param, TFieldType type, const QVariant &cell)
{
    const QString text = cell.toString().trimmed();
    const bool number = IsNumberFieldType(type);
    const bool date = IsDateTimeFieldType(type);
    if (cell.isNull() || (text.isEmpty() && (number || date))) {
        param.SetNull(number ? TFieldType::ftFMTBcd : date ? TFieldType::ftDateTime : TFieldType::ftWideString);
        return;
    }
    if (number) {
        param.SetDataType(TFieldType::ftFMTBcd);
        param.Item(0).SetDecimal(text);
    } else if (date) {
        TValue value;
        value.SetText(text);
        param.SetAsDateTime(value.AsTimeStamp().ToDateTime());
    } else {
        param.SetAsWideString(cell.toString());
    }
}

QString TResultEditHelper::Prepare(const QString &sql, const std::vector<TResultColumn> &columns)
{
    columns_ = columns;
    updateTable_.clear();
    keyColumns_.clear();
    if (sql.isEmpty())
        return QStringLiteral("There is no result to edit.");
    if (connection_.ProviderName.compare(QLatin1String("Access"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rows of the Access file can not be changed here.");
    // Rows of one table, as "select <columns> from [schema.]table [where ...] [order by ...]".
    static const QRegularExpression single(
        QStringLiteral("^\\s*select\\s+(?!distinct\\b)(?:(?!\\bfrom\\b).)+?\\bfrom\\s+((?:\"[^\"]+\"|[A-Za-z_][\\w$#]*)(?:\\s*\\.\\s*(?:\"[^\"]+\"|[A-Za-z_][\\w$#]*))?)"
                       "\\s*(?:(?:where|order\\s+by)\\b(?:(?!\\b(?:group\\s+by|union|join|connect\\s+by)\\b).)*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = single.match(sql);
    if (!m.hasMatch())
        return QStringLiteral("Only rows of one table can be edited (select ... from table [where ...] [order by ...]).");
    QString schemaPart, tablePart = m.captured(1);
    static const QRegularExpression dot(QStringLiteral("^((?:\"[^\"]+\"|[^.\"]+))\\s*\\.\\s*(.+)$"));
    if (const QRegularExpressionMatch d = dot.match(tablePart); d.hasMatch()) {
        schemaPart = d.captured(1);
        tablePart = d.captured(2);
    }
    try {
        const QString schema = schemaPart.isEmpty() ? dictionary_.GetCurrentSchema() : NameAsStored(schemaPart);
        const QString table = NameAsStored(tablePart);
        const std::unique_ptr<TTableInfo> info = dictionary_.GetTableInfo(schema, table);
        if (info->FieldNames.isEmpty())
            return QStringLiteral("The table %1.%2 was not found.").arg(schema, table);
        QList<int> comparable;
        for (int c = 0; c < int(columns_.size()); ++c) {
            if (!info->FieldNames.contains(columns_[size_t(c)].Name, Qt::CaseSensitive))
                return QStringLiteral("The column \"%1\" is not a column of %2.%3.").arg(columns_[size_t(c)].Name, schema, table);
            if (ComparesExactly(columns_[size_t(c)].Type))
                comparable << c;
        }
        // A unique key all of whose columns are in the result finds a row; else every column
        // that compares exactly does.
        QList<int> keyColumns;
        for (int i = 0; i < info->Indexes.Count() && keyColumns.isEmpty(); ++i) {
            if (info->IndexTypes.Value(info->Indexes.Name(i)) != QLatin1String("UNIQUE"))
                continue;
            QList<int> key;
            for (const QString &column : info->Indexes.Columns(i)) {
                for (int c = 0; c < int(columns_.size()); ++c)
                    if (columns_[size_t(c)].Name == column)
                        key << c;
            }
            if (key.size() == info->Indexes.Columns(i).size())
                keyColumns = key;
        }
        if (keyColumns.isEmpty())
            keyColumns = comparable;
        if (keyColumns.isEmpty())
            return QStringLiteral("The result has no column that finds its rows again.");
        updateTable_ = dictionary_.GetQualifiedName(schema, table);
        keyColumns_ = keyColumns;
    } catch (const std::exception &e) {
        updateTable_.clear();
        return ErrorMessage(e);
    }
    return {};
}

QList<int> TResultEditHelper::ComparedColumns(const QList<bool> &edited) const
{
    // The key finds the row; the edited columns must still hold what was read.
    QList<int> compared = keyColumns_;
    for (int c = 0; c < int(columns_.size()); ++c)
        if (edited.value(c) && !compared.contains(c) && ComparesExactly(columns_[size_t(c)].Type))
            compared << c;
    return compared;
}

QString TResultEditHelper::UpdateSql(const QVariantList &read, const QList<bool> &edited) const
{
    const TDBHelper &helper = dictionary_.GetHelper();
    QStringList sets, conditions;
    for (int c = 0; c < int(columns_.size()); ++c)
        if (edited.value(c))
            sets << helper.QuoteName(columns_[size_t(c)].Name) + QStringLiteral(" = :s") + QString::number(c);
    for (const int c : ComparedColumns(edited)) {
        const QString name = helper.QuoteName(columns_[size_t(c)].Name);
        conditions << (read.value(c).isNull() ? name + QStringLiteral(" IS NULL") : name + QStringLiteral(" = :w") + QString::number(c));
    }
    return QStringLiteral("UPDATE ") + updateTable_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
           conditions.join(QStringLiteral(" AND "));
}

QString TResultEditHelper::StoreRow(const QVariantList &read, const QVariantList &now, const QList<bool> &edited)
{
    if (!CanEdit())
        return QStringLiteral("The result can not be edited.");
    if (!edited.contains(true))
        return {};
    const QString sql = UpdateSql(read, edited);
    TQuery update(&connection_);
    try {
        update.SetSQL(sql);
        for (int c = 0; c < int(columns_.size()); ++c)
            if (edited.value(c))
                BindCell(update.ParamByName(QStringLiteral("s") + QString::number(c)), columns_[size_t(c)].Type, now.value(c));
        for (const int c : ComparedColumns(edited))
            if (!read.value(c).isNull())
                BindCell(update.ParamByName(QStringLiteral("w") + QString::number(c)), columns_[size_t(c)].Type, read.value(c));
        TLog::GetLogger().Debug(sql);
        connection_.StartTransaction();
        update.Execute();
        const qint64 changed = update.RowsAffected();
        if (changed != 1) {
            connection_.Rollback();
            return changed == 0 ? QStringLiteral("the row was not found as it was read; it may have been changed or deleted meanwhile.")
                                : QStringLiteral("%1 rows have the values that find this row; none was changed.").arg(changed);
        }
        connection_.Commit();
    } catch (const std::exception &e) {
        if (connection_.InTransaction())
            connection_.Rollback();
        return ErrorMessage(e);
    }
    return {};
}
