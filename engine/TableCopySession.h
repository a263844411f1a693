#pragma once

#include "engine/ConvertItem.h"
#include "engine/DBReader.h"
#include "engine/ExecutableSession.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TConnection;

//! A source table (or query) of a copy built in code, read by a database reader.
class TTableSourceItem : public TItemSourceOptions {
public:
    //! Reads Table of the connection with "select * from" the quoted name, or the statement
    //! when one is given (then the item is a query).
    TTableSourceItem(TConnection *connection, const QString &table, const QString &statement = {});

    void PrepareConvert() override {}
    TDataReader *DataReader() override { return &Reader; }
    QString GetLongName() const override;
    const TTableStruct *GetTableStruct() const override { return nullptr; }
    //! The first ten rows, read by a reader of their own.
    TSampleRows GetSampleRows() override;
    int SelectedColumnCount() const override { return Reader.FieldCount(); }
    int OriginColumnCount() const override { return Reader.FieldCount(); }
    QString GetDescription() const override { return QStringLiteral("Source ") + Reader.GetSourceText(); }

    TUniDBReader Reader;

private:
    TConnection *connection_;
};

//! A destination of a copy built in code: the writer it was given and, optionally, what to do
//! to the destination before the item runs (creating the table, for instance).
class TTableDestItem : public TItemDestOptions {
public:
    TTableDestItem(std::unique_ptr<TDataWriter> writer, QString name, bool writesRows = true);

    void PrepareConvert() override
    {
        if (Prepare)
            Prepare();
    }
    TDataWriter *DataWriter() override { return Writer.get(); }
    bool WritesRows() const override { return writesRows_; }
    QString GetDescription() const override { return QStringLiteral("Destination ") + Writer->GetDestText(); }

    std::unique_ptr<TDataWriter> Writer;
    QString Name;
    std::function<void()> Prepare;

private:
    bool writesRows_;
};

//! A table-to-table session built in code: each pair copies one source item to one destination.
class TTableCopySession : public TExecutableSession {
public:
    TTableCopySession();
    ~TTableCopySession() override;

    void Add(std::unique_ptr<TTableSourceItem> source, std::unique_ptr<TTableDestItem> dest);

    int ItemCount() const override { return int(sources_.size()); }
    void ConfigOne(int index) override;
    bool CanConvertItem() override { return dests_[size_t(current_)]->WritesRows(); }
    void AfterConvertOne(int) override {}
    QString GetCurrentSourceItemName() const override { return sources_[size_t(current_)]->Reader.TableName; }
    QString GetCurrentDestItemName() const override { return dests_[size_t(current_)]->Name; }
    QString GetCurrentSourceLongName() const override { return sources_[size_t(current_)]->GetLongName(); }
    QString ItemsWord() const override { return QStringLiteral("tables"); }
    QString GetFileExt() const override { return QStringLiteral("uld"); }
    void WriteToFile(const QString &) override {}
    void SetSucceededItems(const QStringList &names) override { SucceededItems = names; }
    TConvertItem &GetConvertItem() override { return item_; }

    //! Failed rows after which an item stops; 0 is no limit.
    int ErrorsToAllow = 0;
    QStringList SucceededItems;

private:
    std::vector<std::unique_ptr<TTableSourceItem>> sources_;
    std::vector<std::unique_ptr<TTableDestItem>> dests_;
    int current_ = 0;
    TConvertItem item_;
};
