#include "app/Ferrymark.h"

#include "engine/EngineClassInit.h"
#include "platform/AppConfig.h"
#include "platform/DebugHelper.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/ProcessFlags.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "session/DBToDBSessionObjectFactory.h"

#include <QDir>
#include <QFileInfo>

namespace {

TDBToDB::WindowRunner &Runner()
{
    static TDBToDB::WindowRunner runner = nullptr;
    return runner;
}

TFerrymark *&Product()
{
    static TFerrymark *product = nullptr;
    return product;
}

const QString kProductKey = QStringLiteral("Software\\Ombrelle\\Ferrymark");

} // namespace

void InitializeModules()
{
    TDebugHelper::Attach();
    try {
        TAppConfig::Instance().Load(TAppConfig::DefaultFileName());
    } catch (const std::exception &e) {
        TLog::GetLogger().Debug(QStringLiteral("config.ini: ") + ErrorMessage(e));
    }
    try {
        const QString notShow = ReadUserSetting(kProductKey, QStringLiteral("NotShowLaunch"));
        TProcessFlags::ShowLaunchDialog = !TextToBool(notShow, false);
    } catch (const std::exception &e) {
        TProcessFlags::ShowLaunchDialog = true;
        TLog::GetLogger().Debug(QStringLiteral("NotShowLaunch: ") + ErrorMessage(e));
    }
    RegisterEngineClasses();
    RegisterSessionClasses();
}

void TDBToDB::CreateSessionObjectFactory()
{
    SessionObjectFactory = std::make_unique<TDBToDBSessionObjectFactory>();
    TSessionObjectFactory::SetCurrent(SessionObjectFactory.get());
}

void TDBToDB::RunWindow()
{
    if (Runner())
        Runner()();
}

void TDBToDB::SetWindowRunner(WindowRunner runner)
{
    Runner() = runner;
}

TFerrymark::TFerrymark() = default;

TFerrymark *TFerrymark::GetInstance()
{
    if (!Product()) {
        auto *product = new TFerrymark();
        try {
            product->Construct();
        } catch (...) {
            delete product;
            throw;
        }
        Product() = product;
    }
    return Product();
}

void TFerrymark::Release()
{
    if (Product())
        Product()->Destruct();
    delete Product();
    Product() = nullptr;
}
