#pragma once

#include "engine/ConvertItem.h"
#include "engine/ExecutableSession.h"
#include "session/TaskSession.h"

#include <memory>
#include <vector>

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

//! One transfer job: the convert type and five option models, saved to and loaded from a
//! session file, run item by item by the session executor.
class TConvertSession : public TTaskSession, public TExecutableSession {
public:
    //! Creates the option models through the process-wide session object factory.
    explicit TConvertSession(std::unique_ptr<TConvertTypeOptions> type);
    //! Creates the session from models made by the caller (tests, other factories).
    TConvertSession(std::unique_ptr<TConvertTypeOptions> type, std::unique_ptr<TSourceSetOptions> sourceSet,
                    std::unique_ptr<TDestSetOptions> destSet, std::unique_ptr<TItemMapOptions> itemMap);
    ~TConvertSession() override;

    void SaveToFile(const QString &fileName) override;
    void LoadFromFile(const QString &fileName) override;
    bool IsEqual(const TTaskSession &other) const override;
    void WriteToFile(const QString &fileName) override;
    bool IsEmpty() const override;
    std::unique_ptr<TTaskSession> NewBlank() const override;
    void GetDescription(QString &text) const override;

    int ItemCount() const override;
    void ConfigOne(int index) override;
    bool CanConvertItem() override;
    void AfterConvertOne(int index) override;
    QStringList AfterConvertAll() override;
    QString GetCurrentSourceItemName() const override;
    QString GetCurrentDestItemName() const override;
    QString GetCurrentSourceLongName() const override;
    QString ItemsWord() const override;
    QString GetFileExt() const override { return FileExt; }
    void SetSucceededItems(const QStringList &names) override;
    TConvertItem &GetConvertItem() override { return *ConvertItem; }

    //! Writes each model's description to the debug log.
    void LogModels() const;
    //! The section models are kept in: SectionName, or "Convert".
    QString Section() const;

    //! The six models in their fixed order (owned).
    std::vector<std::unique_ptr<TDataConvertModel>> Models;
    TConvertTypeOptions *ConvertTypeOptions = nullptr;
    TSourceSetOptions *SourceSetOptions = nullptr;
    TDestSetOptions *DestSetOptions = nullptr;
    TItemMapOptions *ItemMapOptions = nullptr;
    TConvertRowsSelectOptions *RowsSelectOptions = nullptr;
    TConvertMiscOptions *MiscOptions = nullptr;
    std::unique_ptr<TConvertItem> ConvertItem;

private:
    void Build(std::unique_ptr<TConvertTypeOptions> type, std::unique_ptr<TSourceSetOptions> sourceSet,
               std::unique_ptr<TDestSetOptions> destSet, std::unique_ptr<TItemMapOptions> itemMap);
};
