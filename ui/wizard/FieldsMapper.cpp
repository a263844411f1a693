#include "ui/wizard/FieldsMapper.h"

#include "db/NameValueList.h"
#include "session/FieldsMapStringTranslator.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/pages/ItemMapDlg.h"

namespace {

//! The entry of a source column (names compare without case).
const TFieldsMapEntry *Find(const std::vector<TFieldsMapEntry> &entries, const QString &source)
{
    for (const TFieldsMapEntry &e : entries)
        if (e.Source.compare(source, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

TFieldsMapper::TFieldsMapper(TSourceOptions *source, TDestOptions *dest, TNameValueList *fieldsMaps, QWidget *parent)
    : Dialog(std::make_unique<TMapFieldsDlg>(parent)), Package(std::make_unique<TFieldMapUIPackage>()), Controller(std::make_unique<TTableFieldMapController>()),
      SourceOptions(source), DestOptions(dest), FieldsMaps(fieldsMaps)
{
    Package->Bind(Dialog.get());
    Controller->SourceOptions = source;
    Controller->SetDestOptions(dest);
    Controller->Init(Package.get());
}

TFieldsMapper::~TFieldsMapper()
{
    Controller.reset();
}

void TFieldsMapper::Prepare(const QString &sourceTable)
{
    SourceTable = sourceTable;
    Controller->DestChanged();
    const QString stored = FieldsMaps->Value(sourceTable);
    if (!stored.isEmpty())
        SetMapText(stored);
}

bool TFieldsMapper::Edit(const QString &sourceTable)
{
    Prepare(sourceTable);
    Dialog->setWindowTitle(QStringLiteral("Map Fields"));
    if (Dialog->exec() != QDialog::Accepted)
        return false;
    FieldsMaps->SetValue(sourceTable, GetMapText());
    return true;
}

QString TFieldsMapper::GetMapText() const
{
    // The grid does not show the flag: a column keeps the one its stored map gave it.
    const std::vector<TFieldsMapEntry> stored = TFieldsMapStringTranslator::Entries(FieldsMaps->Value(SourceTable));
    std::vector<TFieldsMapEntry> entries;
    TFieldMapView *view = Controller->MapView();
    for (int i = 0; i < view->RowCount(); ++i) {
        const TFieldMapRow row = view->Row(i);
        const TFieldsMapEntry *before = Find(stored, row.Source);
        entries.push_back({row.Include, row.Source, row.Dest, row.Format, before && before->Flag});
    }
    return TFieldsMapStringTranslator::Text(entries);
}

void TFieldsMapper::SetMapText(const QString &text)
{
    const std::vector<TFieldsMapEntry> entries = TFieldsMapStringTranslator::Entries(text);
    TFieldMapView *view = Controller->MapView();
    for (int i = 0; i < view->RowCount(); ++i) {
        TFieldMapRow row = view->Row(i);
        const TFieldsMapEntry *entry = Find(entries, row.Source);
        row.Include = entry && entry->Included;
        row.Dest = entry ? entry->Dest : QString();
        row.Format = entry ? entry->Format : QString();
        view->SetRow(i, row);
    }
}
