#include "ui/main/dialogs/CreateTableDlg.h"

#include "db/DBDictionary.h"
#include "db/TableCreator.h"
#include "db/TableInfo.h"
#include "ui/main/Messages.h"
#include "ui/widgets/SqlHighlighter.h"
#include "ui/main/query/TableCreateExecuteForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAutoDetect = QStringLiteral("Auto Detect");

QTableWidget *MakeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 12);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QTableWidgetItem *CheckItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QWidget *ButtonRow(QWidget *parent, QTableWidget *grid, const QString &insertName, const QString &deleteName, const QString &insertText,
                   const QString &deleteText, QPushButton **insert, QPushButton **remove)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *insert = new QPushButton(insertText, row);
    (*insert)->setObjectName(insertName);
    (*insert)->setToolTip(QStringLiteral("Insert Column"));
    *remove = new QPushButton(deleteText, row);
    (*remove)->setObjectName(deleteName);
    (*remove)->setToolTip(QStringLiteral("Delete Column"));
    layout->addWidget(*insert);
    layout->addWidget(*remove);
    layout->addStretch();
    Q_UNUSED(grid);
    return row;
}

} // namespace

TCreateTableDlg::TCreateTableDlg(QWidget *parent) : QDialog(parent), executeForm_(new TTableCreateExecuteForm(this))
{
    setObjectName(QStringLiteral("CreateTableDlg"));
    setWindowTitle(QStringLiteral("Create Table"));

    lblSchema_ = new QLabel(QStringLiteral("&Schema"), this);
    cbbSchema_ = new QComboBox(this);
    cbbSchema_->setObjectName(QStringLiteral("cbbSchema"));
    cbbSchema_->setEditable(true);
    lblSchema_->setBuddy(cbbSchema_);
    edtTableName_ = new QLineEdit(this);
    edtTableName_->setObjectName(QStringLiteral("edtTableName"));
    cbbFieldType_ = new QComboBox(this);
    cbbFieldType_->setObjectName(QStringLiteral("cbbFieldType"));
    auto *top = new QFormLayout;
    top->addRow(lblSchema_, cbbSchema_);
    top->addRow(QStringLiteral("&Table Name"), edtTableName_);
    top->addRow(QStringLiteral("&Field Type "), cbbFieldType_);

    grdColumns_ = MakeGrid(this, QStringLiteral("grdColumns"),
                           {QStringLiteral("Field Name"), QStringLiteral("Data Type"), QStringLiteral("Default "), QStringLiteral("Not Null"),
                            QStringLiteral("Primary Key"), QStringLiteral("Auto Increament")});
    grdColumns_->setColumnWidth(colName, 180);
    grdColumns_->setColumnWidth(colType, 170);
    grdColumns_->setColumnWidth(colDefault, 100);
    QPushButton *insertColumn = nullptr, *deleteColumn = nullptr, *insertIndex = nullptr, *deleteIndex = nullptr;
    columnButtons_ = ButtonRow(this, grdColumns_, QStringLiteral("btnInsertColumn"), QStringLiteral("btnDeleteColumn"),
                               QStringLiteral("&Insert Column"), QStringLiteral("&Delete Column"), &insertColumn, &deleteColumn);
    auto *columnsPage = new QWidget;
    columnsPage->setObjectName(QStringLiteral("tsColumns"));
    auto *columnsLayout = new QVBoxLayout(columnsPage);
    columnsLayout->addWidget(grdColumns_);
    columnsLayout->addWidget(columnButtons_);

    grdIndexes_ = MakeGrid(this, QStringLiteral("grdIndexes"), {QStringLiteral("Index Name"), QStringLiteral("Columns"), QStringLiteral("Index Type")});
    grdIndexes_->setColumnWidth(0, 200);
    grdIndexes_->setColumnWidth(1, 260);
    indexButtons_ = ButtonRow(this, grdIndexes_, QStringLiteral("btnInsertIndex"), QStringLiteral("btnDeleteIndex"), QStringLiteral("I&nsert"),
                              QStringLiteral("D&elete"), &insertIndex, &deleteIndex);
    auto *indexesPage = new QWidget;
    indexesPage->setObjectName(QStringLiteral("tsIndexes"));
    auto *indexesLayout = new QVBoxLayout(indexesPage);
    indexesLayout->addWidget(grdIndexes_);
    indexesLayout->addWidget(indexButtons_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcTable"));
    pages_->addTab(columnsPage, QStringLiteral("Columns"));
    pages_->addTab(indexesPage, QStringLiteral("Indexes"));

    auto *design = new QWidget(this);
    design->setObjectName(QStringLiteral("pnlDesign"));
    auto *designLayout = new QVBoxLayout(design);
    designLayout->setContentsMargins(0, 0, 0, 0);
    designLayout->addLayout(top);
    designLayout->addWidget(pages_);

    memSQL_ = new QPlainTextEdit(this);
    memSQL_->setObjectName(QStringLiteral("memSQL"));
    memSQL_->setReadOnly(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    memSQL_->setFont(mono);
    new TSqlHighlighter(memSQL_->document());

    views_ = new QStackedWidget(this);
    views_->addWidget(design);
    views_->addWidget(memSQL_);

    btnViewForm_ = new QToolButton(this);
    btnViewForm_->setObjectName(QStringLiteral("btnViewForm"));
    btnViewForm_->setText(QStringLiteral("View Form"));
    btnViewForm_->setPopupMode(QToolButton::MenuButtonPopup);
    btnViewForm_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *viewMenu = new QMenu(btnViewForm_);
    QAction *viewSql = viewMenu->addAction(QStringLiteral("View SQL"), this, &TCreateTableDlg::ViewSQL);
    viewSql->setObjectName(QStringLiteral("actViewSQL"));
    QAction *viewForm = viewMenu->addAction(QStringLiteral("View Form"), this, &TCreateTableDlg::ViewForm);
    viewForm->setObjectName(QStringLiteral("actViewForm"));
    btnViewForm_->setMenu(viewMenu);
    // A click on the button itself switches to the other view.
    connect(btnViewForm_, &QToolButton::clicked, this, [this] {
        if (views_->currentWidget() == memSQL_)
            ViewForm();
        else
            ViewSQL();
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnViewForm_);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(views_, 1);
    layout->addLayout(bottom);

    connect(insertColumn, &QPushButton::clicked, this, [this] { InsertRow(grdColumns_); });
    connect(deleteColumn, &QPushButton::clicked, this, [this] { DeleteRow(grdColumns_); });
    connect(insertIndex, &QPushButton::clicked, this, [this] { InsertRow(grdIndexes_); });
    connect(deleteIndex, &QPushButton::clicked, this, [this] { DeleteRow(grdIndexes_); });
    connect(cbbFieldType_, &QComboBox::currentTextChanged, this, &TCreateTableDlg::ModeChanged);
    connect(grdColumns_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // A column that may be null can be neither a key nor an automatic number.
        if (item->column() == colNotNull && item->checkState() == Qt::Unchecked) {
            SetChecked(item->row(), colPrimaryKey, false);
            SetChecked(item->row(), colAutoIncrement, false);
        }
    });
    connect(ok, &QPushButton::clicked, this, &TCreateTableDlg::Ok);
    connect(cancel, &QPushButton::clicked, this, [this] {
        created_ = false;
        reject();
    });
    resize(820, 520);
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::SetViewOnly(bool viewOnly)
{
    viewOnly_ = viewOnly;
    columnButtons_->setVisible(!viewOnly);
    indexButtons_->setVisible(!viewOnly);
    setWindowTitle(viewOnly ? QStringLiteral("Table Structure") : QStringLiteral("Create Table"));
    // A structure shown is not applied anywhere, so nothing in it may look changeable.
    edtTableName_->setReadOnly(viewOnly);
    cbbSchema_->setEnabled(!viewOnly);
    cbbFieldType_->setEnabled(!viewOnly);
    const auto triggers = viewOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    grdColumns_->setEditTriggers(triggers);
    grdIndexes_->setEditTriggers(triggers);
    if (QPushButton *cancel = findChild<QPushButton *>(QStringLiteral("btnCancel")))
        cancel->setVisible(!viewOnly);
    if (QPushButton *ok = findChild<QPushButton *>(QStringLiteral("btnOK")))
        ok->setText(viewOnly ? QStringLiteral("Close") : QStringLiteral("OK"));
    for (QTableWidget *grid : {grdColumns_, grdIndexes_})
        for (int row = 0; row < grid->rowCount(); ++row)
            LockRow(grid, row);
}

void TCreateTableDlg::LockRow(QTableWidget *grid, int row)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (QWidget *cell = grid->cellWidget(row, column))
            cell->setEnabled(!viewOnly_);
        if (QTableWidgetItem *item = grid->item(row, column)) {
            // A check box cell is never typed in; a text cell is.
            const Qt::ItemFlag change = item->data(Qt::CheckStateRole).isValid() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
            item->setFlags(viewOnly_ ? item->flags() & ~change : item->flags() | change);
        }
    }
}

void TCreateTableDlg::SetCreator(TTableCreator *creator)
{
    creator_ = creator;
    grdColumns_->setColumnHidden(colAutoIncrement, !creator->SupportsAutoIncrement());
    grdColumns_->setColumnHidden(colDefault, !creator->SupportsDefaultValue());
    grdColumns_->setColumnHidden(colNotNull, !creator->SupportsNotNull());
    pages_->setTabVisible(1, creator->SupportsIndexes());
    const QSignalBlocker block(cbbFieldType_);
    cbbFieldType_->clear();
    cbbFieldType_->addItem(kAutoDetect);
    cbbFieldType_->addItems(creator->TypeModes);
    executeForm_->SetCreator(creator);
}

void TCreateTableDlg::SetDictionary(TDBDictionary *dictionary)
{
    dictionary_ = dictionary;
    const bool schemas = dictionary->SupportsSchemas();
    lblSchema_->setVisible(schemas);
    cbbSchema_->setVisible(schemas);
    cbbSchema_->clear();
    if (!schemas)
        return;
    cbbSchema_->addItems(dictionary->GetSchemas());
    SelectSchema(!dictionary->PreferredSchema.isEmpty() ? dictionary->PreferredSchema : dictionary->GetCurrentSchema());
}

void TCreateTableDlg::SelectSchema(const QString &name)
{
    const int index = cbbSchema_->findText(name, Qt::MatchFixedString);
    if (index >= 0)
        cbbSchema_->setCurrentIndex(index);
    else
        cbbSchema_->setCurrentText(name);
}

void TCreateTableDlg::SetTableName(const QString &name)
{
    edtTableName_->setText(creator_ ? creator_->CleanTableName(name) : name);
}

QString TCreateTableDlg::GetTableName() const
{
    return edtTableName_->text().trimmed();
}

QString TCreateTableDlg::UniqueName(const QString &cleaned, int beforeRow) const
{
    auto used = [this, beforeRow](const QString &name) {
        for (int r = 0; r < beforeRow; ++r)
            if (CellText(r, colName).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const int max = creator_ ? creator_->GetMaxFieldNameLength() : 30;
    static const QRegularExpression counterSuffix(QStringLiteral("^_(\\d+)"));
    QString name = cleaned;
    while (used(name)) {
        const QString kept = name.left(max - 4);
        int counter = 1;
        if (name.size() > kept.size()) {
            const auto m = counterSuffix.match(name.mid(kept.size()));
            if (m.hasMatch())
                counter = m.captured(1).toInt() + 1;
        }
        name = kept + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
    }
    return name;
}

void TCreateTableDlg::AddColumnRow(int row, const QString &name, const QString &type, const QString &defaultValue, bool notNull,
                                   bool primaryKey, bool autoIncrement)
{
    const QSignalBlocker block(grdColumns_);
    grdColumns_->insertRow(row);
    grdColumns_->setItem(row, colName, new QTableWidgetItem(name));
    auto *types = new QComboBox;
    types->setEditable(true);
    if (creator_)
        types->addItems(creator_->TypeNames);
    types->setCurrentText(type);
    grdColumns_->setCellWidget(row, colType, types);
    grdColumns_->setItem(row, colDefault, new QTableWidgetItem(defaultValue));
    grdColumns_->setItem(row, colNotNull, CheckItem(notNull));
    grdColumns_->setItem(row, colPrimaryKey, CheckItem(primaryKey));
    grdColumns_->setItem(row, colAutoIncrement, CheckItem(autoIncrement));
    if (viewOnly_)
        LockRow(grdColumns_, row);
}

void TCreateTableDlg::AddIndexRow(int row, const QString &name, const QString &columns, bool unique)
{
    grdIndexes_->insertRow(row);
    grdIndexes_->setItem(row, 0, new QTableWidgetItem(name));
    grdIndexes_->setItem(row, 1, new QTableWidgetItem(columns));
    auto *type = new QComboBox;
    type->addItems({QStringLiteral("UNIQUE"), QStringLiteral("NON_UNIQUE")});
    type->setCurrentIndex(unique ? 0 : 1);
    grdIndexes_->setCellWidget(row, 2, type);
    if (viewOnly_)
        LockRow(grdIndexes_, row);
}

QString TCreateTableDlg::CellText(int row, int column) const
{
    const QTableWidgetItem *item = grdColumns_->item(row, column);
    return item ? item->text() : QString();
}

bool TCreateTableDlg::Checked(int row, int column) const
{
    const QTableWidgetItem *item = grdColumns_->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void TCreateTableDlg::SetChecked(int row, int column, bool on)
{
    if (QTableWidgetItem *item = grdColumns_->item(row, column))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString TCreateTableDlg::TypeText(int row) const
{
    auto *box = qobject_cast<QComboBox *>(grdColumns_->cellWidget(row, colType));
    return box ? box->currentText() : QString();
}

void TCreateTableDlg::SetTypeText(int row, const QString &type)
{
    if (auto *box = qobject_cast<QComboBox *>(grdColumns_->cellWidget(row, colType)))
        box->setCurrentText(type);
}

void TCreateTableDlg::FillFromSourceFields()
{
    grdColumns_->setRowCount(0);
    grdIndexes_->setRowCount(0);
    detectedTypes_.Clear();
    if (sourceFields_) {
        for (int i = 0; i < sourceFields_->Count(); ++i) {
            const QString name = UniqueName(creator_->CleanFieldName(sourceFields_->Name(i)), i);
            const QString type = sourceFields_->ValueAt(i).isEmpty() ? creator_->DefaultType : sourceFields_->ValueAt(i);
            detectedTypes_.SetValue(name, type);
            AddColumnRow(i, name, type, QString(), false, false, false);
        }
    }
    const QSignalBlocker block(cbbFieldType_);
    cbbFieldType_->setCurrentIndex(0);
    pages_->setCurrentIndex(0);
}

void TCreateTableDlg::FillFromTableInfo(const TTableInfo &info)
{
    SelectSchema(info.Schema);
    SetTableName(info.TableName);
    grdColumns_->setRowCount(0);
    grdIndexes_->setRowCount(0);
    detectedTypes_.Clear();
    expressionDefaults_.Clear();
    for (int i = 0; i < info.FieldNames.size(); ++i) {
        const QString &source = info.FieldNames[i];
        const QString name = UniqueName(creator_->CleanFieldName(source), i);
        const QString given = info.FieldTypes.Value(source);
        const QString type = given.isEmpty() ? creator_->DefaultType : given;
        detectedTypes_.SetValue(name, type);
        if (info.DefaultExpressions.BoolValue(source))
            expressionDefaults_.SetValue(name, info.DefaultValues.Value(source).trimmed());
        AddColumnRow(i, name, type, info.DefaultValues.Value(source), info.NotNulls.BoolValue(source), info.PrimaryKeys.BoolValue(source),
                     info.AutoIncrements.BoolValue(source));
    }
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        QStringList columns;
        for (const QString &column : info.Indexes.Columns(i))
            columns << creator_->AdjustName(column);
        AddIndexRow(i, info.Indexes.Name(i), columns.join(QLatin1Char(',')),
                    info.IndexTypes.Value(info.Indexes.Name(i)) == QLatin1String("UNIQUE"));
    }
    const QSignalBlocker block(cbbFieldType_);
    cbbFieldType_->setCurrentIndex(0);
    pages_->setCurrentIndex(0);
}

void TCreateTableDlg::ModeChanged()
{
    const QString mode = cbbFieldType_->currentText();
    for (int r = 0; r < grdColumns_->rowCount(); ++r)
        SetTypeText(r, mode == kAutoDetect ? detectedTypes_.Value(CellText(r, colName)) : mode);
}

void TCreateTableDlg::InsertRow(QTableWidget *grid)
{
    const int current = grid->currentRow();
    const int row = grid->rowCount() == 0 ? 0 : (current < 0 || current >= grid->rowCount() ? grid->rowCount() : current + 1);
    if (grid == grdColumns_)
        AddColumnRow(row, QString(), QString(), QString(), false, false, false);
    else
        AddIndexRow(row, QString(), QString(), false);
    grid->setCurrentCell(row, 0);
    grid->setFocus();
}

void TCreateTableDlg::DeleteRow(QTableWidget *grid)
{
    if (grid->rowCount() == 0)
        return;
    const int row = grid->currentRow();
    if (row < 0 || grid->selectedItems().isEmpty() && !grid->currentIndex().isValid()) {
        ShowMessage(this, grid == grdColumns_ ? QStringLiteral("Please select the COLUMN you want to delete.")
                                              : QStringLiteral("Please select the INDEX you want to delete."));
        return;
    }
    grid->removeRow(row);
}

void TCreateTableDlg::Fail(const QString &message, QWidget *focus, int row, int column)
{
    ShowMessage(this, message);
    if (auto *grid = qobject_cast<QTableWidget *>(focus)) {
        pages_->setCurrentWidget(grid->parentWidget());
        grid->setCurrentCell(row, column);
    }
    focus->setFocus();
}

bool TCreateTableDlg::Validate()
{
    const QString table = edtTableName_->text().trimmed();
    if (table.isEmpty()) {
        Fail(QStringLiteral("Please input Table Name"), edtTableName_);
        return false;
    }
    if (const QString problem = creator_->CheckTableName(table); !problem.isEmpty()) {
        Fail(problem, edtTableName_);
        return false;
    }
    if (grdColumns_->rowCount() == 0) {
        Fail(QStringLiteral("No Field, Please add"), grdColumns_, 0, 0);
        return false;
    }
    for (int r = 0; r < grdColumns_->rowCount(); ++r) {
        const QString row = QString::number(r + 1);
        const QString name = CellText(r, colName).trimmed();
        const QString type = TypeText(r).trimmed();
        if (name.isEmpty()) {
            Fail(QStringLiteral("Please input Field Name, Row: ") + row, grdColumns_, r, colName);
            return false;
        }
        if (const QString problem = creator_->CheckFieldName(name); !problem.isEmpty()) {
            Fail(problem + QStringLiteral(" Row: ") + row, grdColumns_, r, colName);
            return false;
        }
        if (type.isEmpty()) {
            Fail(QStringLiteral("Please select Data Type, Row: ") + row, grdColumns_, r, colType);
            return false;
        }
        if (Checked(r, colPrimaryKey) && creator_->LobTypes.contains(type, Qt::CaseInsensitive)) {
            SetChecked(r, colPrimaryKey, false);
            Fail(QStringLiteral("can not set primary key to data type ") + type, grdColumns_, r, colPrimaryKey);
            return false;
        }
        for (int k = 0; k < r; ++k)
            if (CellText(k, colName).trimmed() == name) {
                Fail(QStringLiteral("Duplicate column name \"") + name + QStringLiteral("\" at row ") + QString::number(k + 1)
                         + QStringLiteral(" and row ") + row,
                     grdColumns_, r, colName);
                return false;
            }
    }
    for (int r = 0; r < grdIndexes_->rowCount(); ++r) {
        const QString row = QString::number(r + 1);
        auto text = [this](int rr, int c) {
            const QTableWidgetItem *item = grdIndexes_->item(rr, c);
            return item ? item->text().trimmed() : QString();
        };
        const QString name = text(r, 0);
        if (name.isEmpty()) {
            Fail(QStringLiteral("Please input Index Name, Row: ") + row, grdIndexes_, r, 0);
            return false;
        }
        if (const QString problem = creator_->CheckIndexName(name); !problem.isEmpty()) {
            Fail(problem + QStringLiteral(" Row: ") + row, grdIndexes_, r, 0);
            return false;
        }
        if (text(r, 1).isEmpty()) {
            Fail(QStringLiteral("Please input Columns, Row: ") + row, grdIndexes_, r, 1);
            return false;
        }
        for (int k = 0; k < r; ++k)
            if (text(k, 0) == name) {
                Fail(QStringLiteral("Duplicate index name \"") + name + QStringLiteral("\" at row ") + QString::number(k + 1)
                         + QStringLiteral(" and row ") + row,
                     grdIndexes_, r, 0);
                return false;
            }
    }
    return true;
}

std::unique_ptr<TTableInfo> TCreateTableDlg::BuildTableInfo() const
{
    auto info = std::make_unique<TTableInfo>();
    info->Schema = cbbSchema_->currentText();
    info->TableName = edtTableName_->text().trimmed();
    auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    for (int r = 0; r < grdColumns_->rowCount(); ++r) {
        const QString name = CellText(r, colName).trimmed();
        info->FieldNames << name;
        info->FieldTypes.SetValue(name, TypeText(r).trimmed());
        const QString defaultValue = CellText(r, colDefault).trimmed();
        info->DefaultValues.SetValue(name, defaultValue);
        if (!defaultValue.isEmpty() && expressionDefaults_.Value(name) == defaultValue)
            info->DefaultExpressions.SetBool(name, true);
        info->NotNulls.SetValue(name, flag(Checked(r, colNotNull)));
        info->PrimaryKeys.SetValue(name, flag(Checked(r, colPrimaryKey)));
        info->AutoIncrements.SetValue(name, flag(Checked(r, colAutoIncrement)));
    }
    for (int r = 0; r < grdIndexes_->rowCount(); ++r) {
        const QTableWidgetItem *name = grdIndexes_->item(r, 0);
        const QTableWidgetItem *columns = grdIndexes_->item(r, 1);
        auto *type = qobject_cast<QComboBox *>(grdIndexes_->cellWidget(r, 2));
        const QString indexName = name ? name->text().trimmed() : QString();
        // The grid shows an index's columns as one comma-separated cell.
        QStringList indexColumns;
        if (columns)
            for (const QString &column : columns->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!column.trimmed().isEmpty())
                    indexColumns << column.trimmed();
        info->Indexes.SetColumns(indexName, indexColumns);
        info->IndexTypes.SetValue(indexName, type && type->currentIndex() == 0 ? QStringLiteral("UNIQUE") : QStringLiteral("NON_UNIQUE"));
    }
    return info;
}

QString TCreateTableDlg::BuildSQLText()
{
    std::unique_ptr<TTableInfo> info = BuildTableInfo();
    creator_->SetTableInfo(info.get());
    // What the user ticked is what the table gets.
    const bool keep = creator_->KeepNotNulls;
    creator_->KeepNotNulls = true;
    creator_->BuildSQL();
    creator_->KeepNotNulls = keep;
    creator_->SetTableInfo(nullptr);
    return creator_->GetSQLText();
}

void TCreateTableDlg::ViewSQL()
{
    btnViewForm_->setText(QStringLiteral("View SQL"));
    memSQL_->setPlainText(BuildSQLText());
    views_->setCurrentWidget(memSQL_);
}

void TCreateTableDlg::ViewForm()
{
    btnViewForm_->setText(QStringLiteral("View Form"));
    views_->setCurrentIndex(0);
}

void TCreateTableDlg::Ok()
{
    if (viewOnly_) {
        accept();
        return;
    }
    if (!Validate())
        return;
    executeForm_->Result.clear();
    executeForm_->SetSQL(BuildSQLText());
    executeForm_->exec();
    if (executeForm_->Result != QLatin1String("created"))
        return;
    createdName_ = GetTableName();
    ShowMessage(this, QStringLiteral("Table ") + createdName_ + QStringLiteral(" created."));
    created_ = true;
    accept();
}

bool TCreateTableDlg::ShowForTableInfo(TTableInfo &info)
{
    created_ = false;
    createdName_.clear();
    FillFromTableInfo(info);
    ViewForm();
    exec();
    return created_;
}

bool TCreateTableDlg::ShowForFields(const QString &tableName, const TNameValueList &fields)
{
    created_ = false;
    createdName_.clear();
    SetTableName(tableName);
    SetSourceFields(&fields);
    FillFromSourceFields();
    SetSourceFields(nullptr);
    ViewForm();
    exec();
    return created_;
}
