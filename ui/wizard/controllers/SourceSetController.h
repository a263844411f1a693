#pragma once
// The source side of a wizard: one source (with its sample) or a set of source tables.

#include "session/SessionObjectFactory.h"
#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/UIPackage.h"

class TSourceSetOptions;

//! Base of the source set controllers.
class TSourceSetController : public TDataConvertController {
public:
    //! The source page changed (nothing to do on the source side itself).
    virtual void SourceChanged() {}
    virtual void ViewData() {}
    TSourceSetOptions *SourceSet() const;
};

//! One source: the source controller of its type (a show-data wrapper) on the source dialog.
class T1ItemSourceSetController : public TSourceSetController, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { SourceType = type; }
    void InitUIForSubControllers() override;

    QString SourceType;
    TDataConvertController *SourceController = nullptr;
};

//! The set choice package of a source set dialog.
class TNItemSourceSetUIPackage : public TUIPackage, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &setType) override
    {
        ItemType = type;
        SetType = setType;
    }
    void Bind(QWidget *form) override;

    QString ItemType;
    QString SetType;
    std::unique_ptr<TUIPackage> ChoicePackage;
};

//! A set of source tables: the choice controller of the item type.
class TNItemSourceSetController : public TSourceSetController, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &setType) override
    {
        ItemType = type;
        SetType = setType;
    }
    void InitUIForSubControllers() override;

    QString ItemType;
    QString SetType;
    TDataConvertController *ChoiceController = nullptr;
};
