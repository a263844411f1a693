#pragma once
// The summary page's preview: the first source rows under their destination field names.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/UIPackage.h"

class QTableWidget;
class TDestOptions;
class TSourceOptions;

class TGridPreviewUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QTableWidget *grdPreview = nullptr;
};

class TGridPreviewController : public TDataConvertController {
public:
    //! The sample rows (the source page changed).
    void RefreshData();
    //! The headers and hidden columns (the field map changed).
    void RefreshHeaders();
    void LoadFromOptions() override;

    QTableWidget *Grid() const;

    TSourceOptions *SourceOptions = nullptr;
    TDestOptions *DestOptions = nullptr;
};

//! No preview: Tables To Tables.
class TNullPreviewController : public TGridPreviewController {
public:
    void LoadFromOptions() override {}
};
