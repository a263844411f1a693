#pragma once

#include "session/DataConvertModel.h"

#include <memory>

//! The convert type record of a session: what kind of source goes to what kind of destination.
class TConvertTypeOptions : public TDataConvertModel {
public:
    //! "TableSetToTable" gives SourceType "TableSet" and DestType "Table".
    static std::unique_ptr<TConvertTypeOptions> CreateByConvertType(const QString &name);
    //! The record stored in a session file, or none when its section or types are missing.
    static std::unique_ptr<TConvertTypeOptions> CreateFromSessionFile(const QString &fileName);
    //! "Load", "Unload", "Import", "Export", "Convert" by the first of "[load]", "[unload]", …
    //! found in the file (without regard to case); empty when none is.
    static QString DetectSection(const QString &fileName);

    std::unique_ptr<TConvertTypeOptions> Clone() const;
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    bool IsOneToOne() const { return !ContainsSet(SourceType) && !ContainsSet(DestType); }
    bool IsManyToOne() const { return ContainsSet(SourceType) && !ContainsSet(DestType); }
    bool IsManyToMany() const { return ContainsSet(SourceType) && ContainsSet(DestType); }
    //! "ConvertType: …, SourceType: …, DestType: …, SourceStoreType: …"
    QString Describe() const;

    QString ConvertType;
    QString SourceType;
    QString DestType;
    QString SourceStoreType;
};
