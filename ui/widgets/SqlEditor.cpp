#include "ui/widgets/SqlEditor.h"

#include "ui/widgets/SqlHighlighter.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>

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
