#pragma once

#include "db/NameValueList.h"
#include "parsing/DateFormatParser.h"
#include "platform/data/FieldType.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TDBDictionary;
class TDBObjectFactory;

//! The working structure of a session's source or destination table: the selected fields, the
//! field types the data layer reports, per-field date formats and null markers, and what sample
//! rows tell about date formats and value kinds.
class TTableStruct {
public:
    TTableStruct();
    virtual ~TTableStruct();
    TTableStruct(const TTableStruct &) = delete;
    TTableStruct &operator=(const TTableStruct &) = delete;

    //! Empties names and lists; the write mode goes back to "Replace".
    void Clear();
    //! Takes the kind's date parser when the kind changes (the generic one for an empty kind).
    void SetDBType(const QString &kind);
    const QString &GetDBType() const { return DBType; }
    void SetSelectedFields(const QStringList &fields) { SelectedFields = fields; }
    //! Selected field = enumeration name of its field type ("ftString").
    TNameValueList GetFieldTypeNames() const;
    //! The field type of a field; fails for a field without one.
    TFieldType FieldType(const QString &name) const;
    bool IsDateTimeField(const QString &name) const;
    //! Some field's date format is still to be detected from samples.
    bool HasAutoDetectFormats() const;
    //! Replaces "auto detect" formats by the formats found in the sample columns.
    void ReadSourceSample(const TSampleRows &rows);
    //! Date formats and numeric columns of the sample, for flat destinations.
    void ReadSourceSampleForToFile(const TSampleRows &rows);
    //! Field types of a text source, from what its sample values look like.
    void ReadSourceSampleForFieldTypes(const TSampleRows &rows);
    TDateFormatParser &DateParser() const { return *dateParser_; }

    //! Database kind; selects the date parser.
    QString DBType;
    //! Field = date format mask, or "auto detect".
    TNameValueList FieldFormats;
    //! Field = text that stands for null.
    TNameValueList FieldNullIfs;
    //! Fields whose sample values are all numbers.
    QStringList NumericTextFields;
    //! Field names in the order the database returns them.
    QStringList SourceFieldNames;
    //! Field = database type text.
    TNameValueList FieldDBTypes;
    //! Field name to the data layer's field type.
    QHash<QString, TFieldType> FieldTypes;
    //! Fields taking part in the conversion.
    QStringList SelectedFields;
    QString Schema;
    QString TableName;
    //! Destination write mode text.
    QString LoadType = QStringLiteral("Replace");
    //! Destination update key text.
    QString UpdateKey;

private:
    //! Fails with the column-count message of the operation when index is past the sample's columns.
    static void CheckColumn(const TSampleRows &rows, const QString &operation, const QString &field, int index, bool withHeadLine);
    //! The display form of the column's detected format, or empty when it is not a usable date.
    QString DetectDateFormat(const TSampleRows &rows, int column);

    std::unique_ptr<TDateFormatParser> dateParser_;
};

//! The structure of a table of a database: fills itself from the dictionary of the database.
class TDBTableStruct : public TTableStruct {
public:
    //! Binds the objects of the database that holds the table (not owned) and takes its kind.
    void SetFactory(TDBObjectFactory *factory);
    TDBObjectFactory *GetFactory() const { return factory_; }
    //! Binds the catalogue reader of the database that holds the table (not owned) and takes its kind.
    void SetDictionary(TDBDictionary *dictionary);
    TDBDictionary *GetDictionary() const { return dictionary_; }
    //! Database types, names and field types of Schema.TableName (the table may be empty).
    void FillStruct();
    //! Names and field types of the result columns of the statement.
    void FetchFieldNamesAndTypes(const QString &sql);

private:
    TDBObjectFactory *factory_ = nullptr;
    TDBDictionary *dictionary_ = nullptr;
};
