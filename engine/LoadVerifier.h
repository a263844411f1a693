#pragma once

#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TConnection;
class TSqlCreator;
class TValue;

//! How much a run checks of what it wrote: nothing, the row count, or the row count and every
//! column's content.
enum class TVerifyLevel : std::uint8_t { Off, Count, Full };

//! The level of "off", "count" or "full" (any case); ok is false for any other text.
TVerifyLevel VerifyLevelOf(const QString &text, bool *ok = nullptr);
QString VerifyLevelName(TVerifyLevel level);

//! What the check after an item found.
struct TVerifyResult {
    TVerifyLevel Level = TVerifyLevel::Off;
    //! A check ran (false when verification is off or the destination cannot be checked).
    bool Done = false;
    bool Passed = true;
    //! What was counted: "rows added", "rows in the table", "rows touched by key".
    QString CountWord;
    qint64 Expected = 0;
    qint64 Found = 0;
    //! The columns whose content differs from what was sent.
    QStringList DifferentColumns;
    //! Columns whose content was compared and found equal.
    int EqualColumns = 0;
    //! Columns whose content could not be compared, each with the reason.
    QStringList UncomparedColumns;
    //! Why nothing was checked, or what the check left out.
    QString Note;
    //! Rows in the destination table after the run; -1 when it was not counted.
    qint64 DestRows = -1;
    //! Of the rows written by key (Update, Upsert): how many were new and how many were changed
    //! rows that were there; -1 for other modes or when not counted.
    qint64 Inserted = -1;
    qint64 Updated = -1;
    //! The first row that differs, by the run's key and the table's key column, such as
    //! "source row 7 (Id=7) holds other values"; empty when none was found or looked for.
    QString FirstDifference;

    //! One line for the log: the figures and the outcome.
    QString Text() const;
};

//! Proves that a destination table holds what the writer sent: the rows counted in the table
//! (before and after, for an Append into a table that held rows) or touched by key, and per
//! column an order-independent digest of the values as they were bound, compared with the same
//! digest the database computes over the table with its own functions (STANDARD_HASH over a
//! canonical text), or, for types without an exact text (LOBs, binary floating point), over the
//! values read back. The digest of a column is the count of its non-NULL values and the sum of
//! a 60-bit hash of each, so it is the same in any row order and adds up over rows: a changed
//! value, a missing row and an extra row each change it.
class TLoadVerifier {
public:
    TLoadVerifier(TSqlCreator &creator, TVerifyLevel level);
    ~TLoadVerifier();

    TVerifyLevel Level() const { return level_; }
    //! After the table is emptied (Replace) and before the first row: the state to compare with.
    void Begin(TConnection &connection);
    //! The row about to be stored, under a key of the run (its source row number), with the
    //! values as bound: slotOf(column) gives a column's bound value.
    template <class SlotOf> void AddRow(int key, SlotOf &&slotOf)
    {
        if (level_ == TVerifyLevel::Off)
            return;
        // The rows not yet committed lie one after another in flat buffers that keep their
        // room between commits: no allocation per row.
        const size_t n = columns_.size();
        TPending pending;
        pending.Key = key;
        pending.First = pendingHashes_.size();
        pendingHashes_.resize(pending.First + n, kNull);
        std::uint64_t *hashes = pendingHashes_.data() + pending.First;
        if (level_ == TVerifyLevel::Full) {
            for (size_t c = 0; c < n; ++c)
                hashes[c] = HashOf(int(c), slotOf(int(c)));
            pending.Row = RowPrint(key, hashes);
        }
        pending_.push_back(pending);
        Add(hashes, 1);
    }
    //! The database's count of rows the row's statement touched (keyed writes).
    void Touched(int key, qint64 rows);
    //! A row given back as not stored (a failed row, a refused commit).
    void Forget(int key);
    //! Every row taken so far is committed: none can be given back any more.
    void Committed();
    //! After the last commit: counts and digests of the table compared with what was sent.
    TVerifyResult Finish(TConnection &connection);

