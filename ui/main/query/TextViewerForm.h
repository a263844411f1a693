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

//! A text file read-only ("File"): the SQL script a run wrote. A very large file shows its
//! beginning and says how much there is.
class TFileViewerForm : public TTextViewerForm {
    Q_OBJECT
public:
    explicit TFileViewerForm(QWidget *parent = nullptr);
    //! Reads the file (its encoding from a byte-order mark, else UTF-8); fails with a message
    //! when it cannot be read.
    void LoadFile(const QString &fileName);
    QString FileName() const { return fileName_; }

    //! The most a viewer reads of one file.
    static constexpr qint64 MaxBytes = 8 * 1024 * 1024;

protected:
    //! "Close" inside the main window closes its tab, not only the text.
    void done(int result) override;

private:
    QString fileName_;
};
