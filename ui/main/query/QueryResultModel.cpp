#include "ui/main/query/QueryResultModel.h"

#include "platform/data/FieldKind.h"
#include "platform/data/Query.h"

#include <QBrush>
#include <QColor>
#include <QFont>

TQueryResultModel::TQueryResultModel(QObject *parent) : QAbstractTableModel(parent) {}

void TQueryResultModel::SetQuery(TQuery *query)
{
    beginResetModel();
    query_ = query;
    rows_.clear();
    originals_.clear();
    editable_ = false;
    names_.clear();
    types_.clear();
    if (query_ && query_->Active()) {
        for (int i = 0; i < query_->FieldCount(); ++i) {
            names_ << query_->Fields()[i].FieldName();
            types_ << query_->Fields()[i].DataType();
        }
    }
    endResetModel();
    emit EditsChanged();
    if (canFetchMore({}))
        fetchMore({});
}

void TQueryResultModel::Clear()
{
    SetQuery(nullptr);
}

int TQueryResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TQueryResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(names_.size());
}

bool TQueryResultModel::IsLongText(int column) const
{
    return IsTextLobFieldType(FieldType(column));
}

bool TQueryResultModel::IsBinary(int column) const
{
    return IsBinaryFieldType(FieldType(column));
}

QString TQueryResultModel::Text(int row, int column) const
{
    const QVariant &v = rows_[row][column];
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex(' ').toUpper());
    return v.toString();
}

QVariant TQueryResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const QVariant &v = rows_[index.row()][index.column()];
    if (role == Qt::DisplayRole) {
        if (v.isNull())
            return QStringLiteral("(null)");
        if (IsBinary(index.column()))
            return QStringLiteral("(%1 bytes)").arg(v.toByteArray().size());
        const QString text = v.toString();
        // A long text shows its start; a click opens the whole of it.
        return text.size() > 200 ? text.left(200) + QChar(0x2026) : text;
    }
    if (role == Qt::EditRole)
        return v.isNull() ? QString() : v.toString();
    if (role == Qt::ForegroundRole && IsEdited(index.row(), index.column()))
        return QBrush(QColor(Qt::darkBlue));
    if (role == Qt::FontRole && IsEdited(index.row(), index.column())) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::ForegroundRole && v.isNull())
        return QBrush(QColor(Qt::gray));
    if (role == Qt::ToolTipRole && (IsLongText(index.column()) || IsBinary(index.column())))
        return QStringLiteral("Click to see the whole value");
    return {};
}

QVariant TQueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return names_.value(section);
    return section + 1;
}

bool TQueryResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && query_ && query_->Active() && !query_->Eof();
}

void TQueryResultModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QList<QList<QVariant>> batch;
    const int columns = int(names_.size());
    while (!query_->Eof() && batch.size() < FetchRows) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const TField &field = query_->Fields()[c];
            if (field.IsNull())
                row << QVariant();
            else if (IsBinary(c))
                row << QVariant(field.AsBytes());
            else
                row << QVariant(field.AsString());
        }
        batch << row;
        query_->Next();
    }
    if (batch.isEmpty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + batch.size()) - 1);
    rows_ << batch;
    endInsertRows();
}

void TQueryResultModel::FetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

void TQueryResultModel::SetEditable(bool editable)
{
    editable_ = editable;
}

Qt::ItemFlags TQueryResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && !IsBinary(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TQueryResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rows_.size())
        return false;
    const QVariant &cell = rows_.at(index.row()).at(index.column());
    // A null value stays null when the editor hands back nothing.
    const QVariant text = value.isNull() ? QVariant() : QVariant(value.toString());
    if (cell == text || (cell.isNull() && text.toString().isEmpty()))
        return true;
    // The row as read is kept first; writing the cell then leaves that copy alone.
    if (!originals_.contains(index.row()))
        originals_.insert(index.row(), rows_.at(index.row()));
    rows_[index.row()][index.column()] = text;
    if (originals_.value(index.row()) == rows_[index.row()])
        originals_.remove(index.row());
    emit dataChanged(index, index);
    emit EditsChanged();
    return true;
}

QVariant TQueryResultModel::Original(int row, int column) const
{
    const auto found = originals_.constFind(row);
    return found == originals_.constEnd() ? rows_[row][column] : found->at(column);
}

bool TQueryResultModel::IsEdited(int row, int column) const
{
    const auto found = originals_.constFind(row);
    return found != originals_.constEnd() && found->at(column) != rows_[row][column];
}

void TQueryResultModel::AcceptRow(int row)
{
    if (originals_.remove(row)) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit EditsChanged();
    }
}

void TQueryResultModel::CancelEdits()
{
    if (originals_.isEmpty())
        return;
    for (auto it = originals_.constBegin(); it != originals_.constEnd(); ++it)
        rows_[it.key()] = it.value();
    originals_.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit EditsChanged();
}
