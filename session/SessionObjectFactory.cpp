#include "session/SessionObjectFactory.h"

#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/RttiUtil.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "session/ItemMapSourceColumnOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

//! Why the file cannot be a session file (cannot be read, empty, not text, no section of
//! options), or empty when it may be one.
QString WhyNotASession(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("it is empty");
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    // Text of an older code page still reads (its accents become replacement characters); bytes
    // that no text file holds do not.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return QStringLiteral("it is not a text file (character %1 is the control character %2)").arg(i + 1).arg(int(c));
    }
    if (TConvertTypeOptions::DetectSection(fileName).isEmpty())
        return QStringLiteral("it has no [Load] section");
    return {};
}

} // namespace

namespace {

TSessionObjectFactory *&CurrentFactory()
{
    static TSessionObjectFactory *factory = nullptr;
    return factory;
}

QString ItemType(const QString &type)
{
    return TDataConvertModel::BeforeSet(type);
}

//! Creates a class by name and checks that it is a T.
template <class T>
std::unique_ptr<T> NewAs(const QString &className)
{
    std::unique_ptr<TObject> object = TConvertSessionObjectFactory::NewByName(className);
    if (T *typed = dynamic_cast<T *>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    TRttiUtil::ThrowCastError(ClassNameOf(typeid(T)), QLatin1Char('T') + className, object->ClassName());
}

//! A wizard part of a fixed class that learns its types after creation.
std::unique_ptr<TObject> NewTypedPart(const QString &className, const QString &type, const QString &setType = {})
{
    std::unique_ptr<TObject> part = TConvertSessionObjectFactory::NewByName(className);
    if (auto *typed = dynamic_cast<TTypedWizardPart *>(part.get()))
        typed->SetPartTypes(type, setType);
    return part;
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
    session->SetFileSetting(GetSessionFileSetting(convertType));
    return session;
}

std::unique_ptr<TConvertSession> TSessionObjectFactory::LoadSession(const QString &fileName)
{
    // Anything else would load as a session of nothing and "succeed" without copying a row.
    const QString why = WhyNotASession(fileName);
    if (!why.isEmpty())
        throw Error(QStringLiteral("The file \"%1\" is not a session: %2.").arg(fileName, why));
    std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::CreateFromSessionFile(fileName);
    if (!type)
        type = TConvertTypeOptions::CreateByConvertType(GetConvertTypeByExtension(QLatin1Char('.') + QFileInfo(fileName).suffix()));
    auto session = NewSession(std::move(type));
    session->LoadFromFile(fileName);
    return session;
}

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

void TConvertSessionObjectFactory::Construct()
{
    ExtensionMap.Clear();
    RegisterExtensions();
    SessionFileSettings.clear();
    RegisterSessionFileSettings();
    FormClasses.clear();
    RegisterForms();
    SourceClasses.clear();
    DestClasses.clear();
    RegisterClasses();
}

QString TConvertSessionObjectFactory::QualifiedClassName(const QString &name)
{
    const QString bare = name.startsWith(QLatin1Char('T')) && name.size() > 1 && name[1].isUpper() ? name.mid(1) : name;
    return QStringLiteral("U") + bare + QStringLiteral(".T") + bare;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewByName(const QString &name)
{
    return TRttiUtil::CreateInstance(QualifiedClassName(name));
}

void TConvertSessionObjectFactory::RegisterSourceClass(const QString &type, const QString &role, const QString &className)
{
    SourceClasses[role].SetValue(type, className);
}

void TConvertSessionObjectFactory::RegisterDestClass(const QString &type, const QString &role, const QString &className)
{
    DestClasses[role].SetValue(type, className);
}

namespace {

QString LookUpClass(const QHash<QString, TNameValueList> &classes, const QString &type, const QString &role, const char *operation, const char *side)
{
    const auto list = classes.constFind(role);
    if (list == classes.constEnd())
        throw Error(QStringLiteral("TConvertSessionObjectFactory.%1 TryGetValue False Error %2/ClassType: %3/%4")
                        .arg(QLatin1String(operation), QLatin1String(side), type, role));
    QString key = type;
    if (key == QLatin1String("Csv") || key == QLatin1String("Tsv"))
        key = QStringLiteral("Txt");
    const QString className = list->Value(key);
    if (className.isEmpty())
        throw Error(QStringLiteral("TConvertSessionObjectFactory.%1 Result Empty Error %2/ClassType: %3/%4")
                        .arg(QLatin1String(operation), QLatin1String(side), type, role));
    return className;
}

} // namespace

QString TConvertSessionObjectFactory::GetSourceTypeClass(const QString &type, const QString &role) const
{
    return LookUpClass(SourceClasses, type, role, "GetSourceTypeClass", "SourceType");
}

QString TConvertSessionObjectFactory::GetDestTypeClass(const QString &type, const QString &role) const
{
    return LookUpClass(DestClasses, type, role, "GetDestTypeClass", "DestType");
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(const QString &type) const
{
    return NewAs<TSourceOptions>(GetSourceTypeClass(type, QStringLiteral("SourceOptions")));
}

std::unique_ptr<TSourceSetChoiceOptions> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString &type) const
{
    return NewAs<TSourceSetChoiceOptions>(GetSourceTypeClass(type, QStringLiteral("SourceSetChoiceOptions")));
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const QString &type) const
{
    return NewAs<TDestOptions>(GetDestTypeClass(type, QStringLiteral("DestOptions")));
}

std::unique_ptr<TDestSetContainOptions> TConvertSessionObjectFactory::NewDestSetContainOptions(const QString &type) const
{
    return NewAs<TDestSetContainOptions>(GetDestTypeClass(type, QStringLiteral("DestSetContainOptions")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceUIPackage(const QString &type) const
{
    const QString name = GetSourceTypeClass(type, QStringLiteral("SourceUIPackage"));
    if (name == QLatin1String("ShowDataSourceUIPackage"))
        return NewTypedPart(name, type + QStringLiteral("_Origin"));
    return NewByName(name);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceController(const QString &type) const
{
    const QString name = GetSourceTypeClass(type, QStringLiteral("SourceController"));
    if (name == QLatin1String("ShowDataSourceController"))
        return NewTypedPart(name, type + QStringLiteral("_Origin"));
    return NewByName(name);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestUIPackage(const QString &type) const
{
    return NewByName(GetDestTypeClass(type, QStringLiteral("DestUIPackage")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestController(const QString &type) const
{
    return NewByName(GetDestTypeClass(type, QStringLiteral("DestController")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceUIPackage(const QString &type) const
{
    return NewByName(GetSourceTypeClass(type, QStringLiteral("SourceSetChoiceUIPackage")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceController(const QString &type) const
{
    return NewByName(GetSourceTypeClass(type, QStringLiteral("SourceSetChoiceController")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainUIPackage(const QString &type) const
{
    return NewByName(GetDestTypeClass(type, QStringLiteral("DestSetContainUIPackage")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainController(const QString &type) const
{
    return NewByName(GetDestTypeClass(type, QStringLiteral("DestSetContainController")));
}

namespace {

QString SetTypeOf(const TConvertTypeOptions &type)
{
    return type.IsManyToMany() ? QStringLiteral("SetTypeNToN") : QStringLiteral("SetTypeNTo1");
}

} // namespace

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceAreaUIPackage(const TConvertTypeOptions &type) const
{
    const QString name = SourceAreaUIPackageClass(type);
    if (type.IsOneToOne())
        return NewSourceUIPackage(type.SourceType);
    return NewTypedPart(name, ItemType(type.SourceType), SetTypeOf(type));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestAreaUIPackage(const TConvertTypeOptions &type) const
{
    const QString name = DestAreaUIPackageClass(type);
    if (!type.IsManyToMany())
        return NewDestUIPackage(type.DestType);
    return NewTypedPart(name, ItemType(type.DestType));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetController(const TConvertTypeOptions &type) const
{
    const QString name = SourceSetControllerClass(type);
    return type.IsOneToOne() ? NewTypedPart(name, type.SourceType) : NewTypedPart(name, ItemType(type.SourceType), SetTypeOf(type));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetController(const TConvertTypeOptions &type) const
{
    const QString name = DestSetControllerClass(type);
    return NewTypedPart(name, type.IsManyToMany() ? ItemType(type.DestType) : type.DestType);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExecuteUIPackage(const TConvertTypeOptions &type) const
{
    return NewByName(ExecuteUIPackageClass(type));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewExcuteController(const TConvertTypeOptions &type) const
{
    return NewByName(ExcuteControllerClass(type));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapUIPackage(const TConvertTypeOptions &type) const
{
    return NewByName(ItemMapUIPackageClass(type));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapController(const TConvertTypeOptions &type) const
{
    const QString name = ItemMapControllerClass(type);
    if (name.isEmpty())
        return nullptr;
    return type.IsManyToMany() ? NewTypedPart(name, type.ConvertType) : NewByName(name);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewConvertUIPackage(const TConvertTypeOptions &type) const
{
    return NewByName(ConvertUIPackageClass(type));
}

void TConvertSessionObjectFactory::RejectType(const QString &operation, const TConvertTypeOptions &type) const
{
    throw Error(QStringLiteral("TConvertSessionObjectFactory.") + operation + QStringLiteral(" Error ConvertTypeOptions: ") + type.Describe());
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions &type)
{
    if (type.IsOneToOne())
        return std::make_unique<T1ItemSourceSetOptions>(*this, type.SourceType);
    if (type.IsManyToOne())
        return std::make_unique<TNItemSourceSetOptions>(*this, ItemType(type.SourceType), QStringLiteral("SetTypeNTo1"));
    if (type.IsManyToMany())
        return std::make_unique<TNItemSourceSetOptions>(*this, ItemType(type.SourceType), QStringLiteral("SetTypeNToN"));
    RejectType(QStringLiteral("NewSourceSetOptions"), type);
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions &type)
{
    if (type.IsOneToOne() || type.IsManyToOne())
        return std::make_unique<T1ItemDestSetOptions>(*this, type.DestType);
    if (type.IsManyToMany())
        return std::make_unique<TNItemDestSetOptions>(*this, ItemType(type.DestType));
    RejectType(QStringLiteral("NewDestSetOptions"), type);
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions &type)
{
    if (type.IsOneToOne())
        return std::make_unique<T1To1ItemMapOptions>();
    if (type.IsManyToOne())
        return std::make_unique<TNTo1ItemMapOptions>();
    if (type.IsManyToMany())
        return std::make_unique<TNToNItemMapOptions>(*this, type.SourceType, type.DestType);
    RejectType(QStringLiteral("NewItemMapOptions"), type);
}

namespace {

//! The class of the one-to-one, many-to-one or many-to-many column.
QString ByCategory(const TConvertTypeOptions &type, const char *oneToOne, const char *manyToOne, const char *manyToMany)
{
    if (type.IsOneToOne())
        return QString::fromLatin1(oneToOne);
    if (type.IsManyToOne())
        return QString::fromLatin1(manyToOne);
    if (type.IsManyToMany())
        return QString::fromLatin1(manyToMany);
    return {};
}

} // namespace

#define FM_CHOICE(Operation, one, manyToOne, manyToMany)                                                      \
    QString TConvertSessionObjectFactory::Operation##Class(const TConvertTypeOptions &type) const            \
    {                                                                                                          \
        const QString name = ByCategory(type, one, manyToOne, manyToMany);                                     \
        if (name.isEmpty())                                                                                    \
            RejectType(QStringLiteral(#Operation).prepend(QStringLiteral("New")), type);                       \
        return name;                                                                                           \
    }

FM_CHOICE(SourceAreaUIPackage, "SourceUIPackage", "NItemSourceSetUIPackage", "NItemSourceSetUIPackage")
FM_CHOICE(DestAreaUIPackage, "DestUIPackage", "DestUIPackage", "NItemDestSetUIPackage")
FM_CHOICE(SourceSetController, "1ItemSourceSetController", "NItemSourceSetController", "NItemSourceSetController")
FM_CHOICE(DestSetController, "1ItemDestSetController", "1ItemDestSetController", "NItemDestSetController")
FM_CHOICE(ExecuteUIPackage, "ConvertExecuteUIPackage", "NItemConvertExecuteUIPackage", "NItemConvertExecuteUIPackage")
FM_CHOICE(ExcuteController, "ConvertSessionExecuteController", "NItemConvertSessionExecuteController", "NItemConvertSessionExecuteController")
FM_CHOICE(ItemMapUIPackage, "NullItemMapUIPackage", "NullItemMapUIPackage", "ItemMapUIPackage")
#undef FM_CHOICE

QString TConvertSessionObjectFactory::ItemMapControllerClass(const TConvertTypeOptions &type) const
{
    return ByCategory(type, "NullItemMapController", "NullItemMapController", "NToNItemMapController");
}

QString TConvertSessionObjectFactory::ConvertUIPackageClass(const TConvertTypeOptions &type) const
{
    return type.IsManyToMany() ? QStringLiteral("BatchConvertUIPackage") : QStringLiteral("ConvertUIPackage");
}

QString TConvertSessionObjectFactory::FieldMapUIPackageClass(const QString &destType) const
{
    return destType == QLatin1String("TableSet") || destType == QLatin1String("MongoCollectionSet") ? QStringLiteral("PartUIPackage")
                                                                                                     : QStringLiteral("FieldMapUIPackage");
}

QString TConvertSessionObjectFactory::PreviewUIPackageClass(const QString &destType) const
{
    return destType == QLatin1String("Table") ? QStringLiteral("GridPreviewUIPackage") : QStringLiteral("PartUIPackage");
}

QString TConvertSessionObjectFactory::PreviewControllerClass(const QString &destType) const
{
    return destType == QLatin1String("Table") ? QStringLiteral("GridPreviewController") : QStringLiteral("NullPreviewController");
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions &type) const
{
    if (type.DestType == QLatin1String("TableSet") || type.DestType == QLatin1String("MongoCollectionSet"))
        return NewByName(QStringLiteral("NullFieldMapController"));
    RejectType(QStringLiteral("NewFieldMapController"), type);
}

QString TConvertSessionObjectFactory::WizardDlgClass(const QString &itemType, const QString &dlgType) const
{
    static const char *const dialogs[][3] = {{"Table", "Source", "OpenTableDlg"},         {"Query", "Source", "OpenQueryDlg"},
                                             {"TableSet", "SourceSet", "SelectSourceDBSchemaDlg"}, {"TableSet", "DestSet", "SelectDestDBSchemaDlg"},
                                             {"Table", "Dest", "SetTableDlg"},            {"Table", "Summary", "PreviewSummaryDlg"}};
    for (const auto &dialog : dialogs)
        if (itemType == QLatin1String(dialog[0]) && dlgType == QLatin1String(dialog[1]))
            return QString::fromLatin1(dialog[2]);
    if (dlgType == QLatin1String("Summary"))
        return QStringLiteral("SimpleSummaryDlg");
    if (dlgType == QLatin1String("Convert"))
        return TDataConvertModel::ContainsSet(itemType) ? QStringLiteral("OutputAllDlg") : QStringLiteral("OutputDlg");
    throw Error(QStringLiteral("Error ItemType/DlgType: ") + itemType + QLatin1Char('/') + dlgType);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewWizardDlg(const QString &itemType, const QString &dlgType) const
{
    return NewByName(WizardDlgClass(itemType, dlgType));
}

namespace {

void CheckTableSet(const QString &type, const char *operation, const char *side)
{
    if (type != QLatin1String("TableSet"))
        throw Error(QStringLiteral("TDBToDBSessionObjectFactory.%1 Error %2: %3").arg(QLatin1String(operation), QLatin1String(side), type));
}

} // namespace

std::unique_ptr<TItemMapSourceColumnOptions> TConvertSessionObjectFactory::NewItemMapSourceColumnOptions(const QString &sourceType) const
{
    CheckTableSet(sourceType, "NewItemMapSourceColumnOptions", "SourceType");
    return NewAs<TItemMapSourceColumnOptions>(QStringLiteral("TableItemMapSourceColumnOptions"));
}

std::unique_ptr<TItemMapDestColumnOptions> TConvertSessionObjectFactory::NewItemMapDestColumnOptions(const QString &destType) const
{
    CheckTableSet(destType, "NewItemMapDestColumnOptions", "DestType");
    return NewAs<TItemMapDestColumnOptions>(QStringLiteral("TableItemMapDestColumnOptions"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapSourceColumnController(const QString &sourceType) const
{
    CheckTableSet(sourceType, "NewItemMapSourceColumnController", "SourceType");
    return NewByName(QStringLiteral("TableItemMapSourceColumnController"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapDestColumnController(const QString &destType) const
{
    CheckTableSet(destType, "NewItemMapDestColumnController", "DestType");
    return NewByName(QStringLiteral("TableItemMapDestColumnController"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewItemMapFiledsConfigColumnController(const QString &destType) const
{
    CheckTableSet(destType, "NewItemMapFiledsConfigColumnController", "DestType");
    return NewByName(QStringLiteral("TableItemMapFiledsConfigColumnController"));
}

bool TConvertSessionObjectFactory::IsSessionFile(const QString &fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix();
    return !suffix.isEmpty() && ExtensionMap.Names().contains(QLatin1Char('.') + suffix);
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadSession(const QString &fileName)
{
    TLog::GetLogger().Debug(QStringLiteral("TConvertSessionObjectFactory.LoadSession: ") + fileName);
    if (const std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::CreateFromSessionFile(fileName)) {
        if (!type->ConvertType.isEmpty() && !SessionFileSettings.contains(type->ConvertType)) {
            QStringList known = SessionFileSettings.keys();
            known.sort();
            throw Error(QStringLiteral("The file \"%1\" is not a session: ConvertType=%2 is no kind of session this program runs (%3).")
                            .arg(fileName, type->ConvertType, known.join(QStringLiteral(", "))));
        }
    }
    return TSessionObjectFactory::LoadSession(fileName);
}

std::unique_ptr<TConvertSessionExecutor> TConvertSessionObjectFactory::NewSessionExecutor() const
{
    return std::make_unique<TConvertSessionExecutor>();
}

std::unique_ptr<TLogConvertOutputer> TConvertSessionObjectFactory::NewLogOutputer(const QString &logFile) const
{
    auto outputer = std::make_unique<TLogConvertOutputer>();
    outputer->FileName = logFile;
    return outputer;
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(const QString &convertType) const
{
    return SessionFileSettings.value(convertType);
}

QString TConvertSessionObjectFactory::GetConvertTypeByExtension(const QString &extension) const
{
    // Exact: a file named X.ULD is no session file.
    for (int i = 0; i < ExtensionMap.Count(); ++i)
        if (ExtensionMap.Name(i) == extension)
            return ExtensionMap.ValueAt(i);
    return {};
}
