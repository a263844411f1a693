#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TCreateTableDlg;
class TDBDictionary;
class TDBObjectFactory;

//! The tree of one database's tables and views with its schema chooser and popup menu:
//! refresh, create and drop tables, show a table's structure or data.
class TDBObjectView : public QObject {
    Q_OBJECT
public:
    //! Builds the schema label, schema box and tree into the page.
    explicit TDBObjectView(QWidget *page);
    ~TDBObjectView() override;

    //! Binds the database (not owned): schemas, tree, popup items.
    void SetFactory(TDBObjectFactory *factory);
    //! Empties the schema box and the tree, disables the popup items.
    void Clear();
    //! Reloads the tables and views of the schema shown.
    void Refresh();

    //! The schema shown; empty for kinds without schemas.
    QString Schema() const;
    //! The selected table or view; empty when none is selected.
    QString SelectedObject() const;
    //! The selected table; empty when none (or a view) is selected.
    QString SelectedTable() const;
    //! Selects a table or view by name; false when it is not listed.
    bool SelectObject(const QString &name);
    QStringList ListedTables() const;
    QStringList ListedViews() const;

    void CreateTable();
    void DropTable();
    void ViewTableStruct();

    QTreeWidget *Tree() const { return tree_; }
    QComboBox *SchemaBox() const { return schemaBox_; }
    QLabel *SchemaLabel() const { return schemaLabel_; }
    QMenu *PopupMenu() const { return popup_; }
    TDBObjectFactory *Factory() const { return factory_; }
    //! The structure dialog (read-only), made on first use.
    TCreateTableDlg *StructDialog();

    //! Told when the user asks for a table's data (double-click, "View Table Data").
    std::function<void()> OnViewData;

protected:
    //! The keyboard's ways into the tree: Enter opens a table as a double click does; Shift+F10
    //! and the menu key open the popup at the current item.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTree();
    void SchemaChanged();
    void SelectionChanged();
    QStringList Children(int index) const;

    QLabel *schemaLabel_;
    QComboBox *schemaBox_;
    QTreeWidget *tree_;
    QMenu *popup_;
    QAction *actRefresh_, *actCreate_, *actDrop_, *actStruct_, *actData_;
    TDBObjectFactory *factory_ = nullptr;
    TDBDictionary *dictionary_ = nullptr;
    std::unique_ptr<TCreateTableDlg> structDialog_;
    bool filling_ = false;
};
