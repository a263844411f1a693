#include "session/DBToDBSessionObjectFactory.h"

#include "platform/RttiUtil.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapSourceColumnOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"

TDBToDBSessionObjectFactory::TDBToDBSessionObjectFactory()
{
    Construct();
}

void TDBToDBSessionObjectFactory::RegisterExtensions()
{
    ExtensionMap.SetValue(QStringLiteral(".uld"), QStringLiteral("TableToTable"));
    ExtensionMap.SetValue(QStringLiteral(".ulq"), QStringLiteral("QueryToTable"));
    ExtensionMap.SetValue(QStringLiteral(".uls"), QStringLiteral("TableSetToTable"));
    ExtensionMap.SetValue(QStringLiteral(".ula"), QStringLiteral("TableSetToTableSet"));
}

void TDBToDBSessionObjectFactory::RegisterSessionFileSettings()
{
    const QString load = QStringLiteral("Load");
    SessionFileSettings.insert(QStringLiteral("TableToTable"),
                               {QStringLiteral("TableSessions"), QStringLiteral("Import From Table Session(*.uld)|*.uld"), QStringLiteral("uld"), load});
    SessionFileSettings.insert(QStringLiteral("QueryToTable"),
                               {QStringLiteral("QuerySessions"), QStringLiteral("Import From Query Session(*.ulq)|*.ulq"), QStringLiteral("ulq"), load});
    SessionFileSettings.insert(QStringLiteral("TableSetToTableSet"),
                               {QStringLiteral("AllSessions"), QStringLiteral("Batch Table Import Session(*.ula)|*.ula"), QStringLiteral("ula"), load});
    SessionFileSettings.insert(QStringLiteral("TableSetToTable"),
                               {QStringLiteral("SimilarTablesSessions"), QStringLiteral("Similar Tables To 1 Table Import Session(*.uls)|*.uls"),
                                QStringLiteral("uls"), load});
}

void TDBToDBSessionObjectFactory::RegisterClasses()
{
    static const char *const sources[][3] = {
        {"Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {"Table_Origin", "SourceOptions", "TableSourceOptions"},
        {"Table_Origin", "SourceController", "TableSourceController"},
        {"Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
        {"Query_Origin", "SourceOptions", "QuerySourceOptions"},
        {"Query_Origin", "SourceController", "QuerySourceController"},
        {"Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Table", "SourceOptions", "TableSourceOptions"},
        {"Table", "SourceController", "ShowDataSourceController"},
        {"Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Query", "SourceOptions", "QuerySourceOptions"},
        {"Query", "SourceController", "ShowDataSourceController"},
        {"Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
        {"Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {"Table", "SourceSetChoiceController", "SchemaChoiceController"},
    };
    for (const auto &row : sources)
        RegisterSourceClass(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
    static const char *const dests[][3] = {
        {"Table", "DestUIPackage", "TableDestUIPackage"},
        {"Table", "DestOptions", "TableDestOptions"},
        {"Table", "DestController", "TableDestController"},
        {"Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
        {"Table", "DestSetContainOptions", "SchemaContainOptions"},
        {"Table", "DestSetContainController", "SchemaContainController"},
    };
    for (const auto &row : dests)
        RegisterDestClass(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
}

std::unique_ptr<TObject> TDBToDBSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions &type) const
{
    if (type.DestType == QLatin1String("Table"))
        return NewByName(QStringLiteral("TableFieldMapController"));
    return TConvertSessionObjectFactory::NewFieldMapController(type);
}

bool TDBToDBSessionObjectFactory::IsFileKind(const QString &name)
{
    static const QStringList kinds = {QStringLiteral("Txt"), QStringLiteral("Csv"), QStringLiteral("Tsv"),  QStringLiteral("Ini"),
                                      QStringLiteral("Excel"), QStringLiteral("Xml"), QStringLiteral("Json"), QStringLiteral("Rdf")};
    return kinds.contains(name);
}

namespace {

template <class T>
void Register(const char *name)
{
    TRttiUtil::RegisterType<T>(QStringLiteral("U") + QLatin1String(name));
}

} // namespace

void RegisterSessionClasses()
{
    Register<TTableSourceOptions>("TableSourceOptions");
    Register<TQuerySourceOptions>("QuerySourceOptions");
    Register<TSchemaChoiceOptions>("SchemaChoiceOptions");
    Register<TTableDestOptions>("TableDestOptions");
    Register<TSchemaContainOptions>("SchemaContainOptions");
    Register<TTableItemMapSourceColumnOptions>("TableItemMapSourceColumnOptions");
    Register<TTableItemMapDestColumnOptions>("TableItemMapDestColumnOptions");
}
