#pragma once

#include "platform/data/FieldType.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QVariant>

class TQuery;

//! The rows of an open query as a table for a grid. Rows are read from the query only as the
//! grid scrolls to them (fetchMore), so a result of any size opens at once.
class TQueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQueryResultModel(QObject *parent = nullptr);

    //! Shows the query's result (not owned) from its first row; nullptr or a closed query empties.
    void SetQuery(TQuery *query);
    void Clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    //! Reads every row not read yet (for copying a whole column or the whole result).
    void FetchAll();
    TFieldType FieldType(int column) const { return types_.value(column, TFieldType::ftUnknown); }
    //! The value as text; a binary value as hexadecimal digits.
    QString Text(int row, int column) const;
    bool IsLongText(int column) const;
    bool IsBinary(int column) const;

    //! Rows read per round of fetchMore.
    int FetchRows = 200;

    // Cached edits: cells (binary ones excepted) may be changed while the model is editable;
    // the changes stay here until they are stored (AcceptRow) or dropped (CancelEdits).
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QString FieldName(int column) const { return names_.value(column); }
    bool HasEdits() const { return !originals_.isEmpty(); }
    //! Rows with edits not stored yet, in row order.
    QList<int> EditedRows() const { return originals_.keys(); }
    //! A cell as read from the database (before edits), and as it is now: a QString, a
    //! QByteArray or a null QVariant.
    QVariant Original(int row, int column) const;
    QVariant Value(int row, int column) const { return rows_[row][column]; }
    bool IsEdited(int row, int column) const;
    //! The row's edits were stored: its values become the values as read.
    void AcceptRow(int row);
    //! Drops every edit not stored.
    void CancelEdits();

signals:
    //! The set of edits not stored changed (an edit, a store, a cancel, a new result).
    void EditsChanged();

private:
    TQuery *query_ = nullptr;
    QStringList names_;
    QList<TFieldType> types_;
    //! A cell holds a QString, a QByteArray (binary) or a null QVariant.
    QList<QList<QVariant>> rows_;
    bool editable_ = false;
    //! The values as read of each row that has edits.
    QMap<int, QList<QVariant>> originals_;
};
