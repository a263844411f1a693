#include "ui/wizard/controllers/TableSourceController.h"

#include "db/DBDictionary.h"
#include "session/SourceSchemaOptions.h"
#include "session/TableSourceOptions.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void TSourceSchemaUIPackage::Bind(QWidget *form)
{
    lblSourceSchema = Find<QLabel>(form, QStringLiteral("lblSourceSchema"));
    cbbSourceSchema = Find<QComboBox>(form, QStringLiteral("cbbSourceSchema"));
    chkShowViews = Find<QCheckBox>(form, QStringLiteral("chkShowViews"));
}

void TTableSourceUIPackage::Bind(QWidget *form)
{
    TSourceSchemaUIPackage::Bind(form);
    lblSourceTable = Find<QLabel>(form, QStringLiteral("lblSourceTable"));
    cbbSourceTable = Find<QComboBox>(form, QStringLiteral("cbbSourceTable"));
    btnShowSourceTableData = Find<QPushButton>(form, QStringLiteral("btnShowSourceTableData"), true);
    if (!SetType.isEmpty() && SetType != QLatin1String("SetType1To1")) {
        cbbSourceSchema->setEnabled(false);
        cbbSourceTable->setEnabled(false);
        chkShowViews->hide();
    }
}

namespace {

//! Chooses the entry with exactly that text; none when the list lacks it.
bool ChooseText(QComboBox *list, const QString &text)
{
    const int index = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index);
    return index >= 0 || text.isEmpty();
}

QString NotExists(const QString &what, const QString &name)
{
    return what + QLatin1Char('"') + name + QStringLiteral("\" not exists.");
}

} // namespace

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage *package) : schemaPackage_(package)
{
    connect(package->cbbSourceSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!EventsDisabled())
            emit SchemaChanged();
    });
    connect(package->chkShowViews, &QCheckBox::toggled, this, [this] {
        if (!EventsDisabled())
            emit SchemaChanged();
    });
    RegisterEvent(package->cbbSourceSchema, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->chkShowViews, &QCheckBox::toggled, QStringLiteral("OnClick"));
}

void TSourceSchemaView::FillSchemas()
{
    TEventsOff off(this);
    TDBDictionary &dictionary = SourceDictionary();
    QComboBox *list = schemaPackage_->cbbSourceSchema;
    list->clear();
    const bool schemas = dictionary.SupportsSchemas();
    schemaPackage_->lblSourceSchema->setVisible(schemas);
    list->setVisible(schemas);
    if (!schemas)
        return;
    list->addItems(dictionary.GetSchemas());
    const QString preferred = dictionary.PreferredSchema.isEmpty() ? dictionary.GetCurrentSchema() : dictionary.PreferredSchema;
    list->setCurrentIndex(list->findText(preferred, Qt::MatchFixedString));
}

QString TSourceSchemaView::Schema() const
{
    return schemaPackage_->cbbSourceSchema->currentText();
}

void TSourceSchemaView::SetSchema(const QString &schema)
{
    if (!schemaPackage_->cbbSourceSchema->isVisible() && schemaPackage_->cbbSourceSchema->count() == 0)
        return;
    if (!ChooseText(schemaPackage_->cbbSourceSchema, schema))
        TWizardMessages::PageMessage(schemaPackage_->cbbSourceSchema, NotExists(QStringLiteral("Source DB Schema: "), schema));
}

bool TSourceSchemaView::ShowViews() const
{
    return schemaPackage_->chkShowViews->isChecked();
}

void TSourceSchemaView::SetShowViews(bool show)
{
    schemaPackage_->chkShowViews->setChecked(show);
}

QStringList TSourceSchemaView::ListTables() const
{
    TDBDictionary &dictionary = SourceDictionary();
    QStringList names = dictionary.GetTables(Schema());
    if (ShowViews())
        names += dictionary.GetViews(Schema());
    return names;
}

bool TSourceSchemaView::CheckSchema()
{
    QComboBox *list = schemaPackage_->cbbSourceSchema;
    if (list->count() > 0 && list->currentText().isEmpty()) {
        TWizardMessages::PageMessage(list, QStringLiteral("choice or input schema name"));
        return false;
    }
    return true;
}

TTableSourceView::TTableSourceView(TTableSourceUIPackage *package) : TSourceSchemaView(package), package_(package)
{
    connect(this, &TSourceSchemaView::SchemaChanged, this, [this] { FillTables(); });
    RegisterEvent(package->cbbSourceTable, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
}

void TTableSourceView::FillTables()
{
    TEventsOff off(this);
    const QString chosen = Table();
    package_->cbbSourceTable->clear();
    package_->cbbSourceTable->addItems(ListTables());
    package_->cbbSourceTable->setCurrentIndex(package_->cbbSourceTable->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QString TTableSourceView::Table() const
{
    return package_->cbbSourceTable->currentText();
}

void TTableSourceView::SetTable(const QString &table)
{
    if (!ChooseText(package_->cbbSourceTable, table))
        TWizardMessages::PageMessage(package_->cbbSourceTable, NotExists(QStringLiteral("Source DB Table: "), table));
}

bool TTableSourceView::ChooseTableQuietly(const QString &table)
{
    QComboBox *list = package_->cbbSourceTable;
    const int index = list->findText(table, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0)
        list->setCurrentIndex(index);
    return index >= 0;
}

bool TTableSourceView::CheckTable()
{
    if (Table().isEmpty()) {
        TWizardMessages::PageMessage(package_->cbbSourceTable, QStringLiteral("choice or input table name"));
        return false;
    }
    return true;
}

TTableSourceOptions *TTableSourceController::TableOptions() const
{
    return dynamic_cast<TTableSourceOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TTableSourceController::CreateView()
{
    auto view = std::make_unique<TTableSourceView>(CastPackage<TTableSourceUIPackage>(Package));
    view->FillSchemas();
    view->FillTables();
    // The table chosen in the main window's tree is where a new session starts; a loaded
    // session replaces it with its own.
    if (const QString chosen = SourceDictionary().SelectedTable; view->Table().isEmpty() && !chosen.isEmpty()) {
        TEventsOff off(view.get());
        view->ChooseTableQuietly(chosen);
    }
    return view;
}

void TTableSourceController::SaveToOptions()
{
    TTableSourceOptions *options = TableOptions();
    options->SetSchema(TableView()->Schema());
    options->SchemaOptions->ShowViews = TableView()->ShowViews();
    options->SetTable(TableView()->Table());
}

void TTableSourceController::LoadFromOptions()
{
    TTableSourceOptions *options = TableOptions();
    TTableSourceView *view = TableView();
    view->SetSchema(options->GetSchema());
    view->SetShowViews(options->SchemaOptions->ShowViews);
    view->FillTables();
    view->SetTable(options->GetTable());
}

bool TTableSourceController::CheckPage()
{
    return TableView()->CheckSchema() && TableView()->CheckTable();
}
