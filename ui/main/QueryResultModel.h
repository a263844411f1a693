#pragma once

#include "platform/data/FieldType.h"

#include <QAbstractTableModel>
#include <QList>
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

private:
    TQuery *query_ = nullptr;
    QStringList names_;
    QList<TFieldType> types_;
    //! A cell holds a QString, a QByteArray (binary) or a null QVariant.
    QList<QList<QVariant>> rows_;
};
