#include "ui/wizard/FieldsMapper.h"

#include "db/NameValueList.h"
#include "session/OptionText.h"
#include "ui/wizard/controllers/FieldMapController.h"
#include "ui/wizard/pages/ItemMapDlg.h"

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
    QStringList entries;
    TFieldMapView *view = Controller->MapView();
    for (int i = 0; i < view->RowCount(); ++i) {
        const TFieldMapRow row = view->Row(i);
        entries << QStringList{row.Include ? QStringLiteral("-1") : QStringLiteral("0"), EscapeMapPiece(row.Source), EscapeMapPiece(row.Dest),
                               EscapeMapPiece(row.Format), QStringLiteral("0")}
                       .join(QLatin1Char(';'));
    }
    return entries.join(QLatin1Char('|'));
}

void TFieldsMapper::SetMapText(const QString &text)
{
    TFieldMapView *view = Controller->MapView();
    const QStringList entries = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int i = 0; i < view->RowCount(); ++i) {
        TFieldMapRow row = view->Row(i);
        row.Include = false;
        row.Dest.clear();
        row.Format.clear();
        for (const QString &entry : entries) {
            const QStringList pieces = entry.split(QLatin1Char(';'));
            if (pieces.size() >= 3 && UnescapeMapPiece(pieces.at(1)).compare(row.Source, Qt::CaseInsensitive) == 0) {
                row.Include = pieces.at(0) != QLatin1String("0");
                row.Dest = UnescapeMapPiece(pieces.at(2));
                row.Format = UnescapeMapPiece(pieces.value(3));
                break;
            }
        }
        view->SetRow(i, row);
    }
}
