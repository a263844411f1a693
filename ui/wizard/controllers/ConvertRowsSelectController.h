#pragma once
// The summary page's row window: "All" rows, or "Part": skip some, then take at most some.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QComboBox;
class QLabel;
class QSpinBox;
class TConvertRowsSelectOptions;

class TConvertRowsSelectUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QComboBox *cbbConvertRows = nullptr;
    QSpinBox *edtConvertRows = nullptr;
    QSpinBox *edtSkipRows = nullptr;
    QLabel *lblSkipRows = nullptr;
};

class TConvertRowsSelectView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage *package);

    QString RowsType() const;
    //! Chooses the entry without regard to case; shows the part boxes for "part".
    void SetRowsType(const QString &type);
    bool IsPart() const;
    int Rows() const;
    void SetRows(int rows);
    int SkipRows() const;
    void SetSkipRows(int rows);

private:
    void ShowPartBoxes();

    TConvertRowsSelectUIPackage *package_;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;

    TConvertRowsSelectOptions *RowsOptions() const;
    TConvertRowsSelectView *RowsView() const { return static_cast<TConvertRowsSelectView *>(View.get()); }
};
