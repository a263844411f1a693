#include "platform/jet/JetTableWriter.h"

#include "platform/Error.h"
#include "platform/jet/JetIndexBuilder.h"
#include "platform/jet/JetPageFile.h"
#include "platform/jet/JetUsageMap.h"
#include "platform/jet/JetValueCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstring>
#include <set>

using namespace jet;

namespace {

constexpr int MaxNameLength = 64;
constexpr int MaxColumns = 255;
constexpr int MaxIndexes = 32;
constexpr int MaxIndexColumns = 10;
constexpr int MaxTextSize = 255;
constexpr int MaxBinarySize = 255;
constexpr int MaxDecimalPrecision = 28;
//! Long values up to this many bytes stay in the row.
constexpr int InlineLongValueBytes = 64;
//! Room for one piece of a chained long value: a page's single row minus the next-piece pointer.
constexpr int ChainPieceBytes = TJetDataPageWriter::MaxRowSize - 4;
//! Flags of a long value's length field.
constexpr uint32_t LongValueInline = 0x80000000u;
constexpr uint32_t LongValueSingleRow = 0x40000000u;

//! Column flags of the table definition.
constexpr uint8_t ColumnFixed = 0x01;
constexpr uint8_t ColumnNullable = 0x02;
constexpr uint8_t ColumnAutoLong = 0x04;
//! Text stored with Unicode compression.
constexpr uint8_t ColumnCompressed = 0x01;
//! A calculated column (Access 2010 and later).
constexpr uint8_t ColumnCalculated = 0xC0;
//! The "General" sort order that text columns are compared with.
constexpr uint16_t GeneralSortOrder = 0x0409;

//! Index flags.
constexpr uint8_t IndexUnique = 0x01;
constexpr uint8_t IndexRequired = 0x08;
constexpr uint8_t IndexAlwaysSet = 0x80;

QString TypeError(const TJetTableDef &table, const TJetColumn &column, const QString &what)
{
    return QStringLiteral("Column \"%1\" of table \"%2\" (%3): %4")
        .arg(column.Name, table.Name, JetColumnTypeName(column.Type), what);
}

void ValidateDefinition(const TJetTableDef &table)
{
    if (table.Name.trimmed().isEmpty() || table.Name.size() > MaxNameLength)
        throw Error(QStringLiteral("Table name \"%1\" is not allowed (1 to %2 characters).").arg(table.Name).arg(MaxNameLength));
    if (table.Columns.empty() || table.Columns.size() > size_t(MaxColumns))
        throw Error(QStringLiteral("Table \"%1\" must have 1 to %2 columns.").arg(table.Name).arg(MaxColumns));
    std::set<QString> names;
    for (const TJetColumn &c : table.Columns) {
        if (c.Name.trimmed().isEmpty() || c.Name.size() > MaxNameLength)
            throw Error(QStringLiteral("Column name \"%1\" of table \"%2\" is not allowed (1 to %3 characters).")
                            .arg(c.Name, table.Name)
                            .arg(MaxNameLength));
        if (!names.insert(c.Name.toLower()).second)
            throw Error(QStringLiteral("Table \"%1\" has two columns named \"%2\".").arg(table.Name, c.Name));
        switch (c.Type) {
        case TJetColumnType::Text:
            if (c.Size < 1 || c.Size > MaxTextSize)
                throw Error(TypeError(table, c, QStringLiteral("size %1 is not allowed (1 to %2).").arg(c.Size).arg(MaxTextSize)));
            break;
        case TJetColumnType::Binary:
            if (c.Size < 1 || c.Size > MaxBinarySize)
                throw Error(TypeError(table, c, QStringLiteral("size %1 is not allowed (1 to %2).").arg(c.Size).arg(MaxBinarySize)));
            break;
        case TJetColumnType::Decimal:
            if (c.Precision < 1 || c.Precision > MaxDecimalPrecision || c.Scale < 0 || c.Scale > c.Precision)
                throw Error(TypeError(table, c,
                                      QStringLiteral("precision %1 and scale %2 are not allowed (precision 1 to %3, "
                                                     "scale 0 to the precision).")
                                          .arg(c.Precision)
                                          .arg(c.Scale)
                                          .arg(MaxDecimalPrecision)));
            break;
        case TJetColumnType::Boolean:
        case TJetColumnType::Byte:
        case TJetColumnType::Integer:
        case TJetColumnType::LongInteger:
        case TJetColumnType::Currency:
        case TJetColumnType::Single:
        case TJetColumnType::Double:
        case TJetColumnType::DateTime:
        case TJetColumnType::OleObject:
        case TJetColumnType::Memo:
        case TJetColumnType::ReplicationId:
        case TJetColumnType::DateTimeExtended:
            break;
        case TJetColumnType::Complex:
            if (c.ComplexKind == TJetComplexKind::None)
                throw Error(TypeError(table, c, QStringLiteral("a complex column needs to say what it holds.")));
            break;
        default:
            throw Error(QStringLiteral("Column \"%1\" of table \"%2\": type %3 is not supported.")
                            .arg(c.Name, table.Name)
                            .arg(int(c.Type)));
        }
        if (c.Number < -1 || c.Number >= MaxColumns)
            throw Error(TypeError(table, c, QStringLiteral("column number %1 is not allowed (0 to %2).").arg(c.Number).arg(MaxColumns - 1)));
        if (c.AutoNumber && c.Type != TJetColumnType::LongInteger)
            throw Error(TypeError(table, c, QStringLiteral("only a Long Integer column can be an AutoNumber.")));
        if (!c.Expression.isEmpty() && (c.AutoNumber || c.Type == TJetColumnType::Binary || c.Type == TJetColumnType::OleObject ||
                                        c.Type == TJetColumnType::DateTimeExtended || c.Type == TJetColumnType::Complex))
            throw Error(TypeError(table, c, QStringLiteral("a calculated column can not be of this type.")));
    }
    std::set<int> numbers;
    for (size_t i = 0; i < table.Columns.size(); ++i) {
        const int number = table.Columns[i].Number >= 0 ? table.Columns[i].Number : int(i);
        if (!numbers.insert(number).second)
            throw Error(QStringLiteral("Table \"%1\" has two columns numbered %2.").arg(table.Name).arg(number));
    }
    if (table.Indexes.size() > size_t(MaxIndexes))
        throw Error(QStringLiteral("Table \"%1\" has more than %2 indexes.").arg(table.Name).arg(MaxIndexes));
    int primaryKeys = 0;
    std::set<QString> indexNames;
    for (const TJetIndex &index : table.Indexes) {
        if (index.Name.trimmed().isEmpty() || index.Name.size() > MaxNameLength || !indexNames.insert(index.Name.toLower()).second)
            throw Error(QStringLiteral("Index name \"%1\" of table \"%2\" is empty, too long or used twice.").arg(index.Name, table.Name));
        if (index.Columns.empty() || index.Columns.size() > size_t(MaxIndexColumns))
            throw Error(QStringLiteral("Index \"%1\" of table \"%2\" must have 1 to %3 columns.")
                            .arg(index.Name, table.Name)
                            .arg(MaxIndexColumns));
        primaryKeys += index.Primary ? 1 : 0;
        for (const TJetIndexColumn &ic : index.Columns) {
            if (ic.Column < 0 || size_t(ic.Column) >= table.Columns.size())
                throw Error(QStringLiteral("Index \"%1\" of table \"%2\" names a column that does not exist.").arg(index.Name, table.Name));
            const TJetColumn &c = table.Columns[size_t(ic.Column)];
            if (!IsIndexable(c.Type))
                throw Error(QStringLiteral("Index \"%1\" of table \"%2\": columns of type %3 can not be indexed by this writer.")
                                .arg(index.Name, table.Name, JetColumnTypeName(c.Type)));
        }
    }
    if (primaryKeys > 1)
        throw Error(QStringLiteral("Table \"%1\" has more than one primary key.").arg(table.Name));
}

bool HoldsTypeOf(const TJetColumn &column, const TJetValue &value)
{
    switch (column.Type) {
    case TJetColumnType::Boolean: return std::holds_alternative<bool>(value);
    case TJetColumnType::Byte:
    case TJetColumnType::Integer:
    case TJetColumnType::LongInteger: return std::holds_alternative<int64_t>(value);
    case TJetColumnType::Currency: return std::holds_alternative<TJetCurrency>(value);
    case TJetColumnType::Single:
    case TJetColumnType::Double: return std::holds_alternative<double>(value) || std::holds_alternative<int64_t>(value);
    case TJetColumnType::DateTime: return std::holds_alternative<QDateTime>(value);
    case TJetColumnType::Text:
    case TJetColumnType::Memo: return std::holds_alternative<QString>(value);
    case TJetColumnType::Binary:
    case TJetColumnType::OleObject: return std::holds_alternative<QByteArray>(value);
    case TJetColumnType::ReplicationId: return std::holds_alternative<QUuid>(value);
    case TJetColumnType::Decimal: return std::holds_alternative<TJetDecimal>(value);
    case TJetColumnType::DateTimeExtended:
        return std::holds_alternative<QDateTime>(value) || std::holds_alternative<QString>(value);
    case TJetColumnType::Complex: return std::holds_alternative<int64_t>(value); // the link, set by AddRow
    }
    return false;
}

} // namespace

