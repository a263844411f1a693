#pragma once

#include <QString>

class TDestOptions;
class TSourceOptions;

//! Converts between the fields map text of one table and the column selection of the source
//! and the field list of the destination. An entry per source column, joined by "|": included
//! ("-1"/"0"), source column, destination field, format, flag, joined by ";", each name and
//! format escaped as a map piece (EscapeMapPiece).
class TFieldsMapStringTranslator {
public:
    //! For a new table right after all source columns were chosen and the destination took
    //! every field of the table, so that the i-th field belongs to the i-th column.
    static QString ToText(const TSourceOptions &source, const TDestOptions &dest);
    //! Clears both sides and chooses the included columns and their fields. Fails with a
    //! conversion error when an entry's first piece is not a boolean text.
    static void ApplyText(const QString &text, TSourceOptions &source, TDestOptions &dest);
};
