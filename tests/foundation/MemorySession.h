#pragma once
// In-memory readers, writers and session sides that drive the row loop in tests. They can be
// told to fail at a given row or call.

#include "engine/ConvertItem.h"
#include "engine/DataReader.h"
#include "engine/DataWriter.h"
#include "engine/Outputer.h"
#include "platform/Error.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceSetOptions.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class TMemoryReader : public TDataReader {
public:
    TMemoryReader(QString table, QStringList names, QList<QStringList> rows, QString badFile)
        : table_(std::move(table)), names_(std::move(names)), rows_(std::move(rows)), badFile_(std::move(badFile)) {}

    void Open() override
    {
        ++OpenCount;
        open_ = true;
        RowIndex = 1;
    }
    void Close() override
    {
        ++CloseCount;
        open_ = false;
    }
    void GotoIndex(int index) override
    {
        while (RowIndex < index)
            Next();
    }
    bool HasNext() override { return open_ && RowIndex <= rows_.size(); }
    void Next() override { ++RowIndex; }
    QString GetFieldName(int column) const override { return names_.value(column); }
    QString GetValue(int column) override
    {
        if (FailReadAtRow == RowIndex)
            throw Error(QStringLiteral("cannot read row %1").arg(RowIndex));
        return rows_[RowIndex - 1][column];
    }
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    int FieldCount() const override { return static_cast<int>(names_.size()); }
    QString GetSourceText() const override { return QStringLiteral("From Table: ") + table_; }
    QString GetBadFileName() const override { return badFile_; }

    int FailReadAtRow = -1;
    int OpenCount = 0;
    int CloseCount = 0;

private:
    QString table_;
    QStringList names_;
    QList<QStringList> rows_;
    QString badFile_;
    bool open_ = false;
};

//! Stores rows in memory; a row whose first value is in FailValues fails on Write.
class TMemoryWriter : public TDataWriter {
public:
    explicit TMemoryWriter(QStringList names) : names_(std::move(names)) {}

    QStringList GetFieldNames() const override { return names_; }
    void BeforeWork() override { ++BeforeWorkCount; }
    void AfterWork() override { ++AfterWorkCount; }
    void BeginRow() override { current_.clear(); }
    void SetValue(int column, const QString &text) override
    {
        if (text == FailSetValue)
            throw Error(QStringLiteral("value refused"));
        if (current_.size() <= column)
            current_.resize(column + 1);
        current_[column] = text;
    }
    void Write() override
    {
        ++WriteCount;
        if (FailValues.contains(current_.value(0)))
            throw Error(QStringLiteral("row refused: ") + current_.value(0));
        Rows.append(current_);
    }
    bool NeedsSourceStructure() const override { return false; }
    QString GetDestText() const override { return QStringLiteral("To Table: DEST"); }

    QList<QStringList> Rows;
    QSet<QString> FailValues;
    QString FailSetValue = QStringLiteral("\x01never");
    int WriteCount = 0;
    int BeforeWorkCount = 0;
    int AfterWorkCount = 0;

private:
    QStringList names_;
    QStringList current_;
};

class TMemorySourceItem : public TItemSourceOptions {
public:
    explicit TMemorySourceItem(std::unique_ptr<TMemoryReader> reader, QString table)
        : Reader(std::move(reader)), table_(std::move(table)) {}
    void PrepareConvert() override {}
    TDataReader *DataReader() override { return Reader.get(); }
    QString GetLongName() const override { return QStringLiteral("DB: mem, Table: ") + table_; }
    const TTableStruct *GetTableStruct() const override { return nullptr; }
    TSampleRows GetSampleRows() override { return {}; }
    int SelectedColumnCount() const override { return Reader->FieldCount(); }
    int OriginColumnCount() const override { return Reader->FieldCount(); }
    QString GetDescription() const override { return QStringLiteral("source ") + table_; }

    std::unique_ptr<TMemoryReader> Reader;
    QString table_;
};

class TMemoryDestItem : public TItemDestOptions {
public:
    TMemoryDestItem(TMemoryWriter *writer, QString table, bool writesRows = true)
        : Writer(writer), table_(std::move(table)), writesRows_(writesRows) {}
    void PrepareConvert() override { ++PrepareCount; }
    TDataWriter *DataWriter() override { return Writer; }
    bool WritesRows() const override { return writesRows_; }
    QString GetDescription() const override { return QStringLiteral("dest ") + table_; }

    TMemoryWriter *Writer;
    QString table_;
    bool writesRows_;
    int PrepareCount = 0;
};

class TMemorySourceSet : public TSourceSetOptions {
public:
    void SaveToFile(const QString &, const QString &) override {}
    void LoadFromFile(const QString &, const QString &) override {}
    bool IsEqual(const TDataConvertModel &other) const override { return dynamic_cast<const TMemorySourceSet *>(&other); }
    TItemSourceOptions *CurrentOptions() override { return Items[Current].get(); }
    QString GetCurrentItemName() const override { return Items[Current]->table_; }
    QString GetCurrentLongName() const override { return Items[Current]->GetLongName(); }

    std::vector<std::unique_ptr<TMemorySourceItem>> Items;
    size_t Current = 0;
};

class TMemoryDestSet : public TDestSetOptions {
public:
    void SaveToFile(const QString &, const QString &) override {}
    void LoadFromFile(const QString &, const QString &) override {}
    bool IsEqual(const TDataConvertModel &other) const override { return dynamic_cast<const TMemoryDestSet *>(&other); }
    TItemDestOptions *CurrentOptions() override { return Items[Current].get(); }
    QString GetCurrentItemName() const override { return Items.empty() ? QString() : Items[Current]->table_; }

    std::vector<std::unique_ptr<TMemoryDestItem>> Items;
    size_t Current = 0;
};

class TMemoryItemMap : public TItemMapOptions {
public:
    void SaveToFile(const QString &, const QString &) override {}
    void LoadFromFile(const QString &, const QString &) override {}
    bool IsEqual(const TDataConvertModel &other) const override { return dynamic_cast<const TMemoryItemMap *>(&other); }
    int GetItemCount() const override { return static_cast<int>(static_cast<TMemorySourceSet *>(SourceSet)->Items.size()); }
    void ConfigOne(int index) override
    {
        if (index == FailSelectAt)
            throw Error(QStringLiteral("item %1 cannot be configured").arg(index));
        if (OnSelect)
            OnSelect(index);
        static_cast<TMemorySourceSet *>(SourceSet)->Current = index;
        auto *dest = static_cast<TMemoryDestSet *>(DestSet);
        dest->Current = Shared ? 0 : index;
    }
    bool IsDestShared() const override { return Shared; }

    bool Shared = false;
    int FailSelectAt = -1;
    std::function<void(int)> OnSelect;
};

//! Collects the report lines in memory (and in the log file when one is named).
class TRecordingOutputer : public TLogConvertOutputer {
public:
    void WriteLine(const QString &text) override
    {
        Lines.append(text);
        TLogConvertOutputer::WriteLine(text);
    }
    QStringList Lines;
};

//! Rows "r1".."rN" with two columns: the row name and its number.
inline QList<QStringList> NumberedRows(int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("r%1").arg(i), QString::number(i)});
    return rows;
}
