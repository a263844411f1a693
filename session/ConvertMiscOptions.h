#pragma once

#include "engine/LoadVerifier.h"
#include "session/DataConvertModel.h"

//! How many failed rows a run tolerates, and the run's log file.
class TConvertMiscOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! The application data folder "Ferrymark" + today as "yyyymmdd" + ".log".
    static QString DefaultLogFile();
    //! Makes sure a run can append to the log file name (its folder is made, a new file is
    //! started with an empty line, an existing one keeps every line). Empty when it can, else the
    //! message that says why not. The empty name (no log file) always can.
    static QString CheckLogFile(const QString &name);

    //! Failed rows after which a run stops; 0 is no limit. A session file without it reads 50.
    int ErrorsToAllow = 0;
    QString LogFile;
    //! What a run checks of the stored rows: "Verify" = off, count or full (the default, which
    //! a session file does not write).
    TVerifyLevel Verify = TVerifyLevel::Full;
    //! Where a window run writes its JSON run summary ("SummaryFile"); empty writes none. A
    //! command-line run takes its summary= key instead.
    QString SummaryFile;
};
