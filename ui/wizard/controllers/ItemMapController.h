#pragma once
// The item map page of Tables To Tables: every chosen source table paired with a destination
// table or "To Be Created", with a field map per table.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"

#include <functional>

class QCheckBox;
class QTableWidget;
class TDestSetOptions;
class TFieldsMapper;
class TNToNItemMapOptions;
class TSourceSetOptions;
class TTableFieldMapController;
class TItemMapUIPackage;

//! Base of the item map controllers.
class TItemMapController : public TDataConvertController {
public:
    virtual void SourceChanged() {}
    virtual void DestChanged() {}
    //! After a run: tables that were created show their names.
    virtual void ResultsChanged() {}
};

//! No item map (the one-destination kinds).
class TNullItemMapController : public TItemMapController {};

class TItemMapView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TItemMapView(TItemMapUIPackage *package);

    QTableWidget *Grid() const;
    //! One row per source table: included, its destination list, "Fields" and "Rows" buttons.
    void SetSourceItems(const QStringList &tables);
    //! The destination choices of every row: the tables, then "To Be Created".
    void SetDestChoices(const QStringList &tables);
    int RowCount() const;
    QString Source(int row) const;
    QString Dest(int row) const;
    void SetDest(int row, const QString &dest);
    //! The name typed or shown for the table the run creates (empty for an existing table).
    QString NewName(int row) const;
    //! Shows the name of the table the run creates, editable, with a hint (empty: the name
    //! itself); a row with an existing destination shows none and takes none.
    void SetNewName(int row, bool isNew, const QString &name, const QString &hint);
    bool Included(int row) const;
    void SetIncluded(int row, bool included);
    void FocusRow(int row);
    //! A box of the page (chkForeignKeys, chkNotNulls, chkDefaults, chkComments).
    bool Checked(QCheckBox *TItemMapUIPackage::*box) const;
    void SetChecked(QCheckBox *TItemMapUIPackage::*box, bool on);

    std::function<void(int row)> OnSourceButton;
    std::function<void(int row)> OnFieldsButton;
    std::function<void(int row)> OnRowsButton;
    //! The destination list of a row was changed by the user (before the change is reported).
    std::function<void(int row)> OnDestChosen;
    //! The user finished typing a new table's name (before the change is reported).
    std::function<void(int row)> OnNewNameEdited;

private:
    int RowOf(QWidget *cellWidget, int column) const;

    TItemMapUIPackage *package_;
    QStringList destChoices_;
};

class TNToNItemMapController : public TItemMapController {
public:
    TNToNItemMapController();
    ~TNToNItemMapController() override;

    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;
    void SourceChanged() override;
    void DestChanged() override;
    void ResultsChanged() override;

    //! "Fields" of a row: the "Map Fields" dialog for its table.
    void EditFields(int row);
    //! A fresh automatic map for every row with an existing destination (all rows, or only
    //! those without a map).
    void MapRows(bool onlyMissing);

    TNToNItemMapOptions *MapOptions() const;
    TItemMapView *MapView() const { return static_cast<TItemMapView *>(View.get()); }
    std::unique_ptr<TFieldsMapper> FieldsMapper;
    TSourceSetOptions *SourceSet() const;
    TDestSetOptions *DestSet() const;

private:
    //! The destination table the row's source table is matched with automatically.
    QString MatchDest(const QString &source) const;
    //! The name the run gives the table it creates for a source table when none is typed.
    QString GeneratedName(const QString &source) const;
    //! Shows the row's new table name: the wanted one (the generated one when empty) as the run
    //! fits it, with what fitting changed as its hint; nothing when the row has a destination.
    void ShowNewName(int row, const QString &wanted = QString());
    QStringList DestTables() const;
};
