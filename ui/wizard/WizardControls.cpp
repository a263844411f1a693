#include "ui/wizard/WizardControls.h"

#include "ui/main/SqlHighlighter.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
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

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QWidget(parent), items_(items), group_(new QButtonGroup(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(caption, this);
    outer->addWidget(box);
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        group_->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit Changed();
    });
}

int TRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *button = group_->button(index)) {
        button->setChecked(true);
        return;
    }
    group_->setExclusive(false);
    for (QAbstractButton *button : group_->buttons())
        button->setChecked(false);
    group_->setExclusive(true);
}

QString TRadioGroup::Text() const
{
    const int index = ItemIndex();
    return index >= 0 ? items_.at(index) : QString();
}

bool TRadioGroup::SetText(const QString &text)
{
    const int index = items_.indexOf(text);
    SetItemIndex(index);
    return index >= 0;
}

TSqlEditor::TSqlEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    new TSqlHighlighter(document());
}

void TSqlEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Cut"), QKeySequence::Cut, this, &QPlainTextEdit::cut)->setEnabled(!isReadOnly() && textCursor().hasSelection());
    menu.addAction(QStringLiteral("Copy"), QKeySequence::Copy, this, &QPlainTextEdit::copy)->setEnabled(textCursor().hasSelection());
    menu.addAction(QStringLiteral("Paste"), QKeySequence::Paste, this, &QPlainTextEdit::paste)->setEnabled(!isReadOnly());
    menu.addAction(QStringLiteral("Select All"), QKeySequence::SelectAll, this, &QPlainTextEdit::selectAll);
    menu.addSeparator();
    QAction *wrap = menu.addAction(QStringLiteral("Word Wrap"));
    wrap->setCheckable(true);
    wrap->setChecked(lineWrapMode() != QPlainTextEdit::NoWrap);
    connect(wrap, &QAction::toggled, this, [this](bool on) { setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
    menu.exec(event->globalPos());
}
