#pragma once

#include <QPlainTextEdit>

//! The SQL editor: monospaced, SQL words coloured, a context menu with Cut, Copy, Paste,
//! Select All and a "Word Wrap" toggle.
class TSqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSqlEditor(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
