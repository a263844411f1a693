#include "session/SourceSetOptions.h"

#include "platform/TextUtil.h"
#include "session/SessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "session/SourceSetChoiceOptions.h"

#include <QFile>

TSourceSetOptions::TSourceSetOptions() = default;

TSourceSetOptions::TSourceSetOptions(TConvertSessionObjectFactory &factory, const QString &sourceType)
    : SourceType(sourceType), SourceOptions(factory.NewSourceOptions(sourceType))
{
}

TSourceSetOptions::~TSourceSetOptions() = default;

TItemSourceOptions *TSourceSetOptions::CurrentOptions()
{
    return SourceOptions.get();
}

QString TSourceSetOptions::GetCurrentItemName() const
{
    return SourceOptions ? SourceOptions->GetTableName() : QString();
}

QString TSourceSetOptions::GetCurrentLongName() const
{
    return SourceOptions ? SourceOptions->GetSourceName() : QString();
}

void T1ItemSourceSetOptions::SaveToFile(const QString &fileName, const QString &section)
{
    SourceOptions->SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    SourceOptions->LoadFromFile(fileName, section);
}

bool T1ItemSourceSetOptions::IsEqual(const TDataConvertModel &other) const
{
    return SourceOptions->IsEqual(*dynamic_cast<const T1ItemSourceSetOptions &>(other).SourceOptions);
}

void T1ItemSourceSetOptions::Refresh()
{
    SourceOptions->Refresh();
}

void T1ItemSourceSetOptions::GetDescription(QString &text) const
{
    SourceOptions->GetDescription(text);
}

TNItemSourceSetOptions::TNItemSourceSetOptions(TConvertSessionObjectFactory &factory, const QString &itemType, const QString &setType)
    : TSourceSetOptions(factory, itemType), SetType(setType), Choice(factory.NewSourceSetChoiceOptions(itemType))
{
    SourceOptions->SetType = setType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToFile(const QString &fileName, const QString &section)
{
    Choice->SaveToFile(fileName, section);
    SourceOptions->SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    Choice->LoadFromFile(fileName, section);
    bool loadSource = SetType == QLatin1String("SetTypeNTo1");
    if (!loadSource) {
        QFile file(fileName);
        loadSource = file.open(QIODevice::ReadOnly) && file.readAll().contains("MapColumns=");
    }
    if (loadSource)
        SourceOptions->LoadFromFile(fileName, section);
    SourceOptions->SetTableName(Choice->GetFirstItem());
    SourceOptions->Refresh();
}

bool TNItemSourceSetOptions::IsEqual(const TDataConvertModel &other) const
{
    // The table the source options stand on is whichever item ran or loaded last; only the
    // column choice belongs to the set.
    const auto &o = dynamic_cast<const TNItemSourceSetOptions &>(other);
    return Choice->IsEqual(*o.Choice) && SourceOptions->TSourceOptions::IsEqual(*o.SourceOptions);
}

void TNItemSourceSetOptions::GetDescription(QString &text) const
{
    TDataConvertModel::GetDescription(text);
    text += QStringLiteral("\r\nSource:") + GetSourceName() + QStringLiteral("\r\nItems: ") + Choice->GetItems().join(QStringLiteral(", "));
}

void TNItemSourceSetOptions::SetItems()
{
    Choice->SetItems();
}

void TNItemSourceSetOptions::SelectItem(int index)
{
    Choice->ApplyItem(*SourceOptions, index);
    if (SetType == QLatin1String("SetTypeNToN") && !SourceOptions->MapColumns)
        SourceOptions->ClearColumnSelection();
    SourceOptions->Refresh();
}

int TNItemSourceSetOptions::GetItemCount() const
{
    return Choice->GetItemCount();
}

QString TNItemSourceSetOptions::GetSourceName() const
{
    return Choice->GetSetName();
}

int TNItemSourceSetOptions::IndexOfItem(const QString &name) const
{
    return Choice->IndexOfItem(name);
}

QString TNItemSourceSetOptions::GetDefaultDestName(const QString &name) const
{
    return Choice->GetDefaultDestName(name);
}
