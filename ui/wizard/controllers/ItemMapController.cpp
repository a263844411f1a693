#include "ui/wizard/controllers/ItemMapController.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "db/NameValueList.h"
#include "platform/Error.h"
#include "session/DestOptions.h"
#include "session/DestSetContainOptions.h"
#include "session/DestSetOptions.h"
#include "session/FieldsMapStringTranslator.h"
#include "session/ItemMapDestColumnOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceOptions.h"
#include "session/SourceSetChoiceOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/wizard/ConvertUIPackage.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/FieldsMapper.h"
#include "ui/wizard/pages/ItemMapDlg.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QString ToBeCreated = TNToNItemMapOptions::ToBeCreated();

} // namespace

TItemMapView::TItemMapView(TItemMapUIPackage *package) : package_(package)
{
    connect(package->btnSelectAll, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < RowCount(); ++r)
            SetIncluded(r, true);
        NotifyChange(package_->btnSelectAll);
    });
    connect(package->btnSelectNone, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < RowCount(); ++r)
            SetIncluded(r, false);
        NotifyChange(package_->btnSelectNone);
    });
    RegisterEvent(package->chkForeignKeys, &QCheckBox::toggled, QStringLiteral("OnClick"));
}

bool TItemMapView::ForeignKeys() const
{
    return package_->chkForeignKeys && package_->chkForeignKeys->isChecked();
}

void TItemMapView::SetForeignKeys(bool on)
{
    if (package_->chkForeignKeys)
        package_->chkForeignKeys->setChecked(on);
}

QTableWidget *TItemMapView::Grid() const
{
    return package_->grdTables;
}

int TItemMapView::RowOf(QWidget *cellWidget, int column) const
{
    for (int r = 0; r < Grid()->rowCount(); ++r)
        if (Grid()->cellWidget(r, column) == cellWidget)
            return r;
    return -1;
}

void TItemMapView::SetSourceItems(const QStringList &tables)
{
    TEventsOff off(this);
    QTableWidget *grid = Grid();
    grid->setRowCount(0);
    grid->setRowCount(int(tables.size()));
    grid->setColumnHidden(TItemMapDlg::colResult, true);
    for (int r = 0; r < tables.size(); ++r) {
        auto *include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        include->setCheckState(Qt::Checked);
        grid->setItem(r, TItemMapDlg::colInclude, include);
        // The name is kept in the cell for reading; the button above it shows it.
        auto *name = new QTableWidgetItem(tables.at(r));
        name->setForeground(Qt::transparent);
        grid->setItem(r, TItemMapDlg::colSource, name);
        auto *source = new QPushButton(tables.at(r), grid);
        source->setFlat(true);
        source->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
        source->setToolTip(QStringLiteral("View Data"));
        connect(source, &QPushButton::clicked, this, [this, source] {
            if (OnSourceButton)
                OnSourceButton(RowOf(source, TItemMapDlg::colSource));
        });
        grid->setCellWidget(r, TItemMapDlg::colSource, source);
        auto *dest = new QComboBox(grid);
        dest->addItems(destChoices_);
        dest->setCurrentIndex(-1);
        connect(dest, &QComboBox::activated, this, [this, dest] { NotifyChange(dest); });
        grid->setCellWidget(r, TItemMapDlg::colDest, dest);
        auto *fields = new QToolButton(grid);
        fields->setText(QStringLiteral("..."));
        fields->setToolTip(QStringLiteral("Map Fields"));
        connect(fields, &QToolButton::clicked, this, [this, fields] {
            if (OnFieldsButton)
                OnFieldsButton(RowOf(fields, TItemMapDlg::colFields));
        });
        grid->setCellWidget(r, TItemMapDlg::colFields, fields);
        grid->setItem(r, TItemMapDlg::colResult, new QTableWidgetItem);
        auto *rows = new QPushButton(grid);
        rows->setFlat(true);
        rows->setToolTip(QStringLiteral("View Data"));
        connect(rows, &QPushButton::clicked, this, [this, rows] {
            if (OnRowsButton)
                OnRowsButton(RowOf(rows, TItemMapDlg::colRows));
        });
        grid->setCellWidget(r, TItemMapDlg::colRows, rows);
    }
}