    //! The canonical text of a value for the database's hash: ASCII, with every other UTF-16
    //! code unit and the backslash as \XXXX (as ASCIISTR gives it).
    static QByteArray AsciiText(const QString &text);
    //! The same into out, whose room is kept for the next value.
    static void AsciiTextInto(const QString &text, QByteArray &out);
    //! The first 60 bits of the MD5 of bytes, as the database's query reads them.
    static std::uint64_t Hash60(const QByteArray &bytes);
    //! A plain decimal text as Oracle's TO_CHAR without a format writes the number (no leading
    //! zero before the point, no trailing zeros); empty when it needs more than 38 significant
    //! digits or 40 characters, which Oracle would round or write in scientific form.
    static QString OracleNumberText(const QString &plain);

private:
    enum class TWay : std::uint8_t { Text, CharText, Number, Date, Timestamp, Raw, ReadText, ReadBytes, ReadDouble, ReadSingle, None };
    struct TColumn {
        QString Name;
        TWay Way = TWay::None;
        //! Why the column is not compared (set at the start, or at the first value that has no
        //! exact form).
        QString Why;
        qint64 Count = 0;
        unsigned __int128 Sum = 0;
    };
    //! What is kept of each stored row to find the first one that differs after a failed check:
    //! a hash of its compared values, a hash of its key value and its source row number.
    struct TRowPrint {
        std::uint64_t Row = 0;
        std::uint64_t Key = 0;
        int SourceRow = 0;
    };
    struct TPending {
        int Key = 0;
        //! Where the row's hashes start in pendingHashes_.
        size_t First = 0;
        TRowPrint Row;
        qint64 Touched = 0;
        //! Given back as not stored.
        bool Forgotten = false;
    };
    //! The pending row of a key, the latest when a key came twice (items sharing a writer).
    TPending *FindPending(int key);
    struct TTableDigest {
        qint64 Rows = 0;
        std::vector<qint64> Counts;
        std::vector<unsigned __int128> Sums;
    };
    static constexpr std::uint64_t kNull = ~std::uint64_t(0);
    static constexpr std::uint64_t kNoForm = ~std::uint64_t(0) - 1;

    std::uint64_t HashOf(int column, const TValue &value);
    void Add(const std::uint64_t *hashes, int sign);
    bool Keyed() const { return keyed_; }
    //! Count and digests of the whole table: one query for the database's digests, one read
    //! of the read-back columns.
    TTableDigest Measure(TConnection &connection);
    QString HashExpression(int column) const;
    //! The canonical text the database hashes for a column ("" when the column is read back).
    QString InputExpression(int column) const;
    //! The database's hash of one value of a column, as a number ("" when the column is read back).
    QString RowHashExpression(int column) const;
    TRowPrint RowPrint(int key, const std::uint64_t *hashes) const;
    //! Reads the table row by row to name the first row that differs from the rows sent.
    QString LocateDifference(TConnection &connection);
    qint64 CountRows(TConnection &connection);

    TSqlCreator &creator_;
    TVerifyLevel level_;
    bool keyed_ = false;
    bool append_ = false;
    std::vector<TColumn> columns_;
    std::vector<TPending> pending_;
    //! Reused for every value: the hash object and the canonical text.
    QCryptographicHash md5_{QCryptographicHash::Md5};
    QByteArray text_;
    //! The first 60 bits of md5_'s hash of bytes.
    std::uint64_t HashBytes(QByteArrayView bytes);
    std::vector<std::uint64_t> pendingHashes_;
    //! The committed rows' prints (full level, Append and Replace only).
    std::vector<TRowPrint> prints_;
    //! The column whose value names a row: the update key, or else the first compared column.
    int keyColumn_ = -1;
    //! A column stopped being compared after rows were hashed with it: their prints cannot be
    //! matched with the table's.
    bool printsSpoiled_ = false;
    qint64 rowsBefore_ = 0;
    qint64 rows_ = 0;
    qint64 touched_ = 0;
    TTableDigest before_;
    QString beginError_;
};
