#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

//! Which file an Access database is written as.
enum class TJetFormat : uint8_t {
    Jet4,  //!< .mdb of Access 2000 to 2003
    Ace12, //!< .accdb of Access 2007
};

//! The column types the writer supports, with their codes in a table definition.
enum class TJetColumnType : uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    LongInteger = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OleObject = 0x0B,
    Memo = 0x0C,
    ReplicationId = 0x0F,
    Decimal = 0x10,
    //! Attachment, multi-valued and version-history columns (.accdb only): each row keeps a link
    //! number; the values are rows of a hidden table of the column.
    Complex = 0x12,
    //! Access 2019's "Date/Time Extended": 100 ns, years 1 to 9999, kept as 42 ASCII bytes.
    DateTimeExtended = 0x14,
};

//! What the hidden table of a complex column holds.
enum class TJetComplexKind : uint8_t {
    None,
    //! Any number of values of one type per row (Access's "Allow Multiple Values").
    MultiValue,
    //! Files: FileData, FileFlags, FileName, FileTimeStamp, FileType, FileURL.
    Attachment,
    //! Earlier texts of an append-only Memo column: the text and when it was written.
    VersionHistory,
};

//! One column of a table to create.
struct TJetColumn {
    //! Column name (at most 64 characters).
    QString Name;
    //! Storage type.
    TJetColumnType Type = TJetColumnType::LongInteger;
    //! Text: characters (1..255); Binary: bytes (1..255, 510 at most in the file); others ignore it.
    int Size = 0;
    //! Decimal: total digits (1..28).
    int Precision = 18;
    //! Decimal: digits after the point (0..Precision).
    int Scale = 0;
    //! Required: NULL is refused when writing rows.
    bool NotNull = false;
    //! Long Integer filled by the writer with 1, 2, 3 ... when a row leaves it NULL.
    bool AutoNumber = false;
    //! Text: store characters below U+0100 as one byte (Access's "Unicode Compression").
    bool UnicodeCompression = true;
    //! A calculated column (Access 2010 and later) when not empty: the expression, kept among the
    //! column's properties; each row stores its result (the value given) behind a header.
    QString Expression;
    //! Complex columns: what their hidden table holds.
    TJetComplexKind ComplexKind = TJetComplexKind::None;
    //! Multi-valued columns: the type of each value (Text, Long Integer, ...) and its size.
    TJetColumnType ValueType = TJetColumnType::Text;
    int ValueSize = 255;
    //! Version-history columns: the Memo column of the same table whose texts they keep.
    QString Versions;
    //! Complex columns: the number that MSysComplexColumns knows the column by; set by the database.
    int32_t ComplexId = 0;
    //! The column's number in rows (its null-mask bit, what indexes name it by); -1 for its place
    //! in the list. Access gives a column inserted between others the next free number and keeps
    //! the numbers of deleted columns unused, so the two differ in edited tables.
    int Number = -1;
    //! Rows added before this many rows were written before the column was added to the table:
    //! they do not carry it (Access does not rewrite them), so it reads as NULL (No for Yes/No).
    int64_t AddedAfterRows = 0;
};

//! One column of an index and its direction.
struct TJetIndexColumn {
    //! Position of the column in the table definition.
    int Column = 0;
    //! False for a descending column.
    bool Ascending = true;
};

//! An index of a table to create.
struct TJetIndex {
    //! Index name; a primary key is usually called "PrimaryKey".
    QString Name;
    //! Indexed columns, at most 10.
    std::vector<TJetIndexColumn> Columns;
    //! The table's primary key (implies Unique and no NULLs).
    bool Primary = false;
    //! No two rows may have the same key.
    bool Unique = false;
};

//! A design property of a table or of one of its columns that the catalog keeps beside the
//! definition (a default value, a validation rule, a description).
struct TJetDesignProperty {
    //! The column's name; empty for the table itself.
    QString Column;
    //! "DefaultValue", "ValidationRule", "ValidationText", "Description" (text) or
    //! "AllowZeroLength" (yes/no: "yes", "no").
    QString Name;
    QString Value;
};

//! A table to create: its columns, indexes and design properties.
struct TJetTableDef {
    QString Name;
    std::vector<TJetColumn> Columns;
    std::vector<TJetIndex> Indexes;
    std::vector<TJetDesignProperty> Properties = {};
};

//! A Currency value: the amount times 10,000.
struct TJetCurrency {
    int64_t Scaled = 0;
    bool operator==(const TJetCurrency &) const = default;
};

//! A Decimal value: the digits without the point; the column's scale says where the point is.
struct TJetDecimal {
    bool Negative = false;
    //! At most 28 digits, so it fits in 96 bits.
    unsigned __int128 Unscaled = 0;
    bool operator==(const TJetDecimal &) const = default;
};

struct TJetComplexValue;

//! A value of one column of one row. The column's type decides which alternative it must hold:
//! bool (Boolean), int64_t (Byte, Integer, Long Integer), double (Single, Double), TJetCurrency,
//! TJetDecimal, QDateTime (Date/Time; read as a wall clock time, time zone ignored), QString (Text,
//! Memo), QByteArray (Binary, OLE Object), QUuid (Replication ID); Date/Time Extended takes a
//! QDateTime or the text "yyyy-MM-dd HH:mm:ss" with up to seven fraction digits; a complex column
//! takes a TJetComplexValue (or NULL for none); std::monostate is NULL.
using TJetValue = std::variant<std::monostate, bool, int64_t, double, TJetCurrency, TJetDecimal, QDateTime, QString,
                               QByteArray, QUuid, std::shared_ptr<const TJetComplexValue>>;

//! The values a complex column holds in one row: each entry is a row of the column's hidden
//! table, its values in the order of the kind's columns (multi-valued: the value; attachment:
//! FileData, FileFlags, FileName, FileTimeStamp, FileType, FileURL; version history: the text and
//! the date it was written).
struct TJetComplexValue {
    std::vector<std::vector<TJetValue>> Entries;
};

//! A complex column's value holding these entries.
TJetValue JetComplexValue(std::vector<std::vector<TJetValue>> entries);

//! An attachment's FileData as Access keeps it: a flag (0: not compressed), the length of what
//! follows, then a header naming the file type and the file's bytes.
QByteArray JetAttachmentData(const QString &fileType, const QByteArray &contents);

//! Display name of a column type, as Access calls it.
QString JetColumnTypeName(TJetColumnType type);