void TItemMapView::SetDestChoices(const QStringList &tables)
{
    TEventsOff off(this);
    destChoices_ = tables;
    destChoices_ << ToBeCreated;
    for (int r = 0; r < RowCount(); ++r) {
        auto *dest = static_cast<QComboBox *>(Grid()->cellWidget(r, TItemMapDlg::colDest));
        const QString chosen = dest->currentText();
        dest->clear();
        dest->addItems(destChoices_);
        dest->setCurrentIndex(dest->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
}

int TItemMapView::RowCount() const
{
    return Grid()->rowCount();
}

QString TItemMapView::Source(int row) const
{
    return Grid()->item(row, TItemMapDlg::colSource)->text();
}

QString TItemMapView::Dest(int row) const
{
    return static_cast<QComboBox *>(Grid()->cellWidget(row, TItemMapDlg::colDest))->currentText();
}

void TItemMapView::SetDest(int row, const QString &dest)
{
    TEventsOff off(this);
    auto *list = static_cast<QComboBox *>(Grid()->cellWidget(row, TItemMapDlg::colDest));
    int index = list->findText(dest, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0 && !dest.isEmpty()) {
        list->addItem(dest);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

bool TItemMapView::Included(int row) const
{
    return Grid()->item(row, TItemMapDlg::colInclude)->checkState() == Qt::Checked;
}

void TItemMapView::SetIncluded(int row, bool included)
{
    TEventsOff off(this);
    Grid()->item(row, TItemMapDlg::colInclude)->setCheckState(included ? Qt::Checked : Qt::Unchecked);
}

void TItemMapView::FocusRow(int row)
{
    Grid()->setFocus(Qt::OtherFocusReason);
    Grid()->setCurrentCell(row, TItemMapDlg::colDest);
    Grid()->scrollToItem(Grid()->item(row, TItemMapDlg::colSource));
}

TNToNItemMapController::TNToNItemMapController() = default;
TNToNItemMapController::~TNToNItemMapController() = default;

TNToNItemMapOptions *TNToNItemMapController::MapOptions() const
{
    return dynamic_cast<TNToNItemMapOptions *>(Options);
}

TSourceSetOptions *TNToNItemMapController::SourceSet() const
{
    return MapOptions()->SourceSet;
}

TDestSetOptions *TNToNItemMapController::DestSet() const
{
    return MapOptions()->DestSet;
}

namespace {

TNameValueList &FieldsMapsOf(TNToNItemMapOptions *options)
{
    auto *dest = dynamic_cast<TTableItemMapDestColumnOptions *>(options->DestColumnOptions.get());
    if (!dest)
        throw Error(QStringLiteral("The item map has no table destination column."));
    return dest->FieldsMaps;
}

} // namespace

std::unique_ptr<TDataConvertView> TNToNItemMapController::CreateView()
{
    auto *package = CastPackage<TItemMapUIPackage>(Package);
    auto view = std::make_unique<TItemMapView>(package);
    view->OnFieldsButton = [this](int row) { EditFields(row); };
    view->OnSourceButton = [this](int row) {
        if (row < 0 || !TWorkspaceWindows::ShowQuery)
            return;
        auto *set = dynamic_cast<TNItemSourceSetOptions *>(SourceSet());
        TDBDictionary &dictionary = SourceDictionary();
        // Access names no schema: its tables stand alone.
        const QString schema = dictionary.SupportsSchemas() && set ? set->Choice->GetSetName() : QString();
        TWorkspaceWindows::ShowQuery(false, dictionary.GetSelectAllSQL(schema, MapView()->Source(row)));
    };
    view->OnRowsButton = [this](int row) {
        if (row < 0 || !TWorkspaceWindows::ShowQuery || MapView()->Dest(row) == ToBeCreated || MapView()->Dest(row).isEmpty())
            return;
        auto *set = dynamic_cast<TNItemDestSetOptions *>(DestSet());
        TWorkspaceWindows::ShowQuery(true, DestDictionary().GetSelectAllSQL(set ? set->ContainOptions->GetContainerName() : QString(), MapView()->Dest(row)));
    };
    return view;
}

QStringList TNToNItemMapController::DestTables() const
{
    auto *set = dynamic_cast<TNItemDestSetOptions *>(DestSet());
    auto *contain = set ? dynamic_cast<TSchemaContainOptions *>(set->ContainOptions.get()) : nullptr;
    return contain ? contain->TableList : QStringList();
}

QString TNToNItemMapController::MatchDest(const QString &source) const
{
    return TNToNItemMapOptions::MatchDestTable(source, DestTables(), TDBObjectFactory::Dest()->GetDBType());
}

void TNToNItemMapController::SourceChanged()
{
    auto *set = dynamic_cast<TNItemSourceSetOptions *>(SourceSet());
    MapView()->SetSourceItems(set ? set->Choice->GetItems() : QStringList());
    DestChanged();
}

void TNToNItemMapController::DestChanged()
{
    TItemMapView *view = MapView();
    view->SetDestChoices(DestTables());
    for (int r = 0; r < view->RowCount(); ++r)
        view->SetDest(r, MatchDest(view->Source(r)));
    SaveToOptions();
    MapRows(false);
}

void TNToNItemMapController::MapRows(bool onlyMissing)
{
    TItemMapView *view = MapView();
    TNameValueList &maps = FieldsMapsOf(MapOptions());
    for (int r = 0; r < view->RowCount(); ++r) {
        const QString dest = view->Dest(r);
        if (dest.isEmpty() || dest == ToBeCreated)
            continue;
        if (onlyMissing && !maps.Value(view->Source(r)).isEmpty())
            continue;
        const QString source = view->Source(r);
        SourceSet()->SelectItem(SourceSet()->IndexOfItem(source));
        SourceSet()->SourceOptions->Refresh();
        DestSet()->ApplyItem(dest);
        if (!FieldsMapper)
            FieldsMapper = std::make_unique<TFieldsMapper>(SourceSet()->SourceOptions.get(), DestSet()->DestOptions.get(), &maps, view->Grid()->window());
        FieldsMapper->SourceTable = source;
        FieldsMapper->Controller->DestChanged();
        maps.SetValue(source, FieldsMapper->GetMapText());
    }
}

void TNToNItemMapController::EditFields(int row)
{
    if (row < 0)
        return;
    TItemMapView *view = MapView();
    const QString dest = view->Dest(row);
    if (dest == ToBeCreated || dest.isEmpty()) {
        TWizardMessages::PageMessage(view->Grid(), QStringLiteral("You need choice a destination item before config fields."));
        return;
    }
    const QString source = view->Source(row);
    TNameValueList &maps = FieldsMapsOf(MapOptions());
    SourceSet()->SelectItem(SourceSet()->IndexOfItem(source));
    SourceSet()->SourceOptions->Refresh();
    DestSet()->ApplyItem(dest);
    if (!FieldsMapper)
        FieldsMapper = std::make_unique<TFieldsMapper>(SourceSet()->SourceOptions.get(), DestSet()->DestOptions.get(), &maps, view->Grid()->window());
    if (FieldsMapper->Edit(source))
        view->NotifyChange(view->Grid());
}

void TNToNItemMapController::SaveToOptions()
{
    TItemMapView *view = MapView();
    std::vector<TItemMapItem> &items = MapOptions()->Items;
    items.clear();
    for (int r = 0; r < view->RowCount(); ++r)
        items.push_back({view->Included(r), view->Source(r), view->Dest(r)});
    MapOptions()->CreateForeignKeys = view->ForeignKeys();
}

void TNToNItemMapController::LoadFromOptions()
{
    SourceChanged();
    TItemMapView *view = MapView();
    view->SetForeignKeys(MapOptions()->CreateForeignKeys);
    const QStringList tables = DestTables();
    const std::vector<TItemMapItem> &items = MapOptions()->Items;
    for (int r = 0; r < view->RowCount(); ++r) {
        const QString source = view->Source(r);
        auto it = std::find_if(items.begin(), items.end(), [&source](const TItemMapItem &item) { return item.Source.compare(source, Qt::CaseInsensitive) == 0; });
        if (it == items.end()) {
            view->SetIncluded(r, false);
            continue;
        }
        view->SetIncluded(r, it->Selected);
        QString dest = it->Dest;
        if (dest == ToBeCreated)
            dest = MatchDest(source);
        else if (!tables.contains(dest, Qt::CaseInsensitive))
            dest = ToBeCreated;
        view->SetDest(r, dest);
    }
    SaveToOptions();
    MapRows(true);
}

bool TNToNItemMapController::CheckPage()
{
    TItemMapView *view = MapView();
    bool any = false;
    for (int r = 0; r < view->RowCount(); ++r)
        any = any || view->Included(r);
    if (!any) {
        TWizardMessages::PageMessage(view->Grid(), QStringLiteral("please select items"));
        return false;
    }
    const TNameValueList &maps = FieldsMapsOf(MapOptions());
    for (int r = 0; r < view->RowCount(); ++r) {
        if (!view->Included(r))
            continue;
        const QString number = QString::number(r + 1);
        const QString dest = view->Dest(r);
        if (dest.isEmpty()) {
            TWizardMessages::PageMessage(nullptr, QStringLiteral("please config dest table #") + number);
            view->FocusRow(r);
            return false;
        }
        if (dest == ToBeCreated)
            continue;
        const QString source = view->Source(r);
        const QString map = maps.Value(source);
        if (map.isEmpty()) {
            TWizardMessages::PageMessage(nullptr, QStringLiteral("please config table #") + number + QLatin1Char(' ') + source + QStringLiteral(" fields"));
            view->FocusRow(r);
            return false;
        }
        const std::vector<TFieldsMapEntry> entries = TFieldsMapStringTranslator::Entries(map);
        const int e = TFieldsMapStringTranslator::FirstIncompleteEntry(entries);
        if (e >= 0) {
            TWizardMessages::PageMessage(nullptr, QStringLiteral("please config table #") + number + QLatin1Char(' ') + source + QStringLiteral(" field #") +
                                                      QString::number(e + 1) + QLatin1Char(' ') + entries[size_t(e)].Source);
            view->FocusRow(r);
            return false;
        }
    }
    return true;
}

void TNToNItemMapController::ResultsChanged()
{
    TItemMapView *view = MapView();
    const std::vector<TItemMapItem> &items = MapOptions()->Items;
    for (int r = 0; r < view->RowCount() && r < int(items.size()); ++r) {
        if (!view->Included(r) || view->Dest(r) != ToBeCreated)
            continue;
        const QString made = MapOptions()->DestColumnOptions->GetDestItemName(r);
        if (!made.isEmpty() && made != ToBeCreated)
            view->SetDest(r, made);
    }
}
