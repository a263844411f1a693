#pragma once

#include <QDialog>

class QPlainTextEdit;

//! Shows a long text read-only ("Text"): a memo cell, a binary cell as hexadecimal digits.
class TTextViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextViewerForm(QWidget *parent = nullptr);
    void SetText(const QString &text);
    QString Text() const;

protected:
    QPlainTextEdit *memo_;
};

//! The debug log of this run ("Log").
class TLogViewerForm : public TTextViewerForm {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget *parent = nullptr);
    //! Reads the debug log again.
    void Reload();
};
