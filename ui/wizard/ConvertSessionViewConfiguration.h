#pragma once
// The page controllers of one wizard, wired to each other and to the session's options; the
// form mapper that stores, loads and checks them all; and the agent that saves and loads the
// session from the wizard.

#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TConvertMiscController;
class TConvertRowsSelectController;
class TConvertSession;
class TConvertSessionExecuteController;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TFieldMapController;
class TGridPreviewController;
class TItemMapController;
class TSourceSetController;

//! The controllers of a wizard in their fixed order.
class TConvertSessionFormMapper {
public:
    //! Every page stores its controls into the options.
    void SaveSessionOptions();
    //! Every page shows the options.
    void LoadSessionOptions();
    //! Every page checks itself; the first that fails shows its message.
    bool CheckData();

    std::vector<TDataConvertController *> Controllers;
};

//! Saves and loads the wizard's session.
class TConvertSessionSaveLoadAgent {
public:
    TConvertSessionSaveLoadAgent(TConvertSession &session, TConvertSessionFormMapper &mapper) : Session(session), Mapper(mapper) {}

    //! Asked when the wizard is about to close: whether it may. A changed session is offered
    //! for saving; a failed page check, a cancelled save or an error keeps the wizard open, so
    //! no edit is lost.
    bool AskSaveOnClose(QWidget *parent);
    //! The save command: true when the session file exists afterwards.
    bool SaveAs(QWidget *parent);
    //! Loads the file into the session and shows it on every page.
    void LoadSessionFile(const QString &fileName);

    TConvertSession &Session;
    TConvertSessionFormMapper &Mapper;
};

class TConvertSessionViewConfiguration {
public:
    //! Creates the controllers for the session's convert type, gives them their options and
    //! binds them to the package's parts, in the fixed order.
    TConvertSessionViewConfiguration(TConvertSession &session, TConvertUIPackage &package);
    ~TConvertSessionViewConfiguration();

    TConvertSession &Session;
    TConvertUIPackage &Package;
    //! Owned, in order: source set, destination set, item map, field map, preview, rows select,
    //! execute, misc.
    std::vector<std::unique_ptr<TDataConvertController>> Controllers;
    TSourceSetController *SourceSetController = nullptr;
    TDestSetController *DestSetController = nullptr;
    TItemMapController *ItemMapController = nullptr;
    TFieldMapController *FieldMapController = nullptr;
    TGridPreviewController *PreviewController = nullptr;
    TConvertRowsSelectController *RowsSelectController = nullptr;
    TConvertSessionExecuteController *ExecuteController = nullptr;
    TConvertMiscController *MiscController = nullptr;
    TConvertSessionFormMapper Mapper;
    std::unique_ptr<TConvertSessionSaveLoadAgent> Agent;

private:
    void SourceChanged();
    void DestChanged();
};
