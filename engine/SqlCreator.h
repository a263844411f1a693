#pragma once

#include "engine/WriteTable.h"
#include "parsing/NumberFormatParser.h"
#include "platform/RttiUtil.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDateFormatParser;
class TDBHelper;

//! How the writing side treats a column's values.
enum class TColumnClass : std::uint8_t { Plain, Date, Number, Boolean, TextLob, BinaryLob };

//! Builds the data statements of one destination table (INSERT, UPDATE, MERGE, truncate and
//! delete) with one named parameter per column, and turns value texts into what is bound or
//! written: numbers through the number parser, dates through the destination's date parser.
class TSqlCreator : public TObject {
public:
    TSqlCreator();
    ~TSqlCreator() override;

    //! Takes the table and makes the dialect helper and the date parser of its database kind.
    void SetTableStruct(TWriteTable table);
    const TWriteTable &Table() const { return table_; }
    //! Parameter names, column classes, placeholders and number formats afresh for a run.
    void Prepare();

    //! The statement of the write mode: UPDATE, MERGE, or INSERT for the other modes.
    QString GetWriteSql();
    //! The statement of the write mode for one row of a script: each column's place holds the
    //! SQL expression of its value (LiteralValue), put in once, so no value is read again.
    QString GetRowSql(const QStringList &literals) const;
    QString GetInsertSql() const;
    QString GetBatchInsertSql();
    //! Fails when the update key is not one of the written columns: an UPDATE without its
    //! condition would change every row of the table.
    QString GetUpdateSql() const;
    QString GetUpsertSql() const;
    QString GetTruncateSql() const { return QStringLiteral("truncate table ") + GetQualifiedTableName(); }
    QString GetDeleteSql() const { return QStringLiteral("delete from ") + GetQualifiedTableName(); }
    QString GetQualifiedTableName() const;
    //! A name as the destination's SQL spells it.
    QString QuoteName(const QString &name) const;

    //! The number text of a column in the plain form of the target; the column's layout is fixed
    //! by its first value of the run. Fails when the text is no number.
    QString ParseNumber(int column, const QString &text, TNumberTarget target);
    //! The date text made ready for the column's database form.
    QString FormatDate(int column, const QString &text);
    //! Also true for the empty text where the database keeps it as NULL.
    bool IsNullText(int column, const QString &text) const;
    //! Texts that stand for no date ("", "-", "--", "N/A" and zero dates); a real date such as
    //! 1900-01-01 is not one of them.
    static bool IsEmptyDate(const QString &text);
    //! Texts that stand for no number: "", "-", "--", "N/A".
    static bool IsEmptyNumber(const QString &text);
    bool HasDBType(const QString &typeName) const;
    bool HasLobColumns() const { return lobColumns_ > 0; }
    //! The value of a column as an SQL expression of the script: a quoted and escaped literal,
    //! a number, null, or the column's date conversion around the literal. Fails when a number
    //! column's text is no number.
    QString LiteralValue(int column, const QString &text);
    //! A quoted text literal; text over 4,000 bytes becomes concatenated TO_CLOB pieces that each fit.
    static QString TextLiteral(const QString &text);
    //! Text for a national character column: as TextLiteral when it is plain ASCII, otherwise
    //! UNISTR pieces with every other character escaped, so no character depends on the
    //! database's own character set; long text is joined from TO_NCLOB pieces.
    static QString NationalTextLiteral(const QString &text);
    //! Bytes (given as hexadecimal text) as HEXTORAW('…'); empty when the value is too long for
    //! one literal and must be appended to a LOB piece by piece (BinaryPieces).
    static QString BinaryLiteral(const QString &hex);
    //! The HEXTORAW pieces of a long binary value, each at most 2,000 bytes.
    static QStringList BinaryPieces(const QString &hex);
    //! Forgets the long binary values of the script row before.
    void BeginScriptRow() { longBinaries_.clear(); }
    //! The statement of one script row with its closing ";": as GetRowSql, or a PL/SQL block
    //! that builds each long binary value in a temporary LOB first (Oracle takes no binary
    //! literal over 2,000 bytes and refuses a CLOB into a BLOB), ended by a "/" line.
    QString GetRowScript(const QStringList &literals) const;
    //! Fails with the database's reason when the number column cannot hold the plain number text
    //! unchanged.
    void CheckNumberRange(int column, const QString &number) const;

    //! Learns the date format of every "Auto Detect" column from sample rows of the source.
    void ReadSourceSample(const QList<QStringList> &rows);

    int ColumnCount() const { return int(table_.Columns.size()); }
    TColumnClass ColumnClassOf(int column) const { return classes_[size_t(column)]; }
    TFieldType FieldTypeOf(int column) const { return table_.Columns[size_t(column)].FieldType; }
    const QString &ColumnName(int column) const { return table_.Columns[size_t(column)].Name; }

    //! Set by Prepare when a column has a binary LOB type.
    bool HasBinaryLob = false;
    QStringList ParamNames;
    QStringList Placeholders;

private:
    void MakeParamNames();
    void ClassifyColumns();
    void MakePlaceholders();
    QString DatePlaceholder(int column) const;
    //! The column's date format; a column without one, or not yet detected, is read in the
    //! default form, so that date text never reaches the database without a format.
    QString EffectiveDateFormat(int column) const;
    //! A binary value of a script: a literal, or the block variable of a long value.
    QString ScriptBinary(int column, const QString &hex);
    static QString LobVariable(int column);
    //! The key column's position; fails when the key is not a written column.
    int KeyColumn(bool caseSensitive) const;
    //! The statement of the write mode with each column's place filled by valueOf(column).
    QString WriteSqlWith(const std::function<QString(int)> &valueOf) const;
    //! The same for a given mode ("update", "upsert", anything else inserts).
    QString WriteSqlOfMode(const QString &mode, const std::function<QString(int)> &valueOf) const;

    //! The table; sample reading stores the detected date formats in it.
    TWriteTable table_;
    TNumberFormatParser numberParser_;
    std::vector<TNumberFormat> numberFormats_;
    std::vector<TColumnClass> classes_;
    int lobColumns_ = 0;
    //! The long binary values of the current script row: the column and its hexadecimal text.
    std::vector<std::pair<int, QString>> longBinaries_;
    std::unique_ptr<TDateFormatParser> dateParser_;
    //! The dialect of the table's database kind.
    std::unique_ptr<TDBHelper> helper_;
};

//! True for the texts of a plain decimal number: sign, digits, one decimal point, exponent.
bool IsPlainNumber(QStringView text);
//! The bytes of upper- or lower-case hexadecimal digits; fails on any other text.
QByteArray HexToBytes(const QString &text);
