#pragma once

#include "db/NameValueList.h"

#include <QHash>
#include <QString>
#include <memory>

class TConvertSession;
class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TLogConvertOutputer;
class TObject;
class TConvertSessionExecutor;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

//! How a convert type is kept in files: its recent-files key, dialog filter, extension, section.
struct TSessionFileSetting {
    QString MruKey;
    QString FileFilter;
    //! Without the dot ("uld").
    QString FileExt;
    QString SectionName;
};

//! Creates sessions and their option models by convert type. The product installs its own
//! factory at start-up; sessions ask the installed one.
class TSessionObjectFactory {
public:
    virtual ~TSessionObjectFactory() = default;

    virtual std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions &type) = 0;
    virtual std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions &type) = 0;
    virtual std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions &type) = 0;
    //! The file setting registered for a convert type; an empty setting when none is.
    virtual TSessionFileSetting GetSessionFileSetting(const QString &convertType) const = 0;
    //! The convert type registered for a file extension given with its dot (".uld"); empty when none.
    virtual QString GetConvertTypeByExtension(const QString &extension) const = 0;

    //! A new session of the type, with its file setting applied.
    std::unique_ptr<TConvertSession> NewSession(std::unique_ptr<TConvertTypeOptions> type);
    //! A session loaded from a file, typed by its content or else by its extension.
    virtual std::unique_ptr<TConvertSession> LoadSession(const QString &fileName);

    //! The process-wide factory (none before the application installs it).
    static TSessionObjectFactory *Current();
    static void SetCurrent(TSessionObjectFactory *factory);
};