//! Where a column lives in a row.
struct TJetTableWriter::TColumnLayout {
    bool Fixed = false;
    //! Fixed columns: offset in the fixed part; variable columns: position in the offset table.
    int Offset = 0;
};

TJetTableWriter::TJetTableWriter(TJetPageFile &file, TJetDataPageWriter &maps, TJetTableDef definition, bool systemTable,
                                 size_t indexRunBytes)
    : file_(file), maps_(maps), definition_(std::move(definition)), system_(systemTable),
      definitionPage_((ValidateDefinition(definition_), file.Allocate())), rows_(file, definitionPage_)
{
    layout_.resize(definition_.Columns.size());
    numbers_.resize(definition_.Columns.size());
    complexTables_.resize(definition_.Columns.size(), nullptr);
    longValues_.resize(definition_.Columns.size());
    longValueChains_.resize(definition_.Columns.size());
    for (size_t i = 0; i < definition_.Columns.size(); ++i)
        numbers_[i] = definition_.Columns[i].Number >= 0 ? definition_.Columns[i].Number : int(i);
    // Places in a row go by column number, so that a column added later comes after those that
    // rows written before it hold.
    std::vector<size_t> byNumber(definition_.Columns.size());
    for (size_t i = 0; i < byNumber.size(); ++i)
        byNumber[i] = i;
    std::sort(byNumber.begin(), byNumber.end(), [this](size_t a, size_t b) { return numbers_[a] < numbers_[b]; });
    for (const size_t i : byNumber) {
        const TJetColumn &c = definition_.Columns[i];
        // Access keeps every calculated result, whatever its type, in the variable part.
        if (IsVariable(c.Type) || !c.Expression.isEmpty()) {
            layout_[i] = {false, variableCount_++};
            if (IsLongValue(c.Type))
                longValues_[i] = std::make_unique<TJetDataPageWriter>(file_, TJetDataPageWriter::LongValueOwner);
        } else {
            layout_[i] = {true, fixedSize_};
            fixedSize_ += FixedSize(c.Type);
        }
    }
    for (const TJetIndex &index : definition_.Indexes)
        indexes_.push_back(std::make_unique<TJetIndexBuilder>(definition_, index, indexRunBytes));
}

