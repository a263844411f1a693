#pragma once

#include "engine/ConvertItem.h"
#include "engine/DataWriter.h"
#include "session/DataConvertModel.h"

#include <QStringList>
#include <memory>

class TDBObjectFactory;
class TDBTableStruct;
class TPartColumnDataReaderAdapter;
class TUniDBReader;

//! Where the rows of an item come from, and which of its columns are taken. The chosen columns
//! are the parallel lists ColumnIndexes (0-based positions into OriginColumnNames, in map order)
//! and SelectedColumnNames.
class TSourceOptions : public TDataConvertModel, public TItemSourceOptions {
public:
    TSourceOptions();
    ~TSourceOptions() override;

    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    //! Reads the column names and up to ten sample rows of the source anew.
    void Refresh() override;
    void GetDescription(QString &text) const override;
    QString GetDescription() const override;

    // What the row loop asks.
    void PrepareConvert() override;
    TDataReader *DataReader() override;
    QString GetLongName() const override { return GetSourceName(); }
    const TTableStruct *GetTableStruct() const override;
    //! The sample rows cut to the chosen columns, in map order.
    TSampleRows GetSampleRows() override;
    int SelectedColumnCount() const override { return int(ColumnIndexes.size()); }
    int OriginColumnCount() const override { return int(OriginColumnNames.size()); }

    virtual void CreateTableStruct();
    virtual void CreateReader();
    virtual void PrepareReader() = 0;
    virtual void PrepareSampleReader() = 0;
    virtual void FillTableStruct() = 0;
    //! The names of the chosen columns, from their positions (a new list).
    virtual QStringList GetSelectedColumnNames() const;
    //! Makes the chosen positions match the chosen names, or the positions the current columns.
    //! A chosen column the source no longer has fails the item with its name: taking other
    //! columns in its place would shift every later column into the wrong field.
    virtual void ValidateColumnIndexes();
    virtual bool CanSelectColumns() const { return true; }
    virtual void BeforeRefresh() {}
    //! Position of a column name in OriginColumnNames (exact, else without regard to case), or -1.
    virtual int IndexOfColumn(const QString &name) const;
    virtual void RefreshTableStruct() { FillTableStruct(); }
    virtual QString GetSourceName() const = 0;
    virtual QString GetTableName() const = 0;
    virtual void SetTableName(const QString &name);
    //! False while there is nothing to read yet (no table, no query text).
    virtual bool CanRefresh() const = 0;

    // The field map page's operations.
    void ClearColumnSelection();
    void AddColumn(int index, const QString &name);
    void SelectAllColumns();
    bool IsColumnSelected(int index) const { return ColumnIndexes.contains(QString::number(index)); }
    int PositionOfColumn(int index) const { return int(ColumnIndexes.indexOf(QString::number(index))); }

    //! "SetType1To1", or the set's "SetTypeNTo1" / "SetTypeNToN".
    QString SetType = QStringLiteral("SetType1To1");
    QString ItemName;
    QString DefaultDestName;
    bool MapColumns = false;
    QStringList ColumnIndexes;
    QStringList SelectedColumnNames;
    QStringList OriginColumnNames;
    TSampleRows SampleRows;
    std::unique_ptr<TDBTableStruct> TableStruct;
    std::unique_ptr<TUniDBReader> Reader;
    std::unique_ptr<TPartColumnDataReaderAdapter> ColumnAdapter;
    //! The source database (not owned; none before logon).
    TDBObjectFactory *DBObjectFactory = nullptr;

protected:
    //! The process-wide source database; fails when there is none to read from.
    TDBObjectFactory &SourceFactory() const;
    //! All columns are chosen, in source order.
    bool AllColumnsChosen() const;
};
