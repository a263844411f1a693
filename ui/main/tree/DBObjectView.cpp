#include "ui/main/tree/DBObjectView.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/SqlExecutor.h"
#include "db/TableCreator.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "schema/DestTableCreator.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum NodeKind { kRoot = 0, kTables = 1, kViews = 2, kTable = 3, kView = 4 };

QIcon NodeIcon(int kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case kRoot:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case kTables:
    case kViews:
        return style->standardIcon(QStyle::SP_DirIcon);
    case kTable:
        return style->standardIcon(QStyle::SP_FileIcon);
    default:
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    }
}

QTreeWidgetItem *Node(QTreeWidgetItem *parent, const QString &text, int kind)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    item->setText(0, text);
    item->setIcon(0, NodeIcon(kind));
    item->setData(0, Qt::UserRole, kind);
    return item;
}

} // namespace

TDBObjectView::TDBObjectView(QWidget *page) : QObject(page)
{
    schemaLabel_ = new QLabel(QStringLiteral("Schema"), page);
    schemaLabel_->setObjectName(QStringLiteral("lblSchema"));
    schemaBox_ = new QComboBox(page);
    schemaBox_->setObjectName(QStringLiteral("cbbSchema"));
    schemaLabel_->setBuddy(schemaBox_);
    tree_ = new QTreeWidget(page);
    tree_->setObjectName(QStringLiteral("tvDB"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *schemaRow = new QHBoxLayout;
    schemaRow->addWidget(schemaLabel_);
    schemaRow->addWidget(schemaBox_, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 4, 2, 2);
    layout->addLayout(schemaRow);
    layout->addWidget(tree_, 1);

    popup_ = new QMenu(tree_);
    popup_->setObjectName(QStringLiteral("pmDB"));
    auto item = [this](const QString &name, const QString &text, const QString &hint) {
        QAction *action = popup_->addAction(text);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setEnabled(false);
        return action;
    };
    actRefresh_ = item(QStringLiteral("actRefresh"), QStringLiteral("Refresh"), QStringLiteral("Refresh Object Tree"));
    actCreate_ = item(QStringLiteral("actCreateTable"), QStringLiteral("Create Table"), QStringLiteral("Create New Table"));
    actDrop_ = item(QStringLiteral("actDropTable"), QStringLiteral("Drop Table"), QStringLiteral("Drop Table"));
    actStruct_ = item(QStringLiteral("actViewTableStruct"), QStringLiteral("View Table Struct"), QStringLiteral("View Table Struct"));
    actData_ = item(QStringLiteral("actViewTableData"), QStringLiteral("View Table Data"), QStringLiteral("View Table Data"));
    actRefresh_->setShortcut(QKeySequence::Refresh);
    actRefresh_->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(actRefresh_);

    connect(actRefresh_, &QAction::triggered, this, &TDBObjectView::Refresh);
    connect(actCreate_, &QAction::triggered, this, &TDBObjectView::CreateTable);
    connect(actDrop_, &QAction::triggered, this, &TDBObjectView::DropTable);
    connect(actStruct_, &QAction::triggered, this, &TDBObjectView::ViewTableStruct);
    connect(actData_, &QAction::triggered, this, [this] {
        if (OnViewData)
            OnViewData();
    });
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        const int kind = node->data(0, Qt::UserRole).toInt();
        if ((kind == kTable || kind == kView) && OnViewData)
            OnViewData();
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *node = tree_->itemAt(at))
            tree_->setCurrentItem(node);
        popup_->popup(tree_->viewport()->mapToGlobal(at));
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TDBObjectView::SelectionChanged);
    connect(schemaBox_, &QComboBox::currentTextChanged, this, &TDBObjectView::SchemaChanged);
    Clear();
}

TDBObjectView::~TDBObjectView() = default;