TJetTableWriter::~TJetTableWriter() = default;

void TJetTableWriter::CheckValue(const TJetColumn &column, const TJetValue &value) const
{
    if (std::holds_alternative<std::monostate>(value)) {
        if (column.NotNull)
            throw Error(TypeError(definition_, column, QStringLiteral("NULL is not allowed.")));
        return;
    }
    if (!HoldsTypeOf(column, value))
        throw Error(TypeError(definition_, column, QStringLiteral("the value is not of the column's type.")));
    switch (column.Type) {
    case TJetColumnType::Byte: {
        const int64_t v = std::get<int64_t>(value);
        if (v < 0 || v > 255)
            throw Error(TypeError(definition_, column, QStringLiteral("%1 is out of range.").arg(v)));
        break;
    }
    case TJetColumnType::Integer: {
        const int64_t v = std::get<int64_t>(value);
        if (v < -32768 || v > 32767)
            throw Error(TypeError(definition_, column, QStringLiteral("%1 is out of range.").arg(v)));
        break;
    }
    case TJetColumnType::LongInteger: {
        const int64_t v = std::get<int64_t>(value);
        if (v < INT32_MIN || v > INT32_MAX)
            throw Error(TypeError(definition_, column, QStringLiteral("%1 is out of range.").arg(v)));
        break;
    }
    case TJetColumnType::Single: {
        const double v = std::holds_alternative<double>(value) ? std::get<double>(value) : double(std::get<int64_t>(value));
        if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))
            throw Error(TypeError(definition_, column, QStringLiteral("%1 is out of range.").arg(v)));
        break;
    }
    case TJetColumnType::DateTime:
        if (!std::get<QDateTime>(value).isValid())
            throw Error(TypeError(definition_, column, QStringLiteral("the date is not valid.")));
        break;
    case TJetColumnType::DateTimeExtended: {
        const QByteArray stored = DateTimeExtendedBytes(value);
        const bool valid = std::holds_alternative<QDateTime>(value) ? std::get<QDateTime>(value).isValid()
                                                                     : !stored.startsWith("-") && stored.size() == 42;
        if (!valid || QDate(1, 1, 1).addDays(stored.left(19).toLongLong()) > QDate(9999, 12, 31))
            throw Error(TypeError(definition_, column, QStringLiteral("the date is not valid (years 1 to 9999, up to 7 fraction digits).")));
        break;
    }
    case TJetColumnType::Text:
        if (std::get<QString>(value).size() > column.Size)
            throw Error(TypeError(definition_, column, QStringLiteral("the text is longer than %1 characters.").arg(column.Size)));
        break;
    case TJetColumnType::Binary:
        if (std::get<QByteArray>(value).size() > column.Size)
            throw Error(TypeError(definition_, column, QStringLiteral("the value is longer than %1 bytes.").arg(column.Size)));
        break;
    case TJetColumnType::Decimal: {
        unsigned __int128 limit = 1;
        for (int i = 0; i < column.Precision; ++i)
            limit *= 10;
        if (std::get<TJetDecimal>(value).Unscaled >= limit)
            throw Error(TypeError(definition_, column, QStringLiteral("the value has more than %1 digits.").arg(column.Precision)));
        break;
    }
    default:
        break;
    }
}

