#include "ui/wizard/controllers/TableDestController.h"

#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "schema/CreateTableDialog.h"
#include "schema/DestTableCreator.h"
#include "schema/TableStruct.h"
#include "db/TableCreator.h"
#include "db/TableInfo.h"
#include "session/DestTableOptions.h"
#include "session/SourceOptions.h"
#include "session/TableDestOptions.h"
#include "session/TableSourceOptions.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/wizard/WizardMessages.h"
#include "ui/wizard/WizardParts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

void TDestSchemaUIPackage::Bind(QWidget *form)
{
    lblDestSchema = Find<QLabel>(form, QStringLiteral("lblDestSchema"));
    cbbDestSchema = Find<QComboBox>(form, QStringLiteral("cbbDestSchema"));
}

void TTableDestUIPackage::Bind(QWidget *form)
{
    TDestSchemaUIPackage::Bind(form);
    cbbDestTable = Find<QComboBox>(form, QStringLiteral("cbbDestTable"));
    btnNewTable = Find<QToolButton>(form, QStringLiteral("btnNewTable"));
    btnRefreshTables = Find<QToolButton>(form, QStringLiteral("btnRefreshTables"));
    cbbLoadType = Find<QComboBox>(form, QStringLiteral("cbbLoadType"));
    lblUpdateKey = Find<QLabel>(form, QStringLiteral("lblUpdateKey"));
    cbbUpdateKey = Find<QComboBox>(form, QStringLiteral("cbbUpdateKey"));
    rgSaveTo = Find<TRadioGroup>(form, QStringLiteral("rgSaveTo"));
    lblSqlFile = Find<QLabel>(form, QStringLiteral("lblSqlFile"));
    edtSqlFile = Find<TFileNameEdit>(form, QStringLiteral("edtSqlFile"));
    lblEncoding = Find<QLabel>(form, QStringLiteral("lblEncoding"));
    cbbEncoding = Find<QComboBox>(form, QStringLiteral("cbbEncoding"));
}

void FillDestSchemas(QLabel *label, QComboBox *list)
{
    TDBDictionary &dictionary = DestDictionary();
    const bool schemas = dictionary.SupportsSchemas();
    label->setVisible(schemas);
    list->setVisible(schemas);
    list->clear();
    if (!schemas)
        return;
    list->addItems(dictionary.GetSchemas());
    ChooseDestSchema(list, dictionary.GetCurrentSchema());
}

void ChooseDestSchema(QComboBox *list, const QString &schema, bool fromSession)
{
    const int index = list->findText(schema, Qt::MatchFixedString);
    if (index < 0 && fromSession && !schema.isEmpty()) {
        list->setCurrentIndex(-1);
        TWizardMessages::PageMessage(list, QStringLiteral("Target DB Schema: \"") + schema + QStringLiteral("\" not exists."));
        return;
    }
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

bool CheckDestSchema(QComboBox *list)
{
    if (list->count() > 0 && list->currentText().isEmpty()) {
        TWizardMessages::PageMessage(list, QStringLiteral("choice or input schema name"));
        return false;
    }
    return true;
}

namespace {

bool ChooseExact(QComboBox *list, const QString &text)
{
    const int index = list->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index);
    return index >= 0;
}

} // namespace