//! The framework's rules: registration tables of extensions, file settings and classes by role
//! and type, and the choice of one-item and many-item classes by the convert type's category.
//! Classes are created by the registry name "U" + name + ".T" + name; wizard classes are named
//! the same way and exist only once the window layer has registered them.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    TConvertSessionObjectFactory();
    ~TConvertSessionObjectFactory() override;

    //! Fills the tables; derived factories call it from their constructors once their
    //! registrations are in place.
    void Construct();

    virtual bool IsSessionFile(const QString &fileName) const;
    std::unique_ptr<TConvertSession> LoadSession(const QString &fileName) override;
    virtual std::unique_ptr<TConvertSessionExecutor> NewSessionExecutor() const;
    virtual std::unique_ptr<TLogConvertOutputer> NewLogOutputer(const QString &logFile) const;
    virtual void RegisterExtensions() {}
    virtual void RegisterSessionFileSettings() {}
    virtual void RegisterForms() {}
    virtual void RegisterClasses() {}
    //! The wizard dialog of an item type and dialog type, created by its registry name.
    virtual std::unique_ptr<TObject> NewWizardDlg(const QString &itemType, const QString &dlgType) const;
    virtual std::unique_ptr<TItemMapSourceColumnOptions> NewItemMapSourceColumnOptions(const QString &sourceType) const;
    virtual std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const QString &destType) const;
    virtual std::unique_ptr<TObject> NewItemMapSourceColumnController(const QString &sourceType) const;
    virtual std::unique_ptr<TObject> NewItemMapDestColumnController(const QString &destType) const;
    virtual std::unique_ptr<TObject> NewItemMapFiledsConfigColumnController(const QString &destType) const;
    virtual std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions &type) const;
    virtual bool ShowNullIfColumn() const { return true; }

    std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions &type) override;
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions &type) override;
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions &type) override;
    TSessionFileSetting GetSessionFileSetting(const QString &convertType) const override;
    QString GetConvertTypeByExtension(const QString &extension) const override;

    //! The class names of the wizard's parts by the convert type's category.
    QString SourceAreaUIPackageClass(const TConvertTypeOptions &type) const;
    QString DestAreaUIPackageClass(const TConvertTypeOptions &type) const;
    QString SourceSetControllerClass(const TConvertTypeOptions &type) const;
    QString DestSetControllerClass(const TConvertTypeOptions &type) const;
    QString ExecuteUIPackageClass(const TConvertTypeOptions &type) const;
    QString ExcuteControllerClass(const TConvertTypeOptions &type) const;
    QString ItemMapUIPackageClass(const TConvertTypeOptions &type) const;
    //! Empty for a type of none of the three categories.
    QString ItemMapControllerClass(const TConvertTypeOptions &type) const;
    QString ConvertUIPackageClass(const TConvertTypeOptions &type) const;
    QString FieldMapUIPackageClass(const QString &destType) const;
    QString PreviewUIPackageClass(const QString &destType) const;
    QString PreviewControllerClass(const QString &destType) const;
    //! "TPreviewSummaryDlg" and the others; fails with "Error ItemType/DlgType: …".
    QString WizardDlgClass(const QString &itemType, const QString &dlgType) const;

    //! A class registered for a role and a source type (without its "T"); fails naming both.
    QString GetSourceTypeClass(const QString &type, const QString &role) const;
    QString GetDestTypeClass(const QString &type, const QString &role) const;

    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString &type) const;
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const QString &type) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const QString &type) const;
    std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const QString &type) const;
    //! The wizard's parts of a role, by registry name. A show-data package or controller gets
    //! the "_Origin" one of the type inside it (the window layer's wrapper reads the type).
    std::unique_ptr<TObject> NewSourceUIPackage(const QString &type) const;
    std::unique_ptr<TObject> NewSourceController(const QString &type) const;
    std::unique_ptr<TObject> NewDestUIPackage(const QString &type) const;
    std::unique_ptr<TObject> NewDestController(const QString &type) const;
    std::unique_ptr<TObject> NewSourceSetChoiceUIPackage(const QString &type) const;
    std::unique_ptr<TObject> NewSourceSetChoiceController(const QString &type) const;
    std::unique_ptr<TObject> NewDestSetContainUIPackage(const QString &type) const;
    std::unique_ptr<TObject> NewDestSetContainController(const QString &type) const;
    //! The wizard's parts chosen by the convert type's category; a many-item part learns its item
    //! type and set type ("SetTypeNTo1", "SetTypeNToN") through TTypedWizardPart.
    std::unique_ptr<TObject> NewSourceAreaUIPackage(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewDestAreaUIPackage(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewSourceSetController(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewDestSetController(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewExecuteUIPackage(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewExcuteController(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewItemMapUIPackage(const TConvertTypeOptions &type) const;
    //! None for a type of no category.
    std::unique_ptr<TObject> NewItemMapController(const TConvertTypeOptions &type) const;
    std::unique_ptr<TObject> NewConvertUIPackage(const TConvertTypeOptions &type) const;

    //! The registry name of a class name without its "T": "U" + name + ".T" + name.
    static QString QualifiedClassName(const QString &name);
    //! Creates a class by name (with or without its leading "T") through the registry.
    static std::unique_ptr<TObject> NewByName(const QString &name);

    //! Extension with its dot = convert type.
    TNameValueList ExtensionMap;
    QHash<QString, TSessionFileSetting> SessionFileSettings;
    QHash<QString, QString> FormClasses;
    //! Role = (type = class name without "T").
    QHash<QString, TNameValueList> SourceClasses;
    QHash<QString, TNameValueList> DestClasses;

protected:
    //! The message that rejects a type of no category for an operation.
    [[noreturn]] void RejectType(const QString &operation, const TConvertTypeOptions &type) const;
    void RegisterSourceClass(const QString &type, const QString &role, const QString &className);
    void RegisterDestClass(const QString &type, const QString &role, const QString &className);
};

//! A wizard part created by name that learns its type afterwards (constructors take no arguments).
class TTypedWizardPart {
public:
    virtual ~TTypedWizardPart() = default;
    virtual void SetPartTypes(const QString &type, const QString &setType) = 0;
};
