#include "session/SessionObjectFactory.h"

#include "platform/Error.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceSetOptions.h"

#include <QFileInfo>

namespace {

TSessionObjectFactory *&CurrentFactory()
{
    static TSessionObjectFactory *factory = nullptr;
    return factory;
}

} // namespace

TSessionObjectFactory *TSessionObjectFactory::Current()
{
    return CurrentFactory();
}

void TSessionObjectFactory::SetCurrent(TSessionObjectFactory *factory)
{
    CurrentFactory() = factory;
}

std::unique_ptr<TConvertSession> TSessionObjectFactory::NewSession(std::unique_ptr<TConvertTypeOptions> type)
{
    const QString convertType = type->ConvertType;
    auto sourceSet = NewSourceSetOptions(*type);
    auto destSet = NewDestSetOptions(*type);
    auto itemMap = NewItemMapOptions(*type);
    auto session = std::make_unique<TConvertSession>(std::move(type), std::move(sourceSet), std::move(destSet), std::move(itemMap));
    session->SetFileSetting(GetFileSetting(convertType));
    return session;
}

std::unique_ptr<TConvertSession> TSessionObjectFactory::LoadSession(const QString &fileName)
{
    std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::CreateFromSessionFile(fileName);
    if (!type)
        type = TConvertTypeOptions::CreateByConvertType(ConvertTypeOfExtension(QFileInfo(fileName).suffix()));
    auto session = NewSession(std::move(type));
    session->LoadFromFile(fileName);
    return session;
}
