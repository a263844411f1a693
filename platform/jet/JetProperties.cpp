#include "platform/jet/JetProperties.h"

#include "platform/jet/JetFormat.h"
#include "platform/jet/JetValueCodec.h"

#include <algorithm>

using namespace jet;

namespace {

constexpr uint16_t NamesChunk = 0x0080;
constexpr uint16_t ObjectChunk = 0x0000;
constexpr uint16_t ColumnChunk = 0x0001;

} // namespace

int TJetProperties::NameIndex(const QString &name)
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return int(i);
    names_.push_back(name);
    return int(names_.size() - 1);
}

void TJetProperties::AddBoolean(const QString &object, const QString &name, bool value)
{
    values_.push_back({object, NameIndex(name), TJetColumnType::Boolean, {uint8_t(value ? 1 : 0)}});
}

void TJetProperties::AddText(const QString &object, const QString &name, const QString &value)
{
    std::vector<uint8_t> data;
    EncodeText(value, false, data);
    values_.push_back({object, NameIndex(name), TJetColumnType::Text, std::move(data)});
}

void TJetProperties::AddByte(const QString &object, const QString &name, uint8_t value)
{
    values_.push_back({object, NameIndex(name), TJetColumnType::Byte, {value}});
}

void TJetProperties::AddDesignText(const QString &object, const QString &name, const QString &value)
{
    std::vector<uint8_t> data;
    EncodeText(value, false, data);
    values_.push_back({object, NameIndex(name), TJetColumnType::Memo, std::move(data), true});
}

void TJetProperties::AddDesignBoolean(const QString &object, const QString &name, bool value)
{
    values_.push_back({object, NameIndex(name), TJetColumnType::Boolean, {uint8_t(value ? 1 : 0)}, true});
}

bool TJetProperties::Has(const QString &object, const QString &name) const
{
    for (const TValue &v : values_)
        if (v.Object == object && names_[size_t(v.NameIndex)] == name)
            return true;
    return false;
}

std::vector<uint8_t> TJetProperties::Build() const
{
    std::vector<uint8_t> out = {'M', 'R', '2', 0};

    std::vector<uint8_t> names;
    for (const QString &name : names_)
        AppendName(names, name);
    Append32(out, uint32_t(6 + names.size()));
    Append16(out, NamesChunk);
    out.insert(out.end(), names.begin(), names.end());

    // The object's own chunk comes first, then the columns in the order they were named.
    std::vector<QString> objects = {QString()};
    for (const TValue &v : values_)
        if (std::find(objects.begin(), objects.end(), v.Object) == objects.end())
            objects.push_back(v.Object);

    for (const QString &object : objects) {
        std::vector<uint8_t> chunk;
        Append32(chunk, uint32_t(6 + 2 * object.size()));
        AppendName(chunk, object);
        bool any = false;
        for (const TValue &v : values_) {
            if (v.Object != object)
                continue;
            any = true;
            Append16(chunk, uint32_t(8 + v.Data.size()));
            // Access marks what the table's design says (a default, a rule, a description) as
            // a data definition property; a real Jet 4 file keeps "DefaultValue" as a Memo so.
            chunk.push_back(v.Definition ? 0x01 : 0x00);
            chunk.push_back(uint8_t(v.Type));
            Append16(chunk, uint32_t(v.NameIndex));
            Append16(chunk, uint32_t(v.Data.size()));
            chunk.insert(chunk.end(), v.Data.begin(), v.Data.end());
        }
        if (!any && !object.isEmpty())
            continue;
        Append32(out, uint32_t(6 + chunk.size()));
        Append16(out, object.isEmpty() ? ObjectChunk : ColumnChunk);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}
