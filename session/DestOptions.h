#pragma once

#include "db/NameValueList.h"
#include "engine/ConvertItem.h"
#include "session/DataConvertModel.h"

#include <QStringList>
#include <memory>

class TDateFormatMatcher;

//! One destination field as the pages and the item map hand it over.
struct TDestItemInfo {
    QString Name;
    //! Date or number format text.
    QString Format;
    //! Text that stands for NULL.
    QString NullIf;
    bool Flag = false;
};

//! Where the rows of an item go. The k-th entry of FieldNames receives the k-th chosen source
//! column, with its format and NULL text.
class TDestOptions : public TDataConvertModel, public TItemDestOptions {
public:
    TDestOptions();
    ~TDestOptions() override;

    bool IsEqual(const TDataConvertModel &other) const override;
    QString GetDescription() const override;
    using TDataConvertModel::GetDescription;

    // What the row loop asks.
    void PrepareConvert() override;
    TDataWriter *DataWriter() override { return Writer; }

    virtual void CreateWriters() {}
    virtual void FreeWriters() {}
    virtual void PrepareWriter() = 0;
    virtual bool NeedRefreshAfterNTo1First() const { return false; }
    virtual void RefreshAfterNTo1First(const QStringList & /*columnNames*/) {}
    virtual QString GetDestName() const = 0;
    virtual QString GetTableName() const = 0;
    //! The map starts afresh from the destination's own fields.
    virtual void ResetFields() {}

    void ClearFields();
    //! Appends a field; its format is kept only for a date or time field.
    void AddField(const TDestItemInfo &info);
    //! Appends a field read from a session file; its format is kept whatever the field's type.
    void LoadField(const TDestItemInfo &info);
    QString GetFieldName(int i) const { return FieldNames.value(i); }
    QString GetFieldFormat(int i) const { return Formats.Value(FieldNames.value(i)); }
    QString GetFieldNullIf(int i) const { return NullIfs.Value(FieldNames.value(i)); }
    bool IsFieldFlagged(int i) const { return FlaggedFields.contains(FieldNames.value(i)); }
    int GetFieldCount() const { return int(FieldNames.size()); }

    QStringList FieldNames;
    //! Field = format; only non-empty formats.
    TNameValueList Formats;
    //! Field = NULL text; only non-empty texts.
    TNameValueList NullIfs;
    QStringList FlaggedFields;
    //! The writer chosen for the run (one of the owned writers).
    TDataWriter *Writer = nullptr;
    std::unique_ptr<TDateFormatMatcher> DateMatcher;
    //! Set each time a Tables To Tables item is applied.
    bool InBatchItem = false;
    //! The destination receives the items of a Similar Tables To 1 Table run in turn.
    bool InSet = false;
    bool IsFirstItem = false;
    bool IsLastItem = false;
};
