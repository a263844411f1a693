#pragma once
// The destination side of a wizard: one destination table, or a schema for a set of tables.

#include "session/SessionObjectFactory.h"
#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/UIPackage.h"

class TDestSetOptions;
class TSourceSetOptions;

//! Base of the destination set controllers.
class TDestSetController : public TDataConvertController {
public:
    //! The source page changed.
    virtual void SourceChanged() {}
    //! "View" on the output page: the destination's data.
    virtual void ViewData() {}
    //! The source the destination is made for (borrowed).
    virtual void SetSourceSet(TSourceSetOptions *sourceSet) { SourceSet = sourceSet; }

    TDestSetOptions *DestSet() const;
    TSourceSetOptions *SourceSet = nullptr;
};

//! One destination: the destination controller of its type.
class T1ItemDestSetController : public TDestSetController, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { DestType = type; }
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewData() override;
    void SetSourceSet(TSourceSetOptions *sourceSet) override;

    QString DestType;
    TDataConvertController *DestController = nullptr;
};

//! The container package of a destination set dialog.
class TNItemDestSetUIPackage : public TUIPackage, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { ItemType = type; }
    void Bind(QWidget *form) override;

    QString ItemType;
    std::unique_ptr<TUIPackage> ContainPackage;
};

//! A set of destination tables: the container controller of the item type.
class TNItemDestSetController : public TDestSetController, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { ItemType = type; }
    void InitUIForSubControllers() override;
    //! "View Last": the destination table of the last item run.
    void ViewData() override;

    QString ItemType;
    TDataConvertController *ContainController = nullptr;
};
