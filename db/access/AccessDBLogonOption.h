#pragma once

#include "db/DBLogonOption.h"

//! The logon of an Access file: its path, and the user and password of a protected database.
class TAccessDBLogonOption : public TDBLogonOption {
public:
    //! "Please choose Access file." or "File … not exists." when false.
    bool Validate() override;
    void LoadFromRegistry(const QString &name) override;
    void SaveToRegistry(const QString &name) override;
    void LoadFromIniFile(const QString &fileName, const QString &section) override;
    void SaveToIniFile(const QString &fileName, const QString &section) override;
    void LoadFromParams(const QStringList &params) override;
    void LoadPasswordFromParams(const QStringList &params) override;
    void LoadParameterValuesFromParams(const QStringList &params) override;
    QString GetCmdLineParams() const override;
    void ReadFromConnection(const TConnection &connection) override;
    void WriteToConnection(TConnection &connection) const override;
    QString GetDBType() const override { return QStringLiteral("Access"); }
    bool CheckInput(TLogonInputProblem &problem) const override;
    //! Creates a missing file; a missing folder fails with "Directory "…" not exists.".
    void BeforeConnect() override;
    QString GetConnectErrorHint() const override;

    //! The full path of the Access file.
    QString Database;
    //! Values of the queries' parameters: "param:<name>=<value>" lines, as the session file
    //! and the command line give them ("param:Enter date=2024-01-31").
    QStringList ParameterValues;
};