void TJetTableWriter::AppendLongValue(size_t column, const TJetValue &value)
{
    scratch_.clear();
    if (auto *text = std::get_if<QString>(&value))
        EncodeText(*text, false, scratch_);
    else if (auto *bytes = std::get_if<QByteArray>(&value))
        scratch_.assign(reinterpret_cast<const uint8_t *>(bytes->constData()),
                        reinterpret_cast<const uint8_t *>(bytes->constData()) + bytes->size());
    const uint32_t length = uint32_t(scratch_.size());
    if (length >= (1u << 30))
        throw Error(TypeError(definition_, definition_.Columns[column], QStringLiteral("the value is larger than 1 GB.")));

    std::array<uint8_t, 12> header{};
    if (int(length) <= InlineLongValueBytes) {
        Put32(header.data(), length | LongValueInline);
        variable_.insert(variable_.end(), header.begin(), header.end());
        variable_.insert(variable_.end(), scratch_.begin(), scratch_.end());
        return;
    }
    TJetDataPageWriter &pages = *longValues_[column];
    if (int(length) <= TJetDataPageWriter::MaxRowSize) {
        const TRowPointer where = pages.AddRow(scratch_.data(), int(length));
        Put32(header.data(), length | LongValueSingleRow);
        Put32(header.data() + 4, where);
    } else {
        // A chain of pages, each holding one row: the pointer to the next piece, then the piece.
        const size_t pieces = (length + ChainPieceBytes - 1) / ChainPieceBytes;
        std::vector<uint32_t> chain(pieces);
        for (uint32_t &page : chain)
            page = file_.Allocate();
        std::vector<uint8_t> piece;
        for (size_t i = 0; i < pieces; ++i) {
            const size_t start = i * ChainPieceBytes;
            const size_t size = std::min<size_t>(ChainPieceBytes, length - start);
            piece.assign(4, 0);
            Put32(piece.data(), i + 1 < pieces ? chain[i + 1] << 8 : 0);
            piece.insert(piece.end(), scratch_.begin() + long(start), scratch_.begin() + long(start + size));
            WriteSingleRowPage(file_, chain[i], TJetDataPageWriter::LongValueOwner, piece.data(), int(piece.size()));
        }
        longValueChains_[column].insert(longValueChains_[column].end(), chain.begin(), chain.end());
        Put32(header.data(), length);
        Put32(header.data() + 4, chain.front() << 8);
    }
    variable_.insert(variable_.end(), header.begin(), header.end());
}

