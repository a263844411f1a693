#pragma once
// The text forms that option objects keep in session files: pieces cut at a separator, the
// comma lists of string lists, and boolean texts.

#include "platform/TextUtil.h"

#include <QString>
#include <QStringList>

//! Trims blanks and control characters at both ends, then cuts at every separator; every piece
//! counts, empty ones too, and a text without the separator is one piece.
QStringList SplitOptionText(const QString &text, const QString &separator);

//! A name or value as one piece of a map text ("TableMaps", "FieldsMaps", "DestFields",
//! "SelectedColumnNames"): "`" and the characters that would cut the text (";", "|", "=" and
//! control characters) are written as "`" and two hexadecimal digits of the character's code.
//! Access names cannot hold "`", so texts written before this escaping read as they did.
QString EscapeMapPiece(const QString &piece);
//! A piece read back: "`" and two hexadecimal digits stand for that character; a "`" followed by
//! anything else is kept as it stands.
QString UnescapeMapPiece(const QString &piece);

//! Items separated by ","; an item that is empty or holds a blank, a control character, a
//! comma or a double quote is enclosed in double quotes with inner quotes doubled.
QString ToCommaText(const QStringList &items);
//! Reads a comma list back: commas and, outside quotes, blanks and control characters separate items.
QStringList FromCommaText(const QString &text);

//! A boolean text of a map text, read by ReadBoolText; anything else fails with "'text' is not a
//! valid boolean value". Written back by BoolToText.
bool ParseBoolText(const QString &text);

//! "DB: " + the connection's description + ", Table: " + the trimmed table, with the trimmed
//! schema and "." before it when there is one: how sources and destinations name a table.
QString DBTableName(const QString &connection, const QString &schema, const QString &table);
