#include "ui/wizard/ConvertUIPackage.h"

#include "session/ConvertTypeOptions.h"
#include "session/SessionObjectFactory.h"
#include "ui/wizard/controllers/ConvertExecuteController.h"
#include "ui/wizard/controllers/ConvertMiscController.h"
#include "ui/wizard/controllers/ConvertRowsSelectController.h"
#include "ui/wizard/WizardParts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

void TItemMapUIPackage::Bind(QWidget *form)
{
    grdTables = Find<QTableWidget>(form, QStringLiteral("grdTables"));
    btnSelectAll = Find<QPushButton>(form, QStringLiteral("btnSelectAll"));
    btnSelectNone = Find<QPushButton>(form, QStringLiteral("btnSelectNone"));
    chkForeignKeys = Find<QCheckBox>(form, QStringLiteral("chkForeignKeys"));
    chkNotNulls = Find<QCheckBox>(form, QStringLiteral("chkNotNulls"));
    chkDefaults = Find<QCheckBox>(form, QStringLiteral("chkDefaults"));
    chkComments = Find<QCheckBox>(form, QStringLiteral("chkComments"));
    chkChecks = Find<QCheckBox>(form, QStringLiteral("chkChecks"));
}

TConvertUIPackage::TConvertUIPackage() = default;
TConvertUIPackage::~TConvertUIPackage() = default;

namespace {

QString SetTypeOf(const TConvertTypeOptions &type)
{
    return type.IsManyToMany() ? QStringLiteral("SetTypeNToN") : QStringLiteral("SetTypeNTo1");
}

} // namespace

void TConvertUIPackage::CreateParts(TConvertTypeOptions *type)
{
    ConvertType = type;
    TConvertSessionObjectFactory &factory = SessionFactory();
    const QString sourceItem = TDataConvertModel::BeforeSet(type->SourceType);
    const QString destItem = TDataConvertModel::BeforeSet(type->DestType);

    const QString sourceClass = factory.SourceAreaUIPackageClass(*type);
    SourceAreaPackage = PartAs<TUIPackage>(sourceClass == QLatin1String("SourceUIPackage") ? factory.NewSourceUIPackage(type->SourceType)
                                                                                            : NewWizardPart(sourceClass, sourceItem, SetTypeOf(*type)));
    const QString destClass = factory.DestAreaUIPackageClass(*type);
    DestAreaPackage = PartAs<TUIPackage>(destClass == QLatin1String("DestUIPackage") ? factory.NewDestUIPackage(type->DestType) : NewWizardPart(destClass, destItem));
    ItemMapPackage = PartAs<TUIPackage>(NewWizardPart(factory.ItemMapUIPackageClass(*type)));
    FieldMapPackage = PartAs<TUIPackage>(NewWizardPart(factory.FieldMapUIPackageClass(type->DestType)));
    PreviewPackage = PartAs<TUIPackage>(NewWizardPart(factory.PreviewUIPackageClass(type->DestType)));
    RowsSelectPackage = std::make_unique<TConvertRowsSelectUIPackage>();
    ExecutePackage = PartAs<TUIPackage>(NewWizardPart(factory.ExecuteUIPackageClass(*type)));
    MiscPackage = std::make_unique<TConvertMiscUIPackage>();
}

void TBatchConvertUIPackage::PrepareBind()
{
    auto *items = dynamic_cast<TItemMapUIPackage *>(ItemMapPackage.get());
    auto *execute = dynamic_cast<TNItemConvertExecuteUIPackage *>(ExecutePackage.get());
    if (items && execute)
        execute->grdTables = items->grdTables;
}

void TBatchConvertUIPackage::AdjustForKind()
{
    if (auto *execute = dynamic_cast<TConvertExecuteUIPackage *>(ExecutePackage.get()))
        if (execute->btnView)
            execute->btnView->setText(QStringLiteral("View Last"));
}