void TJetTableWriter::SetComplexTable(size_t column, TJetTableWriter &hidden)
{
    complexTables_.at(column) = &hidden;
}

TJetValue TJetTableWriter::AddComplexValue(size_t column, const TJetValue &value, int64_t link)
{
    const TJetColumn &c = definition_.Columns[column];
    TJetTableWriter *hidden = complexTables_[column];
    if (!hidden)
        throw Error(TypeError(definition_, c, QStringLiteral("the column has no hidden table.")));
    const auto *complex = std::get_if<std::shared_ptr<const TJetComplexValue>>(&value);
    if (!std::holds_alternative<std::monostate>(value) && !(complex && *complex))
        throw Error(TypeError(definition_, c, QStringLiteral("the value is not of the column's type.")));
    // The hidden table's rows carry the row's link in their first column, then the value's
    // parts, then their own number (left to the AutoNumber).
    const size_t width = hidden->Definition().Columns.size();
    if (complex && *complex) {
        for (const std::vector<TJetValue> &entry : (*complex)->Entries) {
            if (entry.size() + 2 != width)
                throw Error(TypeError(definition_, c, QStringLiteral("each of its values needs %1 parts, not %2.").arg(width - 2).arg(entry.size())));
            std::vector<TJetValue> hiddenRow{link};
            hiddenRow.insert(hiddenRow.end(), entry.begin(), entry.end());
            hiddenRow.emplace_back();
            hidden->AddRow(hiddenRow);
        }
    }
    return link;
}

