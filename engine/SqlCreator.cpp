#include "engine/SqlCreator.h"

#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "parsing/DateFormatParser.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/FieldKind.h"

#include <algorithm>

namespace {

//! Characters a parameter name may hold; any other ends the name in a statement.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

//! Replaces every marker that is a whole parameter name (not the start of a longer name).
void ReplaceMarker(QString &sql, const QString &marker, const QString &literal)
{
    qsizetype from = 0;
    while ((from = sql.indexOf(marker, from)) >= 0) {
        const qsizetype end = from + marker.size();
        if (end < sql.size() && IsNameChar(sql[end])) {
            from = end;
            continue;
        }
        sql.replace(from, marker.size(), literal);
        from += literal.size();
    }
}

//! A text as an SQL string literal: quotes doubled, nothing else changed.
QString Quoted(const QString &text)
{
    QString v = text;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

bool IsPlainNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        qsizetype exp = 0;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    return i == n;
}

QByteArray HexToBytes(const QString &text)
{
    auto nibble = [&](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        throw Error(QStringLiteral("Invalid hexadecimal text: ") + text.left(40));
    };
    if (text.size() % 2 != 0)
        throw Error(QStringLiteral("Invalid hexadecimal text: ") + text.left(40));
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((nibble(text[2 * i]) << 4) | nibble(text[2 * i + 1]));
    return bytes;
}

TSqlCreator::TSqlCreator() = default;
TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TWriteTable table)
{
    table_ = std::move(table);
    helper_ = TDBObjectFactory::CreateDBHelper(table_.DBKind);
    dateParser_ = TDateFormatParser::CreateForKind(table_.DBKind);
    Prepare();
}

QString TSqlCreator::QuoteName(const QString &name) const
{
    return helper_->QuoteName(name);
}

QString TSqlCreator::GetQualifiedTableName() const
{
    return helper_->GetQualifiedName(table_.Schema, table_.Table);
}

void TSqlCreator::Prepare()
{
    if (dateParser_)
        dateParser_->ClearCaches();
    MakeParamNames();
    ClassifyColumns();
    numberFormats_.assign(table_.Columns.size(), TNumberFormat::nfUndefined);
    MakePlaceholders();
}

void TSqlCreator::MakeParamNames()
{
    static const QString special = QStringLiteral(".-:\"\\?|`~!@#$%^&*()[]<>'");
    ParamNames.clear();
    for (const TWriteColumn &column : table_.Columns) {
        QString name = column.Name;
        name.remove(QLatin1Char('\n'));
        name.remove(QLatin1Char('\r'));
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            name.truncate(slash);
        for (QChar &c : name) {
            // Besides the listed punctuation, anything that would end a parameter name in the
            // statement (a comma, a plus, a blank) becomes "_" too.
            if (c == QLatin1Char(' ') || special.contains(c) || !IsNameChar(c))
                c = QLatin1Char('_');
        }
        name = QStringLiteral("p_") + name;
        if (name.size() > 28)
            name.truncate(28);
        name += QStringLiteral("_0");
        // Drivers and the database match parameter names without regard to case, so "Id" and "ID"
        // need two different names.
        while (ParamNames.contains(name, Qt::CaseInsensitive)) {
            const QString stem = name.left(26);
            int counter = 1;
            if (name.size() > 26 && name[26] == QLatin1Char('_')) {
                bool ok = false;
                const int n = name.mid(27).toInt(&ok);
                if (ok)
                    counter = n + 1;
            }
            name = stem + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
        }
        ParamNames.append(name);
    }
}

void TSqlCreator::ClassifyColumns()
{
    HasBinaryLob = false;
    lobColumns_ = 0;
    classes_.assign(table_.Columns.size(), TColumnClass::Plain);
    const bool typed = table_.HasFieldTypes();
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
        const TWriteColumn &c = table_.Columns[i];
        if (!typed) {
            if (!c.DateFormat.isEmpty())
                classes_[i] = TColumnClass::Date;
            continue;
        }
        const TFieldType t = c.FieldType;
        if (IsDateTimeFieldType(t)) {
            classes_[i] = TColumnClass::Date;
        } else if (t == TFieldType::ftBoolean) {
            classes_[i] = TColumnClass::Boolean;
        } else if (IsNumberFieldType(t)) {
            classes_[i] = TColumnClass::Number;
        } else if (IsBinaryFieldType(t) && t != TFieldType::ftBytes) {
            // Variable bytes go with the blobs (bound as bytes, one row at a time); fixed bytes are
            // bound as plain values.
            classes_[i] = TColumnClass::BinaryLob;
            HasBinaryLob = true;
            ++lobColumns_;
        } else if (IsTextLobFieldType(t)) {
            classes_[i] = TColumnClass::TextLob;
            ++lobColumns_;
        }
    }
}

