#pragma once

#include <QString>
#include <vector>

class TDestOptions;
class TSourceOptions;

//! One entry of a table's fields map text: a source column and what it is written to.
struct TFieldsMapEntry {
    bool Included = false;
    QString Source;
    QString Dest;
    QString Format;
    bool Flag = false;
    bool operator==(const TFieldsMapEntry &other) const = default;
};

//! The fields map text of one table, as session files and the wizard keep it: an entry per
//! source column, joined by "|": included ("-1"/"0"), source column, destination field, format,
//! flag, joined by ";", each name and format escaped as a map piece (EscapeMapPiece). The one
//! reader and writer of that text.
class TFieldsMapStringTranslator {
public:
    //! The entries of a map text, in order (none for the empty text). Fails with a conversion
    //! error when an entry's included or flag piece is not a boolean text.
    static std::vector<TFieldsMapEntry> Entries(const QString &text);
    //! The text of entries (a column left out keeps only its name).
    static QString Text(const std::vector<TFieldsMapEntry> &entries);
    //! The position of the first included entry without a source column or a destination field,
    //! -1 when every included entry has both.
    static int FirstIncompleteEntry(const std::vector<TFieldsMapEntry> &entries);

    //! For a new table right after all source columns were chosen and the destination took
    //! every field of the table, so that the i-th field belongs to the i-th column.
    static QString ToText(const TSourceOptions &source, const TDestOptions &dest);
    //! Clears both sides and chooses the included columns and their fields. Fails with a
    //! conversion error when an entry's first piece is not a boolean text.
    static void ApplyText(const QString &text, TSourceOptions &source, TDestOptions &dest);
};
