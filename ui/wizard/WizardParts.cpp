#include "ui/wizard/WizardParts.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "platform/data/Connection.h"
#include "platform/Error.h"
#include "schema/CreateTableDialog.h"
#include "session/SessionObjectFactory.h"

TConvertSessionObjectFactory &SessionFactory()
{
    auto *factory = dynamic_cast<TConvertSessionObjectFactory *>(TSessionObjectFactory::Current());
    if (!factory)
        throw Error(QStringLiteral("The session object factory is not created."));
    return *factory;
}

namespace {

TDBDictionary &DictionaryOf(TDBObjectFactory *factory, const char *side)
{
    if (!factory || !factory->GetConnection().Connected())
        throw Error(QStringLiteral("Please log on to the %1 database first.").arg(QLatin1String(side)));
    return factory->GetDictionary();
}

} // namespace

TDBDictionary &SourceDictionary()
{
    return DictionaryOf(TDBObjectFactory::Source(), "source");
}

TDBDictionary &DestDictionary()
{
    return DictionaryOf(TDBObjectFactory::Dest(), "target");
}

std::unique_ptr<TObject> NewWizardPart(const QString &className, const QString &type, const QString &setType)
{
    std::unique_ptr<TObject> part = TConvertSessionObjectFactory::NewByName(className);
    if (auto *typed = dynamic_cast<TTypedWizardPart *>(part.get()))
        typed->SetPartTypes(type, setType);
    return part;
}

std::function<std::unique_ptr<TCreateTableDialog>()> TWorkspaceWindows::NewCreateTableDialog;
std::function<void(bool, const QString &)> TWorkspaceWindows::ShowQuery;
std::function<void(const QString &)> TWorkspaceWindows::ShowFile;