QString TSqlCreator::DatePlaceholder(int column) const
{
    const QString marker = QLatin1Char(':') + ParamNames[column];
    if (!helper_->UsesStringToDateFunction())
        return marker;
    const TWriteColumn &c = table_.Columns[size_t(column)];
    const TFieldType type = c.FieldType == TFieldType::ftUnknown ? TFieldType::ftDateTime : c.FieldType;
    const TDateColumnType kind = type == TFieldType::ftTimeStamp         ? TDateColumnType::Timestamp
                                 : type == TFieldType::ftTimeStampOffset ? TDateColumnType::TimestampOffset
                                                                         : TDateColumnType::Other;
    const QString form = dateParser_->GetDBFormat(EffectiveDateFormat(column), kind).trimmed();
    if (form.isEmpty())
        return marker;
    if (form.contains(QLatin1String("ParamName"))) {
        QString expression = form;
        return expression.replace(QLatin1String("ParamName"), marker);
    }
    return helper_->GetStringToDateFunction(type) + QStringLiteral("(") + marker + QStringLiteral(",'") + form + QStringLiteral("')");
}

QString TSqlCreator::EffectiveDateFormat(int column) const
{
    const QString &format = table_.Columns[size_t(column)].DateFormat;
    if (!helper_->UsesStringToDateFunction())
        return format;
    const QString trimmed = format.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("auto detect"), Qt::CaseInsensitive) == 0)
        return dateParser_->DefaultFormat();
    return format;
}

void TSqlCreator::MakePlaceholders()
{
    Placeholders.clear();
    for (int i = 0; i < int(table_.Columns.size()); ++i) {
        const TColumnClass cls = classes_[size_t(i)];
        const QString &dbType = table_.Columns[size_t(i)].DBType;
        if (cls == TColumnClass::Date)
            Placeholders.append(DatePlaceholder(i));
        else if (dbType.isEmpty())
            Placeholders.append(QLatin1Char(':') + ParamNames[i]);
        else if (cls == TColumnClass::TextLob || cls == TColumnClass::BinaryLob)
            Placeholders.append(helper_->GetLobValueMarker(ParamNames[i], dbType));
        else
            Placeholders.append(helper_->GetValueMarker(ParamNames[i], dbType));
    }
}

QString TSqlCreator::GetWriteSql()
{
    Prepare();
    return WriteSqlWith([this](int i) { return Placeholders[i]; });
}

QString TSqlCreator::GetRowSql(const QStringList &literals) const
{
    return WriteSqlWith([&literals](int i) { return literals.value(i, QStringLiteral("null")); });
}

QString TSqlCreator::WriteSqlWith(const std::function<QString(int)> &valueOf) const
{
    return WriteSqlOfMode(table_.WriteMode.toLower(), valueOf);
}

QString TSqlCreator::WriteSqlOfMode(const QString &mode, const std::function<QString(int)> &valueOf) const
{
    if (mode == QLatin1String("update")) {
        const int key = KeyColumn(false);
        QStringList set;
        for (int i = 0; i < int(table_.Columns.size()); ++i)
            if (i != key && table_.Columns[size_t(i)].Name.toUpper() != table_.UpdateKey.trimmed().toUpper())
                set.append(QuoteName(table_.Columns[size_t(i)].Name) + QLatin1Char('=') + valueOf(i));
        // With the key as the only written column there is nothing to change; the key set to its
        // own value keeps the statement valid (an empty SET list is not) and still finds the row.
        if (set.isEmpty())
            set.append(QuoteName(table_.Columns[size_t(key)].Name) + QLatin1Char('=') + valueOf(key));
        return QStringLiteral("update ") + GetQualifiedTableName() + QStringLiteral(" set ") + set.join(QLatin1Char(',')) + QStringLiteral("\r\n") +
               QStringLiteral("where ") + QuoteName(table_.Columns[size_t(key)].Name) + QLatin1Char('=') + valueOf(key) + QLatin1Char(' ');
    }
    if (mode == QLatin1String("upsert")) {
        const int key = KeyColumn(true);
        QStringList names;
        for (const TWriteColumn &c : table_.Columns)
            names.append(c.Name);
        return helper_->GetMergeSQL(table_.Schema, table_.Table, valueOf, names, table_.Columns[size_t(key)].Name);
    }
    QStringList names;
    QStringList values;
    for (int i = 0; i < int(table_.Columns.size()); ++i) {
        names.append(QuoteName(table_.Columns[size_t(i)].Name));
        values.append(valueOf(i));
    }
    return QStringLiteral("insert into ") + GetQualifiedTableName() + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") ") +
           QStringLiteral("\r\n") + QStringLiteral("  values (") + values.join(QLatin1Char(',')) + QStringLiteral(") ");
}

