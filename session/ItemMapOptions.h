#pragma once

#include "schema/ForeignKeyCommand.h"
#include "session/DataConvertModel.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TConvertSessionObjectFactory;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapSourceColumnOptions;
class TSourceSetOptions;

//! One entry of a Tables To Tables map: a source table and its destination.
struct TItemMapItem {
    bool Selected = true;
    QString Source;
    //! A destination table, "To Be Created", or empty.
    QString Dest;
    bool operator==(const TItemMapItem &other) const = default;
};

//! Pairs source items with destination items and drives the items of a run.
class TItemMapOptions : public TDataConvertModel {
public:
    virtual void SetSourceSet(TSourceSetOptions *sourceSet) { SourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions *destSet) { DestSet = destSet; }
    //! Number of source/destination pairs.
    virtual int GetItemCount() const = 0;
    //! Makes pair index the current item of both sides.
    virtual void ConfigOne(int index) = 0;
    //! Finishes pair index after its rows were written.
    virtual void AfterConvertOne(int /*index*/) {}
    //! Finishes the run once every item is done; returns a line per thing the destination
    //! refused (the run then fails).
    virtual QStringList AfterConvertAll() { return {}; }
    //! All items write to one destination (many-to-one sessions).
    virtual bool IsDestShared() const { return false; }

    TSourceSetOptions *SourceSet = nullptr;
    TDestSetOptions *DestSet = nullptr;
};

//! Nothing to store: the map keeps no settings of its own.
class TStatelessItemMapOptions : public TItemMapOptions {
public:
    void SaveToFile(const QString &, const QString &) override {}
    void LoadFromFile(const QString &, const QString &) override {}
    bool IsEqual(const TDataConvertModel &) const override { return true; }
};

//! One source into one destination (Table To Table, Query To Table).
class T1To1ItemMapOptions : public TStatelessItemMapOptions {
public:
    int GetItemCount() const override;
    void ConfigOne(int) override {}
};

//! Every chosen table, in turn, into one destination (Similar Tables To 1 Table).
class TNTo1ItemMapOptions : public TStatelessItemMapOptions {
public:
    int GetItemCount() const override;
    //! Selects source item index and marks the shared destination's first and last item.
    void ConfigOne(int index) override;
    bool IsDestShared() const override { return true; }
};

//! Each selected source table into its own destination table (Tables To Tables).
class TNToNItemMapOptions : public TItemMapOptions {
public:
    TNToNItemMapOptions(TConvertSessionObjectFactory &factory, const QString &sourceType, const QString &destType);
    ~TNToNItemMapOptions() override;

    //! The source column options, then the destination column options.
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;
    void GetDescription(QString &text) const override;

    void SetSourceSet(TSourceSetOptions *sourceSet) override;
    void SetDestSet(TDestSetOptions *destSet) override;
    //! The selected items.
    int GetItemCount() const override;
    //! Selects the index-th selected item's source, creates its destination table when it
    //! does not exist, points the destination at it and applies the item's fields map.
    void ConfigOne(int index) override;
    //! Builds the indexes of a table created for the item, now that its rows are in.
    void AfterConvertOne(int index) override;
    //! Gives the tables of the run the foreign keys of the source's relationships between them,
    //! when CreateForeignKeys is set.
    QStringList AfterConvertAll() override;
    //! The position in Items of the index-th selected item. The positions are listed once and
    //! listed again when Items changed size or the entry found is no longer selected, so a run
    //! of many items does not count through Items per item.
    int GetOriginIndex(int index) const;

    //! The destination an item's run creates.
    static QString ToBeCreated() { return QStringLiteral("To Be Created"); }
    //! The destination table a source item goes to by default: among tables, the one named as
    //! the source without its folder and last suffix (case ignored), else the one named as a
    //! table of the destination kind would clean that name; ToBeCreated() when there is none.
    static QString MatchDestTable(const QString &source, const QStringList &tables, const QString &destKind);

    std::vector<TItemMapItem> Items;
    //! Relationships between tables of the run become foreign keys after the last item (session
    //! key "CreateForeignKeys", on unless the file says otherwise).
    bool CreateForeignKeys = true;
    //! A table the run makes carries the source's design: required columns as NOT NULL
    //! ("CreateNotNulls"), default values ("CreateDefaults"), descriptions as comments
    //! ("CreateComments"); each on unless the file says otherwise.
    bool CreateNotNulls = true;
    bool CreateDefaults = true;
    bool CreateComments = true;
    //! Validation rules become check constraints after the table's rows ("CreateChecks").
    bool CreateChecks = true;
    std::unique_ptr<TItemMapSourceColumnOptions> SourceColumnOptions;
    std::unique_ptr<TItemMapDestColumnOptions> DestColumnOptions;

private:
    //! The tables the run has filled.
    std::vector<TForeignKeyCommand::TFilledTable> filled_;
    //! Positions of the selected items, and the size of Items they were listed from.
    mutable std::vector<int> selectedPositions_;
    mutable size_t listedSize_ = 0;
};
