#pragma once

#include "session/SessionObjectFactory.h"

//! This product's registrations: the four session kinds and their files, and the table and
//! query sources and the table destination with their wizard parts.
class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TDBToDBSessionObjectFactory();

    void RegisterExtensions() override;
    void RegisterSessionFileSettings() override;
    void RegisterClasses() override;
    //! "TTableFieldMapController" for a table destination, else the framework's answer.
    std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions &type) const override;
    //! The field map page hides its NULL text column.
    bool ShowNullIfColumn() const override { return false; }
    //! The file kinds of sibling products ("Txt", "Csv", …); this product has none of them.
    static bool IsFileKind(const QString &name);
};

//! Enters the session layer's option classes in the class registry ("UTableSourceOptions.TTableSourceOptions").
void RegisterSessionClasses();
