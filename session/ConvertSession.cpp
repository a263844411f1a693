#include "session/ConvertSession.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceSetOptions.h"

#include <QFile>
#include <QFileInfo>

namespace {

TSessionObjectFactory &Factory()
{
    TSessionObjectFactory *factory = TSessionObjectFactory::Current();
    if (!factory)
        throw Error(QStringLiteral("TConvertSession: no session object factory."));
    return *factory;
}

} // namespace

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> type)
{
    TSessionObjectFactory &factory = Factory();
    auto sourceSet = factory.NewSourceSetOptions(*type);
    auto destSet = factory.NewDestSetOptions(*type);
    auto itemMap = factory.NewItemMapOptions(*type);
    Build(std::move(type), std::move(sourceSet), std::move(destSet), std::move(itemMap));
}

TConvertSession::TConvertSession(std::unique_ptr<TConvertTypeOptions> type, std::unique_ptr<TSourceSetOptions> sourceSet,
                                 std::unique_ptr<TDestSetOptions> destSet, std::unique_ptr<TItemMapOptions> itemMap)
{
    Build(std::move(type), std::move(sourceSet), std::move(destSet), std::move(itemMap));
}

TConvertSession::~TConvertSession() = default;

void TConvertSession::Build(std::unique_ptr<TConvertTypeOptions> type, std::unique_ptr<TSourceSetOptions> sourceSet,
                            std::unique_ptr<TDestSetOptions> destSet, std::unique_ptr<TItemMapOptions> itemMap)
{
    if (!type || !sourceSet || !destSet || !itemMap)
        throw Error(QStringLiteral("TConvertSession: a session needs its convert type, source, destination and item map."));
    ConvertTypeOptions = type.get();
    SourceSetOptions = sourceSet.get();
    DestSetOptions = destSet.get();
    ItemMapOptions = itemMap.get();
    auto rows = std::make_unique<TConvertRowsSelectOptions>();
    auto misc = std::make_unique<TConvertMiscOptions>();
    RowsSelectOptions = rows.get();
    MiscOptions = misc.get();
    itemMap->SetSourceSet(SourceSetOptions);
    itemMap->SetDestSet(DestSetOptions);
    Models.push_back(std::move(type));
    Models.push_back(std::move(sourceSet));
    Models.push_back(std::move(destSet));
    Models.push_back(std::move(itemMap));
    Models.push_back(std::move(rows));
    Models.push_back(std::move(misc));
    ConvertItem = std::make_unique<TConvertItem>();
}

QString TConvertSession::Section() const
{
    return SectionName.isEmpty() ? QStringLiteral("Convert") : SectionName;
}

void TConvertSession::SaveToFile(const QString &fileName)
{
    TTaskSession::SaveToFile(fileName);
    WriteToFile(fileName);
    // The logon sections a batch run reads hold scrambled passwords: such a file, and its
    // backup, stay readable by their owner only.
    bool logons = false;
    for (const QString &name : TIniFile(fileName).ReadSections())
        logons = logons || name.compare(QLatin1String("SourceDB"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("TargetDB"), Qt::CaseInsensitive) == 0;
    if (logons) {
        for (const QString &path : {fileName, fileName + QStringLiteral(".bak")})
            if (QFile::exists(path))
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TConvertSession::WriteToFile(const QString &fileName)
{
    const QString section = Section();
    for (auto &model : Models)
        model->SaveToFile(fileName, section);
}

void TConvertSession::LoadFromFile(const QString &fileName)
{
    TTaskSession::LoadFromFile(fileName);
    const QString section = Section();
    for (auto &model : Models) {
        model->LoadFromFile(fileName, section);
        model->Refresh();
    }
    if (ConvertTypeOptions->ConvertType.isEmpty()) {
        if (TSessionObjectFactory *factory = TSessionObjectFactory::Current())
            ConvertTypeOptions->ConvertType = factory->GetConvertTypeByExtension(QLatin1Char('.') + QFileInfo(fileName).suffix());
    }
}

bool TConvertSession::IsEqual(const TTaskSession &other) const
{
    auto *o = dynamic_cast<const TConvertSession *>(&other);
    if (!o || o->Models.size() != Models.size())
        return false;
    for (size_t i = 0; i < Models.size(); ++i)
        if (!Models[i]->IsEqual(*o->Models[i]))
            return false;
    return true;
}

bool TConvertSession::IsEmpty() const
{
    if (!FileName.isEmpty())
        return false;
    return DestSetOptions->NamesNoDestination() || ItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::NewBlank() const
{
    return Factory().NewSession(ConvertTypeOptions->Clone());
}

void TConvertSession::GetDescription(QString &text) const
{
    text = QStringLiteral("From : ") + SourceSetOptions->GetSourceName() + QStringLiteral("\r\nTo : ") + DestSetOptions->GetDestName();
}

int TConvertSession::ItemCount() const
{
    return ItemMapOptions->GetItemCount();
}

void TConvertSession::LogModels() const
{
    TLogger &log = TLog::GetLogger();
    for (const auto &model : Models)
        log.Debug(model->GetDescription());
}

void TConvertSession::ConfigOne(int index)
{
    ItemMapOptions->ConfigOne(index);
    LogModels();
    TConvertItem &item = *ConvertItem;
    item.IsMultiItem = ItemCount() > 1;
    item.DestType = ConvertTypeOptions->DestType;
    item.SourceOptions = SourceSetOptions->CurrentOptions();
    item.DestOptions = DestSetOptions->CurrentOptions();
    item.LoadRowsType = RowsSelectOptions->LoadRowsType;
    item.LoadRows = RowsSelectOptions->LoadRows;
    item.SkipRows = RowsSelectOptions->SkipRows;
    item.ErrorsToAllow = MiscOptions->ErrorsToAllow;
    item.Verify = MiscOptions->Verify;
    item.DestShared = ItemMapOptions->IsDestShared();
    item.DestFirst = item.DestShared && index == 0;
    item.DestLast = item.DestShared && index == ItemCount() - 1;
}

bool TConvertSession::CanConvertItem()
{
    TItemDestOptions *dest = DestSetOptions->CurrentOptions();
    return dest && dest->WritesRows();
}

void TConvertSession::AfterConvertOne(int index)
{
    ItemMapOptions->AfterConvertOne(index);
}

QStringList TConvertSession::AfterConvertAll()
{
    return ItemMapOptions->AfterConvertAll();
}

QString TConvertSession::GetCurrentSourceItemName() const
{
    return SourceSetOptions->GetCurrentItemName();
}

QString TConvertSession::GetCurrentDestItemName() const
{
    return DestSetOptions->GetCurrentItemName();
}

QString TConvertSession::GetCurrentSourceLongName() const
{
    return SourceSetOptions->GetCurrentLongName();
}

QString TConvertSession::ItemsWord() const
{
    return TDataConvertModel::SetItemsWord(ConvertTypeOptions->SourceType);
}

void TConvertSession::SetSucceededItems(const QStringList &names)
{
    SourceSetOptions->SetSucceededItems(names);
}
