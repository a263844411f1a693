#include "platform/data/MemoryCursor.h"

void TMemoryCursor::Add(const QString &text)
{
    rows_.back().emplace_back();
    rows_.back().back().SetText(text);
}

void TMemoryCursor::Add(qint64 number)
{
    rows_.back().emplace_back();
    rows_.back().back().SetInteger(number);
}

void TMemoryCursor::AddNull()
{
    rows_.back().emplace_back();
}

void TMemoryCursor::DescribeFields(TFields &fields)
{
    for (const Column &column : columns_)
        fields.Add(std::make_unique<TField>(column.Name, column.Type));
}

bool TMemoryCursor::Fetch(TFields &fields)
{
    if (next_ >= rows_.size())
        return false;
    const std::vector<TValue> &row = rows_[next_++];
    for (int i = 0; i < fields.Count(); ++i)
        fields[i].MutableValue() = size_t(i) < row.size() ? row[size_t(i)] : TValue();
    return true;
}
