#pragma once

#include <QString>
#include <QStringList>
#include <vector>

//! The indexes of a table description in catalogue order: each name with its column names as
//! a list. Column names may hold any character (a column may be named "a,b"), so the list is
//! never joined into one text and split again. Names match without regard to case.
class TIndexList {
public:
    int Count() const { return int(indexes_.size()); }
    const QString &Name(int index) const { return indexes_[size_t(index)].Name; }
    const QStringList &Columns(int index) const { return indexes_[size_t(index)].Columns; }
    //! Position of the named index, or -1.
    int IndexOfName(const QString &name) const;
    //! The columns of the named index, empty when there is none.
    QStringList ColumnsOf(const QString &name) const;
    //! Appends a column to the named index, which is added at the end when it is new.
    void AddColumn(const QString &name, const QString &column);
    //! Replaces the columns of the named index (added at the end when new); no columns removes it.
    void SetColumns(const QString &name, const QStringList &columns);
    void Remove(const QString &name);
    QStringList Names() const;

    bool operator==(const TIndexList &other) const;

private:
    struct TIndex {
        QString Name;
        QStringList Columns;
        bool operator==(const TIndex &other) const = default;
    };
    std::vector<TIndex> indexes_;
};
