#include "db/IndexList.h"

int TIndexList::IndexOfName(const QString &name) const
{
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (indexes_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList TIndexList::ColumnsOf(const QString &name) const
{
    const int at = IndexOfName(name);
    return at < 0 ? QStringList() : indexes_[size_t(at)].Columns;
}

void TIndexList::AddColumn(const QString &name, const QString &column)
{
    const int at = IndexOfName(name);
    if (at < 0)
        indexes_.push_back({name, {column}});
    else
        indexes_[size_t(at)].Columns.append(column);
}

void TIndexList::SetColumns(const QString &name, const QStringList &columns)
{
    const int at = IndexOfName(name);
    if (columns.isEmpty()) {
        if (at >= 0)
            indexes_.erase(indexes_.begin() + at);
    } else if (at < 0) {
        indexes_.push_back({name, columns});
    } else {
        indexes_[size_t(at)].Columns = columns;
    }
}

void TIndexList::Remove(const QString &name)
{
    SetColumns(name, {});
}

QStringList TIndexList::Names() const
{
    QStringList names;
    for (const TIndex &index : indexes_)
        names.append(index.Name);
    return names;
}

bool TIndexList::operator==(const TIndexList &other) const
{
    return indexes_ == other.indexes_;
}
