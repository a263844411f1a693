#pragma once
// The source set page: a schema of the source database and which of its tables to include.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/controllers/TableSourceController.h"

class QPushButton;
class QTableWidget;
class TSchemaChoiceOptions;

class TSchemaChoiceUIPackage : public TSourceSchemaUIPackage {
public:
    void Bind(QWidget *form) override;

    QTableWidget *grdTableList = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnSelectNone = nullptr;
};

class TSchemaChoiceView : public TSourceSchemaView {
    Q_OBJECT
public:
    explicit TSchemaChoiceView(TSchemaChoiceUIPackage *package);

    //! Lists the schema's tables (and views with "Show Views"), every row checked.
    void FillItems();
    //! The names of the checked rows, in grid order.
    QStringList CheckedItems() const;
    //! Checks exactly the rows whose name is among names (letter case counts).
    void SetCheckedItems(const QStringList &names);
    void CheckAll(bool checked);
    bool CheckItems();

private:
    TSchemaChoiceUIPackage *package_;
};

class TSchemaChoiceController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    TSchemaChoiceOptions *ChoiceOptions() const;
    TSchemaChoiceView *ChoiceView() const { return static_cast<TSchemaChoiceView *>(View.get()); }
};
