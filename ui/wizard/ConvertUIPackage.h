#pragma once
// All the UI packages of one wizard, one per page area, bound to the wizard's dialogs.

#include "ui/wizard/UIPackage.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TConvertMiscUIPackage;
class TConvertRowsSelectUIPackage;
class TConvertTypeOptions;

//! The item map page's grid and buttons (Tables To Tables).
class TItemMapUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QTableWidget *grdTables = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnSelectNone = nullptr;
    QCheckBox *chkForeignKeys = nullptr;
    QCheckBox *chkNotNulls = nullptr;
    QCheckBox *chkDefaults = nullptr;
    QCheckBox *chkComments = nullptr;
    QCheckBox *chkChecks = nullptr;
};

//! No item map page.
class TNullItemMapUIPackage : public TPartUIPackage {};

class TConvertUIPackage : public TObject {
public:
    TConvertUIPackage();
    ~TConvertUIPackage() override;

    //! Makes the parts the factory names for the convert type.
    virtual void CreateParts(TConvertTypeOptions *type);
    //! Lets the kind adjust the parts after they are bound (the set wizard's "View Last").
    virtual void AdjustForKind() {}
    //! Hands what one part lends another before the parts are bound.
    virtual void PrepareBind() {}

    std::unique_ptr<TUIPackage> SourceAreaPackage;
    std::unique_ptr<TUIPackage> DestAreaPackage;
    std::unique_ptr<TUIPackage> ItemMapPackage;
    std::unique_ptr<TUIPackage> FieldMapPackage;
    std::unique_ptr<TUIPackage> PreviewPackage;
    std::unique_ptr<TConvertRowsSelectUIPackage> RowsSelectPackage;
    std::unique_ptr<TUIPackage> ExecutePackage;
    std::unique_ptr<TConvertMiscUIPackage> MiscPackage;
    TConvertTypeOptions *ConvertType = nullptr;
};

//! Tables To Tables: the output page shows per-table results in the item map's grid, and its
//! view button shows the last table run.
class TBatchConvertUIPackage : public TConvertUIPackage {
public:
    void PrepareBind() override;
    void AdjustForKind() override;
};
