#pragma once
// The destination page of Tables To Tables: a schema, its tables, and the import type of all.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/controllers/TableDestController.h"

class QTableWidget;
class TRadioGroup;
class TSchemaContainOptions;

class TSchemaContainUIPackage : public TDestSchemaUIPackage {
public:
    void Bind(QWidget *form) override;

    QTableWidget *grdTableList = nullptr;
    TRadioGroup *rgConvertType = nullptr;
};

class TSchemaContainView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TSchemaContainView(TSchemaContainUIPackage *package);

    QString Schema() const;
    void SetSchema(const QString &schema);
    //! Lists the schema's tables, each with a button that shows its rows.
    void FillTables();
    QString LoadType() const;
    void SetLoadType(const QString &type);

private:
    TSchemaContainUIPackage *package_;
};

class TSchemaContainController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    TSchemaContainOptions *ContainOptions() const;
    TSchemaContainView *ContainView() const { return static_cast<TSchemaContainView *>(View.get()); }
};