bool TDBObjectView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != tree_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    QTreeWidgetItem *node = tree_->currentItem();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier && node) {
        // A table or a view opens as a double click opens it; any other node opens or closes.
        const int kind = node->data(0, Qt::UserRole).toInt();
        if (kind == kTable || kind == kView)
            emit tree_->itemDoubleClicked(node, 0);
        else
            node->setExpanded(!node->isExpanded());
        return true;
    }
    if ((key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) || key->key() == Qt::Key_Menu) {
        const QRect place = node ? tree_->visualItemRect(node) : QRect();
        emit tree_->customContextMenuRequested(place.isValid() ? place.center() : QPoint(0, 0));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TDBObjectView::SetFactory(TDBObjectFactory *factory)
{
    factory_ = factory;
    dictionary_ = &factory->GetDictionary();
    structDialog_.reset();
    const bool schemas = dictionary_->SupportsSchemas();
    schemaLabel_->setVisible(schemas);
    schemaBox_->setVisible(schemas);
    filling_ = true;
    schemaBox_->clear();
    if (schemas) {
        schemaBox_->addItems(dictionary_->GetSchemas());
        const QString current = dictionary_->GetCurrentSchema();
        const int index = schemaBox_->findText(current, Qt::MatchFixedString);
        if (index >= 0)
            schemaBox_->setCurrentIndex(index);
        dictionary_->PreferredSchema = schemaBox_->currentText();
    }
    filling_ = false;
    BuildTree();
    Refresh();
    for (QAction *action : {actRefresh_, actCreate_, actData_})
        action->setEnabled(true);
    SelectionChanged();
}

void TDBObjectView::Clear()
{
    filling_ = true;
    schemaBox_->clear();
    filling_ = false;
    tree_->clear();
    for (QAction *action : {actRefresh_, actCreate_, actDrop_, actStruct_, actData_})
        action->setEnabled(false);
    factory_ = nullptr;
    dictionary_ = nullptr;
    structDialog_.reset();
}

QString TDBObjectView::Schema() const
{
    return dictionary_ && dictionary_->SupportsSchemas() ? schemaBox_->currentText() : QString();
}

void TDBObjectView::BuildTree()
{
    tree_->clear();
    QString caption = Schema();
    if (caption.isEmpty())
        caption = QFileInfo(dictionary_->GetDatabaseName()).fileName();
    if (caption.isEmpty())
        caption = dictionary_->GetProviderName();
    QTreeWidgetItem *root = Node(nullptr, caption, kRoot);
    tree_->addTopLevelItem(root);
    Node(root, QStringLiteral("Tables"), kTables);
    Node(root, QStringLiteral("Views"), kViews);
}

void TDBObjectView::Refresh()
{
    if (!dictionary_ || tree_->topLevelItemCount() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidgetItem *root = tree_->topLevelItem(0);
    QTreeWidgetItem *tables = root->child(0);
    QTreeWidgetItem *views = root->child(1);
    try {
        QStringList tableNames = dictionary_->GetTables(Schema());
        QStringList viewNames = dictionary_->GetViews(Schema());
        tableNames.sort(Qt::CaseInsensitive);
        viewNames.sort(Qt::CaseInsensitive);
        qDeleteAll(tables->takeChildren());
        qDeleteAll(views->takeChildren());
        for (const QString &name : tableNames)
            Node(tables, name, kTable);
        for (const QString &name : viewNames)
            Node(views, name, kView);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ReportError(ErrorMessage(e));
        return;
    }
    root->setExpanded(true);
    tables->setExpanded(true);
    tree_->scrollToTop();
    QApplication::restoreOverrideCursor();
}

void TDBObjectView::SchemaChanged()
{
    if (filling_ || !dictionary_)
        return;
    dictionary_->PreferredSchema = schemaBox_->currentText();
    if (tree_->topLevelItemCount() > 0)
        tree_->topLevelItem(0)->setText(0, schemaBox_->currentText());
    Refresh();
}

void TDBObjectView::SelectionChanged()
{
    const QString table = SelectedTable();
    actDrop_->setEnabled(!table.isEmpty());
    actStruct_->setEnabled(!table.isEmpty());
    if (dictionary_)
        dictionary_->SelectedTable = table;
}

QString TDBObjectView::SelectedObject() const
{
    const QTreeWidgetItem *node = tree_->currentItem();
    if (!node)
        return {};
    const int kind = node->data(0, Qt::UserRole).toInt();
    return kind == kTable || kind == kView ? node->text(0) : QString();
}

QString TDBObjectView::SelectedTable() const
{
    const QTreeWidgetItem *node = tree_->currentItem();
    return node && node->data(0, Qt::UserRole).toInt() == kTable ? node->text(0) : QString();
}

QStringList TDBObjectView::Children(int index) const
{
    QStringList names;
    if (tree_->topLevelItemCount() == 0)
        return names;
    const QTreeWidgetItem *group = tree_->topLevelItem(0)->child(index);
    for (int i = 0; group && i < group->childCount(); ++i)
        names << group->child(i)->text(0);
    return names;
}

QStringList TDBObjectView::ListedTables() const
{
    return Children(0);
}

QStringList TDBObjectView::ListedViews() const
{
    return Children(1);
}

bool TDBObjectView::SelectObject(const QString &name)
{
    if (tree_->topLevelItemCount() == 0)
        return false;
    QTreeWidgetItem *root = tree_->topLevelItem(0);
    for (int g = 0; g < root->childCount(); ++g)
        for (int i = 0; i < root->child(g)->childCount(); ++i)
            if (root->child(g)->child(i)->text(0) == name) {
                tree_->setCurrentItem(root->child(g)->child(i));
                return true;
            }
    return false;
}

void TDBObjectView::CreateTable()
{
    if (!factory_)
        return;
    try {
        TNewTableCreator creator(*dictionary_, factory_->GetSqlExecutor(), TDBObjectFactory::CreateTableCreator(factory_->GetDBType()),
                                 std::make_unique<TCreateTableDlg>(tree_->window()));
        if (creator.Execute()) {
            Refresh();
            SelectObject(creator.GetCreatedTableName());
        }
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
}

void TDBObjectView::DropTable()
{
    const QString table = SelectedTable();
    if (table.isEmpty()) {
        ShowMessage(tree_->window(), QStringLiteral("Please select a table."));
        return;
    }
    if (!ConfirmOk(tree_->window(), QStringLiteral("Drop table ") + table + QStringLiteral("?")))
        return;
    try {
        factory_->GetSqlExecutor().Execute(dictionary_->GetDropTableSQL(Schema(), table));
    } catch (const std::exception &e) {
        // The tree stays as it was.
        ReportError(ErrorMessage(e));
        return;
    }
    Refresh();
}

TCreateTableDlg *TDBObjectView::StructDialog()
{
    if (!structDialog_) {
        structDialog_ = std::make_unique<TCreateTableDlg>(tree_->window());
        structDialog_->SetViewOnly(true);
    }
    return structDialog_.get();
}

void TDBObjectView::ViewTableStruct()
{
    const QString table = SelectedTable();
    if (table.isEmpty()) {
        ShowMessage(tree_->window(), QStringLiteral("Please select a table."));
        return;
    }
    try {
        std::unique_ptr<TTableInfo> info = dictionary_->GetTableInfo(Schema(), table);
        std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(factory_->GetDBType());
        TCreateTableDlg *dialog = StructDialog();
        dialog->SetCreator(creator.get());
        dialog->SetDictionary(dictionary_);
        dialog->FillFromTableInfo(*info);
        dialog->exec();
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
}
