#include "session/DestOptions.h"

#include "parsing/DateFormatMatcher.h"

TDestOptions::TDestOptions() : DateMatcher(std::make_unique<TDateFormatMatcher>()) {}

TDestOptions::~TDestOptions() = default;

bool TDestOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TDestOptions &>(other);
    return FieldNames.join(QLatin1Char('\n')) == o.FieldNames.join(QLatin1Char('\n')) && Formats.Text() == o.Formats.Text()
           && NullIfs.Text() == o.NullIfs.Text();
}

QString TDestOptions::GetDescription() const
{
    QString text;
    GetDescription(text);
    return text;
}

void TDestOptions::PrepareConvert()
{
    Refresh();
    PrepareWriter();
}

void TDestOptions::ClearFields()
{
    FieldNames.clear();
    Formats.Clear();
    NullIfs.Clear();
    FlaggedFields.clear();
}

void TDestOptions::AddField(const TDestItemInfo &info)
{
    FieldNames.append(info.Name);
    if (!info.Name.isEmpty() && DateMatcher->IsDateField(info.Name))
        Formats.SetValue(info.Name, info.Format);
    if (!info.NullIf.isEmpty())
        NullIfs.SetValue(info.Name, info.NullIf);
    if (info.Flag)
        FlaggedFields.append(info.Name);
}

void TDestOptions::LoadField(const TDestItemInfo &info)
{
    FieldNames.append(info.Name);
    if (!info.Format.isEmpty())
        Formats.SetValue(info.Name, info.Format);
    if (!info.NullIf.isEmpty())
        NullIfs.SetValue(info.Name, info.NullIf);
    if (info.Flag)
        FlaggedFields.append(info.Name);
}
