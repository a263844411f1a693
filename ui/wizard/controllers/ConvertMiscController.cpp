#include "ui/wizard/controllers/ConvertMiscController.h"

#include "session/ConvertMiscOptions.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/wizard/WizardMessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

void TConvertMiscUIPackage::Bind(QWidget *form)
{
    edtErrorsToAllow = Find<QSpinBox>(form, QStringLiteral("edtErrorsToAllow"));
    edtLogFile = Find<TFileNameEdit>(form, QStringLiteral("edtLogFile"));
    cbbVerify = Find<QComboBox>(form, QStringLiteral("cbbVerify"), true);
    edtSummaryFile = Find<TFileNameEdit>(form, QStringLiteral("edtSummaryFile"), true);
}

TConvertMiscView::TConvertMiscView(TConvertMiscUIPackage *package) : package_(package)
{
    package_->edtLogFile->SetTypingAllowed(false);
    package_->edtLogFile->SaveDialog = true;
    package_->edtErrorsToAllow->setValue(0);
    // A chosen name is checked before the page hears of it, so the options never hold a log
    // file that cannot be written.
    connect(package_->edtLogFile, &TFileNameEdit::Changed, this, [this] {
        if (!EventsDisabled())
            CheckLogFile();
    });
    RegisterEvent(package_->edtLogFile, &TFileNameEdit::Changed, QStringLiteral("OnChange"));
    RegisterEvent(package_->edtErrorsToAllow, &QSpinBox::valueChanged, QStringLiteral("OnChange"));
    if (package_->cbbVerify)
        RegisterEvent(package_->cbbVerify, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"));
    if (package_->edtSummaryFile)
        RegisterEvent(package_->edtSummaryFile, &TFileNameEdit::Changed, QStringLiteral("OnChange"));
    SetLogFile(TConvertMiscOptions::DefaultLogFile());
    CheckLogFile();
}

int TConvertMiscView::ErrorsToAllow() const
{
    return package_->edtErrorsToAllow->value();
}

void TConvertMiscView::SetErrorsToAllow(int count)
{
    package_->edtErrorsToAllow->setValue(count);
}

QString TConvertMiscView::LogFile() const
{
    return package_->edtLogFile->FileName();
}

void TConvertMiscView::SetLogFile(const QString &name)
{
    TEventsOff off(this);
    package_->edtLogFile->ShowFileName(name);
}

bool TConvertMiscView::CheckLogFile()
{
    const QString message = TConvertMiscOptions::CheckLogFile(LogFile());
    if (message.isEmpty())
        return true;
    SetLogFile(QString());
    TWizardMessages::PageMessage(package_->edtLogFile, message);
    return false;
}

QString TConvertMiscView::Verify() const
{
    return package_->cbbVerify ? package_->cbbVerify->currentText() : QString();
}

void TConvertMiscView::SetVerify(const QString &level)
{
    if (!package_->cbbVerify)
        return;
    TEventsOff off(this);
    package_->cbbVerify->setCurrentIndex(package_->cbbVerify->findText(level));
}

QString TConvertMiscView::SummaryFile() const
{
    return package_->edtSummaryFile ? package_->edtSummaryFile->FileName().trimmed() : QString();
}

void TConvertMiscView::SetSummaryFile(const QString &name)
{
    if (!package_->edtSummaryFile)
        return;
    TEventsOff off(this);
    package_->edtSummaryFile->ShowFileName(name);
}

TConvertMiscOptions *TConvertMiscController::MiscOptions() const
{
    return static_cast<TConvertMiscOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TConvertMiscController::CreateView()
{
    return std::make_unique<TConvertMiscView>(CastPackage<TConvertMiscUIPackage>(Package));
}

void TConvertMiscController::SaveToOptions()
{
    MiscOptions()->ErrorsToAllow = MiscView()->ErrorsToAllow();
    MiscOptions()->LogFile = MiscView()->LogFile();
    if (const QString verify = MiscView()->Verify(); !verify.isEmpty())
        MiscOptions()->Verify = VerifyLevelOf(verify);
    if (CastPackage<TConvertMiscUIPackage>(Package)->edtSummaryFile)
        MiscOptions()->SummaryFile = MiscView()->SummaryFile();
}

void TConvertMiscController::LoadFromOptions()
{
    MiscView()->SetErrorsToAllow(MiscOptions()->ErrorsToAllow);
    MiscView()->SetLogFile(MiscOptions()->LogFile);
    MiscView()->SetVerify(VerifyLevelName(MiscOptions()->Verify));
    MiscView()->SetSummaryFile(MiscOptions()->SummaryFile);
}
