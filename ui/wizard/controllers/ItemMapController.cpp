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
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <utility>

namespace {

const QString ToBeCreated = TNToNItemMapOptions::ToBeCreated();

//! Enter in a new table's name takes the name; it does not also press the page's Next.
class TEnterTakesTheName : public QObject {
public:
    TEnterTakesTheName(QObject *parent, std::function<void()> take) : QObject(parent), take_(std::move(take)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        take_();
        return true;
    }

private:
    std::function<void()> take_;
};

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
    for (QCheckBox *check : {package->chkForeignKeys, package->chkNotNulls, package->chkDefaults, package->chkComments, package->chkChecks})
        RegisterEvent(check, &QCheckBox::toggled, QStringLiteral("OnClick"));
}

bool TItemMapView::Checked(QCheckBox *TItemMapUIPackage::*box) const
{
    return package_->*box && (package_->*box)->isChecked();
}

void TItemMapView::SetChecked(QCheckBox *TItemMapUIPackage::*box, bool on)
{
    if (package_->*box)
        (package_->*box)->setChecked(on);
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
        name->setToolTip(tables.at(r));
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
        connect(dest, &QComboBox::activated, this, [this, dest] {
            if (OnDestChosen && !EventsDisabled())
                OnDestChosen(RowOf(dest, TItemMapDlg::colDest));
            NotifyChange(dest);
        });
        grid->setCellWidget(r, TItemMapDlg::colDest, dest);
        auto *newName = new QLineEdit(grid);
        newName->setObjectName(QStringLiteral("edtNewName"));
        newName->setFrame(false);
        newName->setEnabled(false);
        auto finish = [this, newName] {
            if (!newName->isModified())
                return;
            newName->setModified(false);
            if (OnNewNameEdited && !EventsDisabled())
                OnNewNameEdited(RowOf(newName, TItemMapDlg::colNewName));
            NotifyChange(newName);
        };
        connect(newName, &QLineEdit::editingFinished, this, finish);
        newName->installEventFilter(new TEnterTakesTheName(newName, finish));
        grid->setCellWidget(r, TItemMapDlg::colNewName, newName);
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

QString TItemMapView::NewName(int row) const
{
    const auto *edit = static_cast<QLineEdit *>(Grid()->cellWidget(row, TItemMapDlg::colNewName));
    return edit->isEnabled() ? edit->text().trimmed() : QString();
}

void TItemMapView::SetNewName(int row, bool isNew, const QString &name, const QString &hint)
{
    TEventsOff off(this);
    auto *edit = static_cast<QLineEdit *>(Grid()->cellWidget(row, TItemMapDlg::colNewName));
    edit->setEnabled(isNew);
    edit->setText(isNew ? name : QString());
    edit->setCursorPosition(0);
    edit->setModified(false);
    edit->setToolTip(isNew ? (hint.isEmpty() ? name : hint) : QString());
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
    view->OnDestChosen = [this](int row) {
        if (row >= 0)
            ShowNewName(row);
    };
    view->OnNewNameEdited = [this](int row) {
        if (row >= 0)
            ShowNewName(row, MapView()->NewName(row));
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

QString TNToNItemMapController::GeneratedName(const QString &source) const
{
    auto *columns = dynamic_cast<TTableItemMapDestColumnOptions *>(MapOptions()->DestColumnOptions.get());
    const QString wanted = SourceSet()->GetDefaultDestName(source);
    return columns ? columns->NewTableName(wanted) : wanted;
}

void TNToNItemMapController::ShowNewName(int row, const QString &wanted)
{
    TItemMapView *view = MapView();
    if (view->Dest(row) != ToBeCreated) {
        view->SetNewName(row, false, QString(), QString());
        return;
    }
    auto *columns = dynamic_cast<TTableItemMapDestColumnOptions *>(MapOptions()->DestColumnOptions.get());
    const QString typed = wanted.trimmed();
    const QString asked = typed.isEmpty() ? SourceSet()->GetDefaultDestName(view->Source(row)) : typed;
    QStringList why;
    const QString name = columns ? columns->NewTableName(asked, &why) : asked;
    // A name the run will change says how, so that the user sees why it differs from the typed one.
    const QString hint = why.isEmpty() ? QString()
                                       : QStringLiteral("%1\nmade from \"%2\": %3").arg(name, asked.left(200), why.join(QStringLiteral("; ")));
    view->SetNewName(row, true, name, hint);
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
    for (int r = 0; r < view->RowCount(); ++r) {
        view->SetDest(r, MatchDest(view->Source(r)));
        ShowNewName(r);
    }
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
    for (int r = 0; r < view->RowCount(); ++r) {
        QString dest = view->Dest(r);
        // A typed name is kept; the generated one stays "To Be Created", so that the session
        // follows the source's name as before.
        if (dest == ToBeCreated && !view->NewName(r).isEmpty() && view->NewName(r) != GeneratedName(view->Source(r)))
            dest = view->NewName(r);
        items.push_back({view->Included(r), view->Source(r), dest});
    }
    TNToNItemMapOptions &map = *MapOptions();
    map.CreateForeignKeys = view->Checked(&TItemMapUIPackage::chkForeignKeys);
    map.CreateNotNulls = view->Checked(&TItemMapUIPackage::chkNotNulls);
    map.CreateDefaults = view->Checked(&TItemMapUIPackage::chkDefaults);
    map.CreateComments = view->Checked(&TItemMapUIPackage::chkComments);
    map.CreateChecks = view->Checked(&TItemMapUIPackage::chkChecks);
}

void TNToNItemMapController::LoadFromOptions()
{
    // Filling the grid afresh stores its automatic choices: the loaded map is read before.
    const std::vector<TItemMapItem> items = MapOptions()->Items;
    struct {
        bool CreateForeignKeys, CreateNotNulls, CreateDefaults, CreateComments, CreateChecks;
    } const loaded{MapOptions()->CreateForeignKeys, MapOptions()->CreateNotNulls, MapOptions()->CreateDefaults, MapOptions()->CreateComments,
                   MapOptions()->CreateChecks};
    SourceChanged();
    TItemMapView *view = MapView();
    view->SetChecked(&TItemMapUIPackage::chkForeignKeys, loaded.CreateForeignKeys);
    view->SetChecked(&TItemMapUIPackage::chkNotNulls, loaded.CreateNotNulls);
    view->SetChecked(&TItemMapUIPackage::chkDefaults, loaded.CreateDefaults);
    view->SetChecked(&TItemMapUIPackage::chkComments, loaded.CreateComments);
    view->SetChecked(&TItemMapUIPackage::chkChecks, loaded.CreateChecks);
    const QStringList tables = DestTables();
    for (int r = 0; r < view->RowCount(); ++r) {
        const QString source = view->Source(r);
        auto it = std::find_if(items.begin(), items.end(), [&source](const TItemMapItem &item) { return item.Source.compare(source, Qt::CaseInsensitive) == 0; });
        if (it == items.end()) {
            view->SetIncluded(r, false);
            continue;
        }
        view->SetIncluded(r, it->Selected);
        QString dest = it->Dest;
        QString wanted;
        if (dest == ToBeCreated) {
            dest = MatchDest(source);
        } else if (!tables.contains(dest, Qt::CaseInsensitive)) {
            // A table the schema does not hold is one the run creates under that name.
            wanted = dest;
            dest = ToBeCreated;
        }
        view->SetDest(r, dest);
        ShowNewName(r, wanted);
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
        if (dest == ToBeCreated) {
            const QString name = view->NewName(r);
            if (name.isEmpty()) {
                TWizardMessages::PageMessage(nullptr, QStringLiteral("please config dest table #") + number);
                view->FocusRow(r);
                return false;
            }
            const QStringList tables = DestTables();
            if (tables.contains(name, Qt::CaseInsensitive)) {
                TWizardMessages::PageMessage(nullptr, QStringLiteral("new table #%1 \"%2\" is a table the destination has: choose it in the list or "
                                                                     "name another")
                                                          .arg(number, name));
                view->FocusRow(r);
                return false;
            }
            for (int before = 0; before < r; ++before)
                if (view->Included(before) && view->Dest(before) == ToBeCreated && view->NewName(before).compare(name, Qt::CaseInsensitive) == 0) {
                    TWizardMessages::PageMessage(nullptr, QStringLiteral("new table #%1 \"%2\" should not be the same as new table #%3, please change it.")
                                                              .arg(number, name)
                                                              .arg(before + 1));
                    view->FocusRow(r);
                    return false;
                }
            continue;
        }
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
        if (!made.isEmpty() && made != ToBeCreated) {
            view->SetDest(r, made);
            ShowNewName(r);
        }
    }
}
