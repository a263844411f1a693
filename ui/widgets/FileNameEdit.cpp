#include "ui/widgets/FileNameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

std::function<QString(TFileNameEdit *)> TFileNameEdit::ChooseFile;

TFileNameEdit::TFileNameEdit(QWidget *parent) : QWidget(parent), edit_(new QLineEdit(this)), browse_(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(browse_);
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(QStringLiteral("Browse"));
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &TFileNameEdit::Changed);
    connect(browse_, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::FileName() const
{
    return edit_->text();
}

void TFileNameEdit::SetFileName(const QString &name)
{
    ShowFileName(name);
    emit Changed();
}

void TFileNameEdit::ShowFileName(const QString &name)
{
    edit_->setText(name);
    // A long path shows from its start, and whole as the tip.
    edit_->setCursorPosition(0);
    edit_->setToolTip(name);
}

void TFileNameEdit::SetTypingAllowed(bool allowed)
{
    edit_->setReadOnly(!allowed);
}

void TFileNameEdit::Browse()
{
    QString chosen;
    if (ChooseFile) {
        chosen = ChooseFile(this);
    } else {
        QFileDialog dialog(window(), QString(), QFileInfo(FileName()).absolutePath(), QString(Filter).replace(QLatin1Char('|'), QLatin1String(";;")));
        dialog.setAcceptMode(SaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setDefaultSuffix(DefaultExt);
        // The filter text "Description (*.ext)|*.ext" names its pattern twice; the dialog wants one line.
        const QStringList parts = Filter.split(QLatin1Char('|'));
        if (!parts.isEmpty())
            dialog.setNameFilter(parts.first());
        if (!FileName().isEmpty())
            dialog.selectFile(FileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen.isEmpty())
        SetFileName(chosen);
}