TTableDestView::TTableDestView(TTableDestUIPackage *package) : package_(package)
{
    connect(package->cbbDestSchema, &QComboBox::currentIndexChanged, this, [this] {
        if (!EventsDisabled())
            FillTables();
    });
    connect(package->cbbDestTable, &QComboBox::currentIndexChanged, this, [this] {
        if (!EventsDisabled())
            FillUpdateKeys();
    });
    connect(package->cbbLoadType, &QComboBox::currentIndexChanged, this, [this] { ShowModeControls(); });
    connect(package->rgSaveTo, &TRadioGroup::Changed, this, [this] { ShowModeControls(); });
    connect(package->btnRefreshTables, &QToolButton::clicked, this, [this] {
        const QString table = Table();
        FillTables();
        SetTable(table);
    });
    RegisterEvent(package->cbbDestSchema, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->cbbDestTable, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->cbbLoadType, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->cbbUpdateKey, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package->rgSaveTo, &TRadioGroup::Changed, QStringLiteral("OnClick"));
    RegisterEvent(package->edtSqlFile, &TFileNameEdit::Changed, QStringLiteral("OnChange"));
    RegisterEvent(package->cbbEncoding, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    {
        TEventsOff off(this);
        FillDestSchemas(package->lblDestSchema, package->cbbDestSchema);
        FillTables();
        package->cbbLoadType->setCurrentIndex(0);
        package->cbbEncoding->setCurrentIndex(0);
    }
    package->btnNewTable->setVisible(bool(TWorkspaceWindows::NewCreateTableDialog));
    ShowModeControls();
}

QString TTableDestView::Schema() const
{
    return package_->cbbDestSchema->currentText();
}

void TTableDestView::SetSchema(const QString &schema)
{
    if (package_->cbbDestSchema->count() == 0)
        return;
    ChooseDestSchema(package_->cbbDestSchema, schema, true);
    FillTables();
}

void TTableDestView::FillTables()
{
    TEventsOff off(this);
    const QString chosen = Table();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList tables;
    try {
        tables = DestDictionary().GetTables(Schema());
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    package_->cbbDestTable->clear();
    package_->cbbDestTable->addItems(tables);
    if (!ChooseExact(package_->cbbDestTable, chosen))
        package_->cbbUpdateKey->clear();
}

QString TTableDestView::Table() const
{
    return package_->cbbDestTable->currentText();
}

void TTableDestView::SetTable(const QString &table)
{
    ChooseExact(package_->cbbDestTable, table);
    FillUpdateKeys();
}

bool TTableDestView::ChooseTableLike(const QString &name)
{
    const int index = package_->cbbDestTable->findText(name, Qt::MatchFixedString);
    if (index < 0)
        return false;
    package_->cbbDestTable->setCurrentIndex(index);
    return true;
}

void TTableDestView::FillUpdateKeys()
{
    TEventsOff off(this);
    QComboBox *list = package_->cbbUpdateKey;
    list->clear();
    primaryKey_.clear();
    if (Table().isEmpty())
        return;
    TDBDictionary &dictionary = DestDictionary();
    QStringList keys = dictionary.GetUniqueKeyColumns(Schema(), Table());
    for (const QString &field : dictionary.GetFieldNames(Schema(), Table()))
        if (!keys.contains(field))
            keys << field;
    list->addItems(keys);
    list->setCurrentIndex(-1);
    TTableInfo info;
    dictionary.GetConstraints(Schema(), Table(), info);
    if (info.PrimaryKeys.Count() == 1)
        primaryKey_ = info.PrimaryKeys.Name(0);
    ChoosePrimaryKey();
}

void TTableDestView::ChoosePrimaryKey()
{
    const QString mode = LoadType();
    if ((mode != QLatin1String("Update") && mode != QLatin1String("Upsert")) || primaryKey_.isEmpty() || package_->cbbUpdateKey->currentIndex() >= 0)
        return;
    TEventsOff off(this);
    ChooseExact(package_->cbbUpdateKey, primaryKey_);
}

QString TTableDestView::LoadType() const
{
    return package_->cbbLoadType->currentText();
}

void TTableDestView::SetLoadType(const QString &type)
{
    ChooseExact(package_->cbbLoadType, type);
    ShowModeControls();
}

QString TTableDestView::UpdateKey() const
{
    return package_->cbbUpdateKey->currentText();
}

void TTableDestView::SetUpdateKey(const QString &key)
{
    ChooseExact(package_->cbbUpdateKey, key);
}

QString TTableDestView::SaveTo() const
{
    return package_->rgSaveTo->Text();
}

void TTableDestView::SetSaveTo(const QString &saveTo)
{
    if (!package_->rgSaveTo->SetText(saveTo))
        package_->rgSaveTo->SetItemIndex(0);
    ShowModeControls();
}

QString TTableDestView::SqlFile() const
{
    return package_->edtSqlFile->FileName();
}

void TTableDestView::SetSqlFile(const QString &name)
{
    package_->edtSqlFile->SetFileName(name);
}

QString TTableDestView::Encoding() const
{
    return package_->cbbEncoding->currentText();
}

void TTableDestView::SetEncoding(const QString &encoding)
{
    ChooseExact(package_->cbbEncoding, encoding);
}

void TTableDestView::ShowModeControls()
{
    const QString mode = LoadType();
    const bool keyed = mode == QLatin1String("Update") || mode == QLatin1String("Upsert");
    package_->lblUpdateKey->setVisible(keyed);
    package_->cbbUpdateKey->setVisible(keyed);
    ChoosePrimaryKey();
    const bool toFile = SaveTo() == QLatin1String("SQL File");
    for (QWidget *w : {static_cast<QWidget *>(package_->lblSqlFile), static_cast<QWidget *>(package_->edtSqlFile),
                       static_cast<QWidget *>(package_->lblEncoding), static_cast<QWidget *>(package_->cbbEncoding)})
        w->setEnabled(toFile);
}

bool TTableDestView::CheckTable()
{
    if (!CheckDestSchema(package_->cbbDestSchema))
        return false;
    if (Table().trimmed().isEmpty()) {
        TWizardMessages::PageMessage(package_->cbbDestTable, QStringLiteral("select table name"));
        return false;
    }
    if (LoadType().trimmed().isEmpty()) {
        TWizardMessages::PageMessage(package_->cbbLoadType, QStringLiteral("select load type"));
        return false;
    }
    const QString mode = LoadType();
    if ((mode == QLatin1String("Update") || mode == QLatin1String("Upsert")) && UpdateKey().isEmpty()) {
        TWizardMessages::PageMessage(package_->cbbUpdateKey, QStringLiteral("select update key"));
        return false;
    }
    if (SaveTo() == QLatin1String("SQL File") && SqlFile().isEmpty()) {
        TWizardMessages::PageMessage(package_->edtSqlFile, QStringLiteral("enter SQL file name"));
        return false;
    }
    return true;
}

TTableDestOptions *TTableDestController::DestOptions() const
{
    return dynamic_cast<TTableDestOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TTableDestController::CreateView()
{
    auto view = std::make_unique<TTableDestView>(CastPackage<TTableDestUIPackage>(Package));
    QObject::connect(view->Package()->btnNewTable, &QToolButton::clicked, view.get(), [this] { CreateNewTable(); });
    return view;
}

void TTableDestController::SaveToOptions()
{
    TTableDestOptions *options = DestOptions();
    TTableDestView *view = DestView();
    options->SetSchema(view->Schema());
    options->SetTable(view->Table());
    options->SetLoadType(view->LoadType());
    options->TableOptions->UpdateKey = view->UpdateKey();
    options->TableOptions->SaveTo = view->SaveTo();
    options->TableOptions->SaveToSqlFile = view->SqlFile();
    options->TableOptions->SqlToSqlEncoding = view->Encoding();
}

void TTableDestController::LoadFromOptions()
{
    TTableDestOptions *options = DestOptions();
    TTableDestView *view = DestView();
    view->SetSchema(options->GetSchema());
    view->SetTable(options->GetTable());
    view->SetLoadType(options->GetLoadType());
    view->SetUpdateKey(options->GetUpdateKey());
    view->SetSaveTo(options->GetSaveTo());
    view->SetSqlFile(options->GetSaveToSqlFile());
    view->SetEncoding(options->GetSqlToSqlEncoding());
}

bool TTableDestController::CheckPage()
{
    return DestView()->CheckTable();
}

void TTableDestController::SourceChanged()
{
    if (!SourceOptions)
        return;
    bool changed = false;
    {
        TEventsOff off(View.get());
        const QString before = DestView()->Table();
        const bool chosen = DestView()->ChooseTableLike(SourceOptions->DefaultDestName);
        if (chosen) {
            DestView()->FillUpdateKeys();
        } else if (!before.isEmpty() && before == derivedTable_) {
            // The table was chosen for the source before; the new source has none of its own,
            // and rows of one table must not go into the table of another by a leftover choice.
            DestView()->SetTable(QString());
        }
        changed = chosen || DestView()->Table() != before;
        derivedTable_ = chosen ? DestView()->Table() : QString();
    }
    if (changed)
        ViewChanged(nullptr);
}

void TTableDestController::CreateNewTable()
{
    if (!TWorkspaceWindows::NewCreateTableDialog || !SourceOptions)
        return;
    TDBObjectFactory *dest = TDBObjectFactory::Dest();
    TDBObjectFactory *source = TDBObjectFactory::Source();
    TDBDictionary &destDictionary = DestDictionary();
    const QString destKind = dest->GetDBType();
    TDestTableCreator creator(destDictionary, dest->GetSqlExecutor(), TDBObjectFactory::CreateTableCreator(destKind), TWorkspaceWindows::NewCreateTableDialog());
    const QString schema = DestView()->Schema();
    bool created = false;
    if (auto *table = dynamic_cast<TTableSourceOptions *>(SourceOptions)) {
        created = creator.ExecuteForTable(SourceDictionary(), source->GetDBType(), table->GetSchema(), table->GetTable(), destKind, schema,
                                          SourceOptions->DefaultDestName);
    } else {
        SourceOptions->CreateTableStruct();
        created = SourceOptions->TableStruct && creator.ExecuteForFields(*SourceOptions->TableStruct, destKind, schema, SourceOptions->DefaultDestName);
    }
    if (!created)
        return;
    {
        TEventsOff off(View.get());
        DestView()->FillTables();
        DestView()->SetTable(creator.GetCreatedTableName());
    }
    ViewChanged(nullptr);
}

void TTableDestController::ViewData()
{
    TTableDestOptions *options = DestOptions();
    if (options->SavesToSqlFile()) {
        if (TWorkspaceWindows::ShowFile)
            TWorkspaceWindows::ShowFile(options->GetSaveToSqlFile());
        return;
    }
    if (TWorkspaceWindows::ShowQuery)
        TWorkspaceWindows::ShowQuery(true, DestDictionary().GetSelectAllSQL(options->GetSchema(), options->GetTable()));
}