void TJetTableWriter::AddRow(const std::vector<TJetValue> &row)
{
    if (finished_)
        throw Error(QStringLiteral("Table \"%1\" is already complete.").arg(definition_.Name));
    const size_t columns = definition_.Columns.size();
    if (row.size() != columns)
        throw Error(QStringLiteral("A row of table \"%1\" needs %2 values, not %3.").arg(definition_.Name).arg(columns).arg(row.size()));

    values_ = row;
    for (size_t i = 0; i < columns; ++i) {
        const TJetColumn &c = definition_.Columns[i];
        TJetValue &v = values_[i];
        if (c.Type == TJetColumnType::Complex)
            continue;
        if (c.AutoNumber) {
            if (std::holds_alternative<std::monostate>(v))
                v = int64_t(nextAutoNumber_++);
            else if (auto *n = std::get_if<int64_t>(&v); n && *n >= nextAutoNumber_)
                nextAutoNumber_ = *n + 1;
        }
        CheckValue(c, v);
    }
    for (size_t k = 0; k < definition_.Indexes.size(); ++k) {
        const TJetIndex &index = definition_.Indexes[k];
        if (!index.Primary)
            continue;
        for (const TJetIndexColumn &ic : index.Columns)
            if (std::holds_alternative<std::monostate>(values_[size_t(ic.Column)]))
                throw Error(QStringLiteral("Column \"%1\" of table \"%2\" is part of the primary key and can not be NULL.")
                                .arg(definition_.Columns[size_t(ic.Column)].Name, definition_.Name));
    }
    // Complex values go to their hidden tables only once the rest of the row is known to fit.
    // Access gives every row one link, also when it holds no values, that all complex columns
    // of the table share.
    if (std::any_of(definition_.Columns.begin(), definition_.Columns.end(), [](const TJetColumn &c) { return c.Type == TJetColumnType::Complex; })) {
        const int64_t link = nextComplexValue_++;
        for (size_t i = 0; i < columns; ++i)
            if (definition_.Columns[i].Type == TJetColumnType::Complex)
                values_[i] = AddComplexValue(i, values_[i], link);
    }

    // A row counts the columns the table had when it was written, deleted ones included: one
    // more than the highest number among them. Its null mask has a bit for each.
    int rowColumns = 0, rowVariables = 0;
    for (size_t i = 0; i < columns; ++i)
        if (definition_.Columns[i].AddedAfterRows <= rowCount_) {
            rowColumns = std::max(rowColumns, numbers_[i] + 1);
            if (!layout_[i].Fixed)
                rowVariables = std::max(rowVariables, layout_[i].Offset + 1);
        }
    const size_t maskBytes = size_t(rowColumns + 7) / 8;
    row_.assign(2 + size_t(fixedSize_), 0);
    Put16(row_.data(), uint32_t(rowColumns));
    std::array<uint8_t, 32> mask{};
    variable_.clear();
    variableOffsets_.assign(size_t(variableCount_), 0);
    const int variableStart = 2 + fixedSize_;
    for (size_t i = 0; i < columns; ++i) {
        const TJetColumn &c = definition_.Columns[i];
        const TJetValue &v = values_[i];
        const TColumnLayout &where = layout_[i];
        // A column the row was written without is NULL in it.
        const bool carried = c.AddedAfterRows <= rowCount_;
        const bool isNull = std::holds_alternative<std::monostate>(v) || !carried;
        const int bit = numbers_[i];
        if (!where.Fixed && where.Offset < rowVariables)
            variableOffsets_[size_t(where.Offset)] = uint16_t(variableStart + int(variable_.size()));
        if (!c.Expression.isEmpty()) {
            // The result behind its header; a NULL result is a cleared bit and no bytes.
            if (isNull)
                continue;
            mask[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
            std::vector<uint8_t> result;
            if (c.Type == TJetColumnType::Boolean) {
                result.push_back(std::get<bool>(v) ? 0xFF : 0x00);
            } else if (c.Type == TJetColumnType::Decimal) {
                EncodeCalculatedDecimal(c, std::get<TJetDecimal>(v), result);
            } else if (IsVariable(c.Type)) {
                EncodeText(std::get<QString>(v), false, result);
            } else {
                result.resize(size_t(FixedSize(c.Type)));
                EncodeFixed(c, v, result.data());
            }
            const std::vector<uint8_t> wrapped = WrapCalculated(result);
            if (IsLongValue(c.Type))
                AppendLongValue(i, QByteArray(reinterpret_cast<const char *>(wrapped.data()), qsizetype(wrapped.size())));
            else
                variable_.insert(variable_.end(), wrapped.begin(), wrapped.end());
            continue;
        }
        if (c.Type == TJetColumnType::Boolean) {
            // A Boolean is its bit in the null mask.
            if (!isNull && std::get<bool>(v))
                mask[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
            continue;
        }
        if (where.Fixed) {
            if (!isNull) {
                EncodeFixed(c, v, row_.data() + 2 + where.Offset);
                mask[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
            }
            continue;
        }
        if (isNull)
            continue;
        mask[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
        if (IsLongValue(c.Type)) {
            AppendLongValue(i, v);
        } else if (auto *text = std::get_if<QString>(&v)) {
            EncodeText(*text, c.UnicodeCompression, variable_);
        } else {
            const QByteArray &bytes = std::get<QByteArray>(v);
            variable_.insert(variable_.end(), bytes.constData(), bytes.constData() + bytes.size());
        }
    }
    if (variableCount_ > 0) {
        const size_t end = size_t(variableStart) + variable_.size();
        row_.insert(row_.end(), variable_.begin(), variable_.end());
        // The end of the variable data, the offsets last to first, then their count.
        Append16(row_, uint32_t(end));
        for (int k = rowVariables - 1; k >= 0; --k)
            Append16(row_, variableOffsets_[size_t(k)]);
        Append16(row_, uint32_t(rowVariables));
    }
    row_.insert(row_.end(), mask.begin(), mask.begin() + long(maskBytes));
    if (row_.size() > size_t(TJetDataPageWriter::MaxRowSize) || row_.size() > 0xFFFF)
        throw Error(QStringLiteral("A row of table \"%1\" takes %2 bytes, more than a page can hold.")
                        .arg(definition_.Name)
                        .arg(row_.size()));

    const TRowPointer where = rows_.AddRow(row_.data(), int(row_.size()));
    for (auto &index : indexes_)
        index->Add(values_, where);
    ++rowCount_;
}

void TJetTableWriter::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    rows_.Flush();
    for (auto &lv : longValues_)
        if (lv)
            lv->Flush();
    const std::vector<uint8_t> blob = BuildDefinition();

    // The definition may need more than its first page; the others follow it in a chain, each
    // with a header of its own (the first page's header is part of the definition).
    constexpr size_t HeaderSize = 8;
    std::vector<uint32_t> pages = {definitionPage_};
    for (size_t rest = blob.size() > size_t(PageSize) ? blob.size() - PageSize : 0; rest > 0;
         rest -= std::min(rest, PageSize - HeaderSize))
        pages.push_back(file_.Allocate());
    std::array<uint8_t, PageSize> page{};
    size_t pos = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        page.fill(0);
        const size_t start = i == 0 ? 0 : HeaderSize;
        const size_t take = std::min(blob.size() - pos, PageSize - start);
        std::memcpy(page.data() + start, blob.data() + pos, take);
        pos += take;
        page[0] = uint8_t(TPageType::TableDefinition);
        page[1] = 0x01;
        Put16(page.data() + 2, uint32_t(PageSize - HeaderSize - take));
        Put32(page.data() + 4, i + 1 < pages.size() ? pages[i + 1] : 0);
        file_.Write(pages[i], page.data());
    }
}

std::vector<uint8_t> TJetTableWriter::BuildDefinition()
{
    auto mapRecord = [this](const std::vector<uint32_t> &pages) {
        const std::vector<uint8_t> map = BuildUsageMap(file_, pages);
        return maps_.AddRow(map.data(), int(map.size()));
    };
    const std::vector<uint32_t> noPages;

    std::vector<uint32_t> roots;
    std::vector<TRowPointer> indexMaps;
    for (auto &index : indexes_) {
        roots.push_back(index->Write(file_, definitionPage_));
        indexMaps.push_back(mapRecord(index->Pages()));
    }
    const TRowPointer usedPages = mapRecord(rows_.Pages());
    const TRowPointer freePages = mapRecord(noPages);

    const auto &columns = definition_.Columns;
    const auto &indexDefs = definition_.Indexes;
    const bool hasAutoNumber = std::any_of(columns.begin(), columns.end(), [](const TJetColumn &c) { return c.AutoNumber; });

    std::vector<uint8_t> out(8, 0); // page header, filled in when the pages are written
    Append32(out, 0);               // definition length, set below
    Append32(out, 0);
    Append32(out, uint32_t(rowCount_));
    Append32(out, hasAutoNumber ? uint32_t(nextAutoNumber_ - 1) : 0);
    out.push_back(hasAutoNumber ? 0x01 : 0x00);
    out.insert(out.end(), 3, 0);
    Append32(out, uint32_t(nextComplexValue_ - 1)); // last link given to a complex column's values
    out.insert(out.end(), 8, 0);
    out.push_back(system_ ? 0x53 : 0x4E);
    Append16(out, uint32_t(*std::max_element(numbers_.begin(), numbers_.end()) + 1)); // most columns a row has
    Append16(out, uint32_t(variableCount_));
    Append16(out, uint32_t(columns.size()));
    Append32(out, uint32_t(indexDefs.size())); // logical indexes
    Append32(out, uint32_t(indexDefs.size())); // physical indexes, one for each
    Append32(out, usedPages);
    Append32(out, freePages);
    for (size_t k = 0; k < indexDefs.size(); ++k) {
        Append32(out, 0);
        Append32(out, uint32_t(rowCount_));
        Append32(out, 0);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const TJetColumn &c = columns[i];
        const bool fixed = layout_[i].Fixed;
        out.push_back(uint8_t(c.Type));
        Append32(out, 0);
        Append16(out, uint32_t(numbers_[i]));                   // column number
        Append16(out, fixed ? 0 : uint32_t(layout_[i].Offset)); // place in the variable offsets
        Append16(out, uint32_t(i));                             // place in the list
        if (c.Type == TJetColumnType::Complex) {
            Append32(out, uint32_t(c.ComplexId)); // its row in MSysComplexColumns
        } else {
            if (c.Type == TJetColumnType::Decimal) {
                out.push_back(uint8_t(c.Precision));
                out.push_back(uint8_t(c.Scale));
            } else {
                Append16(out, GeneralSortOrder);
            }
            Append16(out, 0);
        }
        uint8_t flags = fixed ? ColumnFixed : 0;
        if (!c.NotNull)
            flags |= ColumnNullable;
        if (c.AutoNumber || c.Type == TJetColumnType::Complex) // a complex column's links are given out like AutoNumbers
            flags |= ColumnAutoLong;
        out.push_back(flags);
        uint8_t extraFlags = c.Type == TJetColumnType::Text && c.UnicodeCompression && c.Expression.isEmpty() ? ColumnCompressed : 0;
        if (!c.Expression.isEmpty())
            extraFlags |= ColumnCalculated;
        out.push_back(extraFlags);
        Append32(out, 0);
        Append16(out, fixed ? uint32_t(layout_[i].Offset) : 0);
        uint32_t size = 0;
        switch (c.Type) {
        case TJetColumnType::Boolean: size = 1; break;
        case TJetColumnType::Text: size = uint32_t(2 * c.Size); break;
        case TJetColumnType::Binary: size = uint32_t(c.Size); break;
        case TJetColumnType::Memo:
        case TJetColumnType::OleObject: size = 0; break;
        default: size = uint32_t(FixedSize(c.Type)); break;
        }
        // A calculated column declares its result's room plus the header around it; Access
        // declares every result of a fixed-size type as 39 bytes.
        if (!c.Expression.isEmpty())
            size = IsVariable(c.Type) ? size + uint32_t(CalculatedOverhead) : uint32_t(CalculatedFixedSize);
        Append16(out, size);
    }
    for (const TJetColumn &c : columns)
        AppendName(out, c.Name);
    for (size_t k = 0; k < indexDefs.size(); ++k) {
        const TJetIndex &index = indexDefs[k];
        Append32(out, 0);
        for (int slot = 0; slot < MaxIndexColumns; ++slot) {
            if (size_t(slot) < index.Columns.size()) {
                Append16(out, uint32_t(numbers_[size_t(index.Columns[size_t(slot)].Column)]));
                out.push_back(index.Columns[size_t(slot)].Ascending ? 0x01 : 0x02);
            } else {
                Append16(out, 0xFFFF);
                out.push_back(0x00);
            }
        }
        Append32(out, indexMaps[k]);
        Append32(out, roots[k]);
        Append32(out, 0);
        uint8_t flags = IndexAlwaysSet;
        if (index.Unique || index.Primary)
            flags |= IndexUnique;
        if (index.Primary)
            flags |= IndexRequired;
        out.push_back(flags);
        out.insert(out.end(), 5, 0);
    }
    for (size_t k = 0; k < indexDefs.size(); ++k) {
        Append32(out, 0);
        Append32(out, uint32_t(k)); // logical index number
        Append32(out, uint32_t(k)); // its physical index
        out.push_back(0x00);        // no related table
        Append32(out, 0xFFFFFFFFu);
        Append32(out, 0);
        out.push_back(0x00);
        out.push_back(0x00);
        out.push_back(indexDefs[k].Primary ? 0x01 : 0x00);
        Append32(out, 0);
    }
    for (const TJetIndex &index : indexDefs)
        AppendName(out, index.Name);
    // Usage maps of the long value pages of each Memo and OLE column.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!longValues_[i])
            continue;
        std::vector<uint32_t> pages = longValues_[i]->Pages();
        pages.insert(pages.end(), longValueChains_[i].begin(), longValueChains_[i].end());
        Append16(out, uint32_t(numbers_[i]));
        Append32(out, mapRecord(pages));
        Append32(out, mapRecord(noPages));
    }
    Append16(out, 0xFFFF);
    Put32(out.data() + 8, uint32_t(out.size()));
    return out;
}
