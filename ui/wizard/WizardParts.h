#pragma once
// How the wizard gets its parts: dialogs, packages and controllers are named by the session
// object factory and created by name through the class registry.

#include "platform/RttiUtil.h"

#include <functional>
#include <memory>

class TConvertSessionObjectFactory;
class TDBDictionary;

//! The process-wide session object factory; fails when the application has none.
TConvertSessionObjectFactory &SessionFactory();

//! The dictionaries of the two logged-on databases; fail with a message when a side is not
//! connected.
TDBDictionary &SourceDictionary();
TDBDictionary &DestDictionary();

//! Creates a part by its class name (with or without its "T"); a part that learns its types
//! after creation gets them.
std::unique_ptr<TObject> NewWizardPart(const QString &className, const QString &type = {}, const QString &setType = {});

//! The object as the class a caller needs, or the cast error naming both.
template <class T>
std::unique_ptr<T> PartAs(std::unique_ptr<TObject> object)
{
    if (T *typed = dynamic_cast<T *>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    TRttiUtil::ThrowCastError(ClassNameOf(typeid(T)), object ? object->ClassName() : QStringLiteral("nil"),
                              object ? object->ClassName() : QStringLiteral("nil"));
}

//! Enters every dialog, package and controller of the wizards in the class registry. Window
//! mode calls it at start-up; a run without a window never creates them.
void RegisterWizardClasses();

class TCreateTableDialog;

//! What the wizards borrow from the main window's workspace: the create-table dialog and the
//! windows that show data and files. The workspace installs them when it starts; a control
//! whose window is not installed stays hidden or disabled.
struct TWorkspaceWindows {
    //! A new create-table dialog.
    static std::function<std::unique_ptr<TCreateTableDialog>()> NewCreateTableDialog;
    //! Opens an SQL window on the source (false) or target (true) connection with the
    //! statement, and runs it.
    static std::function<void(bool target, const QString &sql)> ShowQuery;
    //! Opens a file in a viewer window.
    static std::function<void(const QString &fileName)> ShowFile;
};

//! Registers the wizard classes and gives the session manager its question box and save
//! dialog. Window mode calls it once the application object exists.
void InstallWizardWindows();