QString TSqlCreator::GetInsertSql() const
{
    QStringList names;
    for (const TWriteColumn &c : table_.Columns)
        names.append(QuoteName(c.Name));
    return QStringLiteral("insert into ") + GetQualifiedTableName() + QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") ") +
           QStringLiteral("\r\n") + QStringLiteral("  values (") + Placeholders.join(QLatin1Char(',')) + QStringLiteral(") ");
}

QString TSqlCreator::GetBatchInsertSql()
{
    Prepare();
    return GetInsertSql();
}

int TSqlCreator::KeyColumn(bool caseSensitive) const
{
    const QString key = table_.UpdateKey.trimmed();
    for (int i = 0; i < int(table_.Columns.size()); ++i) {
        const QString &name = table_.Columns[size_t(i)].Name;
        if (caseSensitive ? name == key : name.toUpper() == key.toUpper())
            return i;
    }
    throw Error(QStringLiteral("The update key \"") + key + QStringLiteral("\" is not one of the written columns of ") + GetQualifiedTableName() +
                QStringLiteral("; no row is written."));
}

QString TSqlCreator::GetUpdateSql() const
{
    return WriteSqlOfMode(QStringLiteral("update"), [this](int i) { return Placeholders[i]; });
}

QString TSqlCreator::GetUpsertSql() const
{
    return WriteSqlOfMode(QStringLiteral("upsert"), [this](int i) { return Placeholders[i]; });
}

QString TSqlCreator::ParseNumber(int column, const QString &text, TNumberTarget target)
{
    TNumberFormat &format = numberFormats_[size_t(column)];
    if (format == TNumberFormat::nfUndefined) {
        format = numberParser_.DetectFormat(text);
        static const char *const names[] = {"nfUndefined", "nfNethedland", "nfBoolean", "nfHex", "nfDollar", "nfNumberInt", "nfNumberLong", "nfNormal"};
        TLog::GetLogger().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") + ColumnName(column) + QStringLiteral(" => ") +
                                QLatin1String(names[int(format)]));
    }
    // The common case, a plain number with a decimal point, needs no rewriting for SQL text.
    if (format == TNumberFormat::nfNormal && target == TNumberTarget::SQL && IsPlainNumber(text))
        return text;
    const QString out = numberParser_.Convert(text, format, target);
    if (target == TNumberTarget::SQL && !IsPlainNumber(out))
        throw Error(QStringLiteral("Invalid number: ") + text);
    return out;
}

QString TSqlCreator::FormatDate(int column, const QString &text)
{
    return dateParser_->ConvertValue(text, EffectiveDateFormat(column));
}

