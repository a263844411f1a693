#pragma once

#include "app/ConvertApp.h"

#include <memory>

class TDBConvertObjectFactory;
class TDBObjectFactory;

//! Adds the two database kinds and their sides: the source "Access" and the destination "Oracle".
class TDBConvertApp : public TConvertApp {
public:
    //! The application object; fails with "TDBConvertApp not create." before it exists.
    static TDBConvertApp *GetInstance();

    void CreateObjects() override;
    void FreeObjects() override;
    void GetSystemInfo(QString &text) const override;
    //! Runs the command-line processor on both sides' factories; its exit code becomes ExitCode.
    bool RunCommandLine() override;

    virtual void InitSourceDBType();
    virtual void InitDestDBType();
    virtual bool IsSameDB() const { return false; }
    TDBLogonOption *GetSourceLogonOption() const override;
    TDBLogonOption *GetDestLogonOption() const override;

    //! "DB Type: " + kind + "\r\n" + "Version: " + server version, or empty when not connected.
    void GetSourceDBInfo(QString &text) const;
    void GetDestDBInfo(QString &text) const;
    //! The same text for any factory (the main window shows it for its own two).
    static void GetDBInfo(const TDBObjectFactory *factory, QString &text);

    TDBObjectFactory *GetSourceDBObjectFactory() const { return SourceDBObjectFactory.get(); }
    TDBObjectFactory *GetDestDBObjectFactory() const;

    QString SourceDBType;
    QString DestDBType;

protected:
    TDBConvertApp();
    ~TDBConvertApp() override;

    std::unique_ptr<TDBObjectFactory> SourceDBObjectFactory;
    //! Unset when one factory serves both sides.
    std::unique_ptr<TDBObjectFactory> DestDBObjectFactory;
    //! Readers, writers and date parsers of each side's connection.
    std::unique_ptr<TDBConvertObjectFactory> SourceConvertObjectFactory;
    std::unique_ptr<TDBConvertObjectFactory> DestConvertObjectFactory;
};
