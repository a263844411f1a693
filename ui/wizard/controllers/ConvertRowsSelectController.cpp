#include "ui/wizard/controllers/ConvertRowsSelectController.h"

#include "session/ConvertRowsSelectOptions.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

void TConvertRowsSelectUIPackage::Bind(QWidget *form)
{
    cbbConvertRows = Find<QComboBox>(form, QStringLiteral("cbbConvertRows"));
    edtConvertRows = Find<QSpinBox>(form, QStringLiteral("edtConvertRows"));
    edtSkipRows = Find<QSpinBox>(form, QStringLiteral("edtSkipRows"));
    lblSkipRows = Find<QLabel>(form, QStringLiteral("lblSkipRows"));
}

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage *package) : package_(package)
{
    package_->cbbConvertRows->setCurrentIndex(0);
    ShowPartBoxes();
    connect(package_->cbbConvertRows, &QComboBox::currentIndexChanged, this, [this] { ShowPartBoxes(); });
    RegisterEvent(package_->cbbConvertRows, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    RegisterEvent(package_->edtConvertRows, &QSpinBox::valueChanged, QStringLiteral("OnChange"));
    RegisterEvent(package_->edtSkipRows, &QSpinBox::valueChanged, QStringLiteral("OnChange"));
}

QString TConvertRowsSelectView::RowsType() const
{
    return package_->cbbConvertRows->currentText();
}

void TConvertRowsSelectView::SetRowsType(const QString &type)
{
    const int index = package_->cbbConvertRows->findText(type, Qt::MatchFixedString);
    if (index >= 0)
        package_->cbbConvertRows->setCurrentIndex(index);
    ShowPartBoxes();
}

bool TConvertRowsSelectView::IsPart() const
{
    return package_->cbbConvertRows->currentIndex() > 0;
}

int TConvertRowsSelectView::Rows() const
{
    return package_->edtConvertRows->value();
}

void TConvertRowsSelectView::SetRows(int rows)
{
    package_->edtConvertRows->setValue(rows);
}

int TConvertRowsSelectView::SkipRows() const
{
    return package_->edtSkipRows->value();
}

void TConvertRowsSelectView::SetSkipRows(int rows)
{
    package_->edtSkipRows->setValue(rows);
}

void TConvertRowsSelectView::ShowPartBoxes()
{
    const bool part = IsPart();
    package_->edtConvertRows->setVisible(part);
    package_->lblSkipRows->setVisible(part);
    package_->edtSkipRows->setVisible(part);
}

TConvertRowsSelectOptions *TConvertRowsSelectController::RowsOptions() const
{
    return static_cast<TConvertRowsSelectOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TConvertRowsSelectController::CreateView()
{
    return std::make_unique<TConvertRowsSelectView>(CastPackage<TConvertRowsSelectUIPackage>(Package));
}

void TConvertRowsSelectController::SaveToOptions()
{
    TConvertRowsSelectView *view = RowsView();
    TConvertRowsSelectOptions *options = RowsOptions();
    options->LoadRowsType = view->RowsType();
    options->LoadRows = view->IsPart() ? view->Rows() : 0;
    options->SkipRows = view->SkipRows();
}

void TConvertRowsSelectController::LoadFromOptions()
{
    TConvertRowsSelectView *view = RowsView();
    TConvertRowsSelectOptions *options = RowsOptions();
    view->SetRowsType(options->LoadRowsType);
    view->SetRows(options->LoadRows);
    view->SetSkipRows(options->SkipRows);
}
