// The one rule for which field types are numbers, dates, text and binary, over every type.
#include "platform/data/FieldKind.h"

#include <gtest/gtest.h>

namespace {

using enum TFieldType;

enum TKind { Other, Integer, Fraction, Date, Text, TextLob, Bytes, BinaryLob };

struct TKindCase {
    TFieldType Type;
    TKind Kind;
};

// Every enumerator once; a type added to the enumeration without a row here fails the count below.
constexpr TKindCase kKinds[] = {
    {ftUnknown, Other},      {ftString, Text},        {ftSmallint, Integer},      {ftInteger, Integer},
    {ftWord, Integer},       {ftBoolean, Other},      {ftFloat, Fraction},        {ftCurrency, Fraction},
    {ftBCD, Fraction},       {ftDate, Date},          {ftTime, Date},             {ftDateTime, Date},
    {ftBytes, Bytes},        {ftVarBytes, Bytes},     {ftAutoInc, Integer},       {ftBlob, BinaryLob},
    {ftMemo, TextLob},       {ftGraphic, BinaryLob},  {ftFmtMemo, TextLob},       {ftFixedChar, Text},
    {ftWideString, Text},    {ftLargeint, Integer},   {ftGuid, Other},            {ftTimeStamp, Date},
    {ftFMTBcd, Fraction},    {ftFixedWideChar, Text}, {ftWideMemo, TextLob},      {ftTimeStampOffset, Date},
    {ftOraBlob, BinaryLob},  {ftOraClob, TextLob},    {ftShortint, Integer},      {ftSingle, Fraction},
    {ftCursor, Other},
};

TEST(FieldTypeKinds, EveryTypeBelongsToOneKind)
{
    EXPECT_EQ(std::size(kKinds), size_t(ftCursor) + 1);
    for (const TKindCase &c : kKinds) {
        const std::string name = FieldTypeName(c.Type).toStdString();
        const TKind k = c.Kind;
        EXPECT_EQ(IsIntegerFieldType(c.Type), k == Integer) << name;
        EXPECT_EQ(IsFractionFieldType(c.Type), k == Fraction) << name;
        EXPECT_EQ(IsNumberFieldType(c.Type), k == Integer || k == Fraction) << name;
        EXPECT_EQ(IsDateTimeFieldType(c.Type), k == Date) << name;
        EXPECT_EQ(IsTextFieldType(c.Type), k == Text || k == TextLob) << name;
        EXPECT_EQ(IsTextLobFieldType(c.Type), k == TextLob) << name;
        EXPECT_EQ(IsBytesFieldType(c.Type), k == Bytes) << name;
        EXPECT_EQ(IsBinaryLobFieldType(c.Type), k == BinaryLob) << name;
        EXPECT_EQ(IsBinaryFieldType(c.Type), k == Bytes || k == BinaryLob) << name;
        EXPECT_EQ(FieldTypeFromName(FieldTypeName(c.Type)), c.Type) << name;
    }
}

TEST(FieldTypeKinds, WideKindsAreText)
{
    for (TFieldType t : {ftWideString, ftWideMemo, ftFixedWideChar})
        EXPECT_TRUE(IsWideFieldType(t) && IsTextFieldType(t)) << FieldTypeName(t).toStdString();
    for (TFieldType t : {ftString, ftMemo, ftFixedChar, ftOraClob})
        EXPECT_FALSE(IsWideFieldType(t)) << FieldTypeName(t).toStdString();
}

} // namespace
