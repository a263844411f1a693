#pragma once
// The field map: which source columns go into which destination fields, with which format.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class TDestOptions;
class TSourceOptions;
class TTableDestOptions;

class TFieldMapUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QTableWidget *grdFields = nullptr;
    QPushButton *btnSelectAll = nullptr;
    QPushButton *btnSelectNone = nullptr;
    QCheckBox *cbMapColumns = nullptr;
};

//! One row of the field map grid.
struct TFieldMapRow {
    bool Include = true;
    QString Source;
    QString Dest;
    QString Format;
    QString NullIf;
};

//! The field map grid: columns "Include", the source column, the destination field (a list),
//! the format (a text with suggestions) and the NULL text.
class TFieldMapView : public TDataConvertView {
    Q_OBJECT
public:
    enum Column { colInclude, colSource, colDest, colFormat, colNullIf };

    TFieldMapView(TFieldMapUIPackage *package, bool showNullIf);

    //! One row per source column: included, no destination, NULL text "NULL".
    void InitGrid(const QStringList &sourceColumns);
    //! The destination list of every row, and the format suggestions (the format column is
    //! hidden when there are none).
    void SetDestFields(const QStringList &fields, const QStringList &formats);
    int RowCount() const;
    TFieldMapRow Row(int row) const;
    void SetRow(int row, const TFieldMapRow &values);
    void SetInclude(int row, bool include);
    void SetDest(int row, const QString &field);
    void SetFormat(int row, const QString &format);
    void CheckAll(bool checked);
    bool MapColumns() const;
    void SetMapColumns(bool on);
    //! Selects the row and focuses the grid there.
    void FocusRow(int row, int column = colDest);
    QTableWidget *Grid() const { return package_->grdFields; }

    //! A destination field was chosen by hand in a row.
    std::function<void(int row, const QString &field)> OnDestChosen;

private:
    void FitColumns();

    TFieldMapUIPackage *package_;
    bool showNullIf_;
    QStringList destFields_;
    QStringList formats_;
};

//! The field map of a table destination.
class TFieldMapController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    //! The format proposed for a destination field from the sample of source column row.
    virtual QString SuggestFormat(const QString &destField, int row);
    virtual void InitGrid();
    virtual void FillDestFields();
    virtual void SetDestOptions(TDestOptions *options) { DestOptions = options; }
    //! The source changed: a fresh grid, matched again.
    virtual void SourceChanged();
    //! The destination changed: a fresh grid with the destination's fields, matched again.
    virtual void DestChanged();

    //! Pairs source columns with destination fields by name, by cleaned name, or by position.
    void AutoMatch();
    //! The destination's field names.
    virtual QStringList DestFieldNames() const;
    TFieldMapView *MapView() const { return static_cast<TFieldMapView *>(View.get()); }

    TSourceOptions *SourceOptions = nullptr;
    TDestOptions *DestOptions = nullptr;
};

//! The field map of a destination table (its fields come from the table's description).
class TTableFieldMapController : public TFieldMapController {
public:
    QStringList DestFieldNames() const override;
    TTableDestOptions *TableDestOptions() const;
};

//! No field map: Tables To Tables maps each table on its item map page.
class TNullFieldMapController : public TFieldMapController {
public:
    void SaveToOptions() override {}
    void LoadFromOptions() override {}
    std::unique_ptr<TDataConvertView> CreateView() override { return nullptr; }
    bool CheckPage() override { return true; }
    void SourceChanged() override {}
    void DestChanged() override {}
};
