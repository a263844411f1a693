#pragma once
// A source page with a sample grid: the "_Origin" page (table or query) inside it; each change
// of that page reads the source's columns and first 10 rows and shows them.

#include "session/SessionObjectFactory.h"
#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/UIPackage.h"

class QTableWidget;
class TSourceOptions;

class TShowDataSourceUIPackage : public TUIPackage, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { OriginType = type; }
    //! Binds the inner package (made for the "_Origin" type) and finds the optional grid.
    void Bind(QWidget *form) override;

    QString OriginType;
    std::unique_ptr<TUIPackage> OriginPackage;
    QTableWidget *grdData = nullptr;
};

class TShowDataSourceController : public TDataConvertController, public TTypedWizardPart {
public:
    void SetPartTypes(const QString &type, const QString &) override { OriginType = type; }
    void SetOptions(TDataConvertModel *options) override;
    void InitUIForSubControllers() override;

    //! Shows the source's sample, read anew first when refresh is set (a loaded session has
    //! read it already).
    void ShowSample(bool refresh = true);
    TSourceOptions *SourceOptions() const;

    QString OriginType;
    TDataConvertController *OriginController = nullptr;
};
