#include "session/DestSetOptions.h"

#include "session/DestOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/SessionObjectFactory.h"

TDestSetOptions::TDestSetOptions() = default;

TDestSetOptions::TDestSetOptions(TConvertSessionObjectFactory &factory, const QString &destType)
    : DestType(destType), DestOptions(factory.NewDestOptions(destType))
{
}

TDestSetOptions::~TDestSetOptions() = default;

TItemDestOptions *TDestSetOptions::CurrentOptions()
{
    return DestOptions.get();
}

QString TDestSetOptions::GetCurrentItemName() const
{
    return DestOptions ? DestOptions->GetTableName() : QString();
}

QString TDestSetOptions::GetDestName() const
{
    return DestOptions ? DestOptions->GetDestName() : QString();
}

void T1ItemDestSetOptions::SaveToFile(const QString &fileName, const QString &section)
{
    DestOptions->SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    DestOptions->LoadFromFile(fileName, section);
}

bool T1ItemDestSetOptions::IsEqual(const TDataConvertModel &other) const
{
    return DestOptions->IsEqual(*dynamic_cast<const T1ItemDestSetOptions &>(other).DestOptions);
}

void T1ItemDestSetOptions::Refresh()
{
    DestOptions->Refresh();
}

void T1ItemDestSetOptions::GetDescription(QString &text) const
{
    DestOptions->GetDescription(text);
}

TNItemDestSetOptions::TNItemDestSetOptions(TConvertSessionObjectFactory &factory, const QString &itemType)
    : TDestSetOptions(factory, itemType), ContainOptions(factory.NewDestSetContainOptions(itemType))
{
}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToFile(const QString &fileName, const QString &section)
{
    ContainOptions->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    ContainOptions->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::IsEqual(const TDataConvertModel &other) const
{
    return ContainOptions->IsEqual(*dynamic_cast<const TNItemDestSetOptions &>(other).ContainOptions);
}

void TNItemDestSetOptions::Refresh()
{
    ContainOptions->Refresh();
}

void TNItemDestSetOptions::GetDescription(QString &text) const
{
    TDataConvertModel::GetDescription(text);
    text += QStringLiteral("\r\nDest:") + GetDestName();
}

void TNItemDestSetOptions::ApplyItem(const QString &item)
{
    ContainOptions->ApplyItem(*DestOptions, item);
    DestOptions->Refresh();
}

QString TNItemDestSetOptions::GetDestName() const
{
    return ContainOptions->GetContainerName();
}

bool TNItemDestSetOptions::NamesNoDestination() const
{
    return GetDestName().isEmpty();
}