bool TSqlCreator::IsNullText(int column, const QString &text) const
{
    if (text.isEmpty() && helper_->EmptyTextIsNull())
        return true;
    const QString &nullText = table_.Columns[size_t(column)].NullText;
    return !nullText.isEmpty() && text.compare(nullText, Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::IsEmptyDate(const QString &text)
{
    static const QStringList empties = {QString(),
                                        QStringLiteral("-"),
                                        QStringLiteral("--"),
                                        QStringLiteral("0000-00-00 00:00:00.0"),
                                        QStringLiteral("00-00-0000"),
                                        QStringLiteral("0/0/0 0:0:0.0")};
    return empties.contains(text) || (text.size() == 3 && text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0);
}

bool TSqlCreator::IsEmptyNumber(const QString &text)
{
    // The length is tested first: this runs for every number of a run.
    return text.size() <= 3 &&
           (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("--") || text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0);
}

bool TSqlCreator::HasDBType(const QString &typeName) const
{
    for (const TWriteColumn &c : table_.Columns)
        if (c.DBType == typeName)
            return true;
    return false;
}

QString TSqlCreator::TextLiteral(const QString &text)
{
    // Oracle refuses a text literal of more than 4,000 bytes: longer text is written as pieces
    // that each fit, joined into one CLOB. A piece never ends inside a character or a doubled
    // quote.
    constexpr qsizetype MaxLiteralBytes = 4000;
    auto quoted = [](QString piece) { return QLatin1Char('\'') + piece.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    QString whole = quoted(text);
    if (whole.toUtf8().size() - 2 <= MaxLiteralBytes)
        return whole;
    QStringList pieces;
    qsizetype start = 0, bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const char32_t code = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype size = (code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4) * (code == '\'' ? 2 : 1);
        if (bytes + size > MaxLiteralBytes) {
            pieces << QStringLiteral("TO_CLOB(") + quoted(text.mid(start, i - start)) + QLatin1Char(')');
            start = i;
            bytes = 0;
        }
        bytes += size;
        i += width;
    }
    pieces << QStringLiteral("TO_CLOB(") + quoted(text.mid(start)) + QLatin1Char(')');
    return QLatin1Char('(') + pieces.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString TSqlCreator::NationalTextLiteral(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return TextLiteral(text);
    // UNISTR takes a literal of at most 4,000 bytes and gives at most 2,000 characters (UTF-16
    // code units, as its escapes count them): a piece ends before either would be passed.
    constexpr qsizetype MaxLiteralBytes = 4000;
    constexpr qsizetype MaxUnits = 2000;
    QStringList pieces;
    QString piece;
    qsizetype bytes = 0, units = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString written;
        for (qsizetype k = 0; k < width; ++k) {
            const char16_t u = text[i + k].unicode();
            if (u == '\'')
                written += QStringLiteral("''");
            else if (u == '\\')
                written += QStringLiteral("\\\\");
            else if (u < 0x80)
                written += QChar(u);
            else
                written += QStringLiteral("\\%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        }
        if (bytes + written.size() > MaxLiteralBytes || units + width > MaxUnits) {
            pieces << piece;
            piece.clear();
            bytes = units = 0;
        }
        piece += written;
        bytes += written.size();
        units += width;
        i += width;
    }
    pieces << piece;
    if (pieces.size() == 1)
        return QStringLiteral("UNISTR('") + pieces.first() + QStringLiteral("')");
    for (QString &p : pieces)
        p = QStringLiteral("TO_NCLOB(UNISTR('") + p + QStringLiteral("'))");
    return QLatin1Char('(') + pieces.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString TSqlCreator::LiteralValue(int column, const QString &text)
{
    if (IsNullText(column, text))
        return QStringLiteral("null");
    switch (classes_[size_t(column)]) {
    case TColumnClass::Date: {
        const QString t = text.trimmed();
        if (IsEmptyDate(t))
            return QStringLiteral("null");
        const QString current = helper_->GetCurrentDateFunction();
        if (!current.isEmpty() && t.compare(current, Qt::CaseInsensitive) == 0)
            return current;
        // The literal goes into the column's own conversion expression, whose only marker is
        // the column's; the value's text is never searched for markers.
        QString expression = Placeholders[column];
        ReplaceMarker(expression, QLatin1Char(':') + ParamNames[column], Quoted(FormatDate(column, t)));
        return expression;
    }
    case TColumnClass::Boolean: {
        if (text.isEmpty())
            return QStringLiteral("null");
        const bool truth = ParseNumber(column, text, TNumberTarget::SQL).toDouble() != 0;
        if (table_.DBKind.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
            return truth ? QStringLiteral("True") : QStringLiteral("False");
        return truth ? QStringLiteral("1") : QStringLiteral("0");
    }
    case TColumnClass::Number: {
        QString number = text.trimmed();
        if (IsEmptyNumber(number))
            return QStringLiteral("null");
        const qsizetype open = number.indexOf(QLatin1Char('('));
        if (open >= 0) {
            const qsizetype close = number.indexOf(QLatin1Char(')'), open + 1);
            number = number.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
        }
        QString plain = ParseNumber(column, number, TNumberTarget::SQL);
        CheckNumberRange(column, plain);
        return plain;
    }
    case TColumnClass::BinaryLob:
        return ScriptBinary(column, text);
    default:
        if (FieldTypeOf(column) == TFieldType::ftBytes)
            return ScriptBinary(column, text);
        if (helper_->IsNationalTextType(table_.Columns[size_t(column)].DBType))
            return NationalTextLiteral(text);
        return TextLiteral(text);
    }
}

QString TSqlCreator::ScriptBinary(int column, const QString &hex)
{
    if (hex.isEmpty())
        return QStringLiteral("null");
    // The text goes into the script as it is, so it must be nothing but hexadecimal digits.
    const bool hexadecimal = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
    });
    if (!hexadecimal)
        throw Error(QStringLiteral("Invalid hexadecimal text: ") + hex.left(40));
    QString literal = BinaryLiteral(hex);
    if (!literal.isEmpty())
        return literal;
    longBinaries_.emplace_back(column, hex);
    return LobVariable(column);
}

QString TSqlCreator::LobVariable(int column)
{
    // A name no Access column is likely to have: in an UPDATE or MERGE a column of the same
    // name would stand in for the variable.
    return QStringLiteral("fm$lob%1").arg(column + 1);
}

void TSqlCreator::CheckNumberRange(int column, const QString &number) const
{
    const QString reason = helper_->NumberRangeError(number, table_.Columns[size_t(column)].DBType);
    if (!reason.isEmpty())
        throw Error(reason + QStringLiteral(" in column ") + ColumnName(column));
}

QString TSqlCreator::BinaryLiteral(const QString &hex)
{
    // A RAW literal, like any literal, holds at most 4,000 characters: 2,000 bytes.
    if (hex.size() > 4000)
        return {};
    return QStringLiteral("HEXTORAW('") + hex + QStringLiteral("')");
}

QStringList TSqlCreator::BinaryPieces(const QString &hex)
{
    QStringList pieces;
    for (qsizetype at = 0; at < hex.size(); at += 4000)
        pieces << hex.mid(at, 4000);
    return pieces;
}

QString TSqlCreator::GetRowScript(const QStringList &literals) const
{
    const QString statement = GetRowSql(literals);
    if (longBinaries_.empty())
        return statement + QStringLiteral(";\r\n");
    QString block = QStringLiteral("DECLARE\r\n");
    for (const auto &lob : longBinaries_)
        block += QStringLiteral("  %1 BLOB;\r\n").arg(LobVariable(lob.first));
    block += QStringLiteral("BEGIN\r\n");
    for (const auto &lob : longBinaries_) {
        const QString variable = LobVariable(lob.first);
        block += QStringLiteral("  DBMS_LOB.CREATETEMPORARY(%1, TRUE);\r\n").arg(variable);
        for (const QString &piece : BinaryPieces(lob.second))
            block += QStringLiteral("  DBMS_LOB.WRITEAPPEND(%1, %2, HEXTORAW('%3'));\r\n").arg(variable).arg(piece.size() / 2).arg(piece);
    }
    // The statement goes in unchanged: a line break inside one of its literals is part of a value.
    block += QStringLiteral("  ") + statement.trimmed() + QStringLiteral(";\r\n");
    for (const auto &lob : longBinaries_)
        block += QStringLiteral("  DBMS_LOB.FREETEMPORARY(%1);\r\n").arg(LobVariable(lob.first));
    return block + QStringLiteral("END;\r\n/\r\n");
}

void TSqlCreator::ReadSourceSample(const QList<QStringList> &rows)
{
    const int sampleColumns = rows.isEmpty() ? 0 : int(rows.first().size());
    for (int i = 0; i < int(table_.Columns.size()); ++i) {
        TWriteColumn &c = table_.Columns[size_t(i)];
        if (c.DateFormat.toLower() != QLatin1String("auto detect"))
            continue;
        if (i >= sampleColumns)
            throw Error(QStringLiteral("TTableStruct.ReadSourceSample, FieldName: ") + c.Name + QStringLiteral(" FieldIndex: ") + QString::number(i) +
                        QStringLiteral(" > ") + QStringLiteral(" Source Column Count: ") + QString::number(sampleColumns) + QStringLiteral(" - 1"));
        c.DateFormat = dateParser_->DetectFromSamples(rows, i);
    }
    Prepare();
}
