#pragma once

#include <QString>
#include <functional>

class TConvertSession;

//! What the save dialog shows and what the user chose in it.
struct TSessionSaveRequest {
    //! "Save Session".
    QString Caption;
    QString FileName;
    QString Filter;
    //! Without the dot ("uld").
    QString DefaultExt;
    //! "Save Session (" + the caption with every CR LF as two blanks + ")".
    QString Text;
    //! The user chose "Save && Make Batch File".
    bool MakeBatchFile = false;
};

//! The save dialog's check of a typed name, before the dialog may close. A bare name has its
//! blanks made "_" and goes to the "Ferrymark" folder of the user's documents; a name without
//! an extension gets defaultExt; the completed name is written back into fileName. A file that
//! does not exist yet is created with one empty line. On failure message holds what to show
//! and the answer is false.
bool CheckSessionFileName(QString &fileName, const QString &defaultExt, QString &message);

//! Saves one session: the question when a changed session is closed, and "Save As".
//! The window layer supplies the question box and the save dialog; without them (a run without
//! a window) nothing is asked and nothing is saved.
class TSessionSaver {
public:
    //! Shows the question; true for Yes.
    using TConfirm = std::function<bool(const QString &text)>;
    //! Shows the save dialog, which runs CheckSessionFileName before it closes; false on Cancel.
    using TChooseFile = std::function<bool(TSessionSaveRequest &request)>;
    //! Opens the batch file creator for a saved session file.
    using TMakeBatchFile = std::function<void(const QString &sessionFile)>;

    explicit TSessionSaver(TConvertSession &session) : Session(session) {}

    //! A session that is not empty and was changed: asks "Save changed session now?" + CR LF +
    //! its caption. True when the user answered Yes.
    bool AskSaveIfChanged(const TConfirm &confirm) const;
    //! Shows the save dialog and saves to the chosen file; true when the file exists afterwards.
    bool SaveSessionAs(const TChooseFile &chooseFile, const TMakeBatchFile &makeBatchFile = {});

    TConvertSession &Session;
};
