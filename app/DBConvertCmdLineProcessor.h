#pragma once

#include "app/CmdLineProcessor.h"

class TDBObjectFactory;

//! The database-to-database run: logs on to both databases from the arguments or from the
//! session file's "SourceDB"/"TargetDB" sections, then runs a workspace, a session file or an
//! SQL script file.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    using TCmdLineProcessor::TCmdLineProcessor;

    bool DoExecute() override;

    //! Not owned; the destination may be the same object as the source.
    void SetSourceDBObjectFactory(TDBObjectFactory *factory) { SourceDBObjectFactory = factory; }
    void SetDestDBObjectFactory(TDBObjectFactory *factory) { DestDBObjectFactory = factory; }

    bool Logon();
    void RunWorkspace();
    void RunSession();
    void RunSqlFile();
    void CompleteSummary(TRunSummary &summary) override;

    TDBObjectFactory *SourceDBObjectFactory = nullptr;
    TDBObjectFactory *DestDBObjectFactory = nullptr;
    QString WorkspaceFile;
    QString SessionFile;
    QString SqlFile;
    //! "source", "dest" or "check" (the source, or the destination when there is none).
    QString SqlTarget;
    //! One progress line per item on standard error (when it is a terminal).
    bool ShowProgress = false;

private:
    //! Whether the session file has the section (names without regard to case).
    bool SessionHasSection(const QString &section) const;
    bool LogonSide(TDBObjectFactory &factory, bool fromParams, const QString &section, const QString &fallbackSection, const QString &noValuesMessage);
};
