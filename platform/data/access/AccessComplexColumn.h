#pragma once

#include "platform/data/Value.h"

#include <QString>

#include <unordered_map>

class TMdbFile;
class TMdbTable;

//! An attachment, multi-valued or version-history column (Access 2007 and later). Each row
//! keeps only a link number; the values are rows of a hidden table that MSysComplexColumns
//! names. They are read once and each row's link is turned into the text that is copied:
//! multi-valued columns give their values as Access shows them ("a, b"), attachments the file
//! names (not the files), version histories the newest text.
class TAccessComplexColumn {
public:
    enum class TKind { MultiValue, Attachment, VersionHistory, Unreadable };

    //! Reads the hidden table of column of table. A column whose hidden table cannot be found
    //! or is of a kind not known here is Unreadable: its link numbers are copied as they are.
    TAccessComplexColumn(const TMdbFile &file, const TMdbTable &table, unsigned column, bool useUnicode);

    TKind Kind() const { return kind_; }
    //! The values are copied (as far as the kind allows; attachments lose their contents).
    bool Complete() const { return kind_ == TKind::MultiValue || kind_ == TKind::VersionHistory; }
    //! The log line that says what is copied for the column.
    QString Description() const;
    //! Turns a decoded link number into the row's text: NULL when the row holds no values.
    void Resolve(TValue &value) const;

private:
    void Load(const TMdbFile &file, const TMdbTable &table, unsigned column, bool useUnicode);

    TKind kind_ = TKind::Unreadable;
    QString table_;
    QString column_;
    //! Why the values cannot be read (Unreadable only).
    QString reason_;
    std::unordered_map<qint64, QString> texts_;
};
