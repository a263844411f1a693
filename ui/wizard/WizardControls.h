#pragma once
// The small composite controls the wizard pages are made of: a file name box with a browse
// button, a radio group that answers its chosen item's text, and the SQL editor.

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QToolButton;

//! A file name box with a browse button. The browse dialog is an open or a save dialog.
class TFileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget *parent = nullptr);

    QString FileName() const;
    //! Sets the name and reports a change, like a name chosen by the user.
    void SetFileName(const QString &name);
    //! Shows a name without reporting a change (a page filled from its options).
    void ShowFileName(const QString &name);
    //! Only the browse button can change the name.
    void SetTypingAllowed(bool allowed);

    QLineEdit *Edit() const { return edit_; }
    QToolButton *BrowseButton() const { return browse_; }

    QString Filter;
    QString DefaultExt;
    bool SaveDialog = true;
    //! Replaces the file dialog (tests, scripted use): answers the chosen name or empty.
    static std::function<QString(TFileNameEdit *)> ChooseFile;

signals:
    void Changed();

private:
    void Browse();

    QLineEdit *edit_;
    QToolButton *browse_;
};

//! A group of radio buttons, chosen by index; "the chosen item's text" is what pages store.
class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, int columns = 1, QWidget *parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Text() const;
    //! Chooses the item with that text; false (and nothing chosen) when there is none.
    bool SetText(const QString &text);
    QStringList Items() const { return items_; }

signals:
    void Changed();

private:
    QStringList items_;
    QButtonGroup *group_;
};

//! The SQL editor: monospaced, SQL words coloured, a context menu with Cut, Copy, Paste,
//! Select All and a "Word Wrap" toggle.
class TSqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSqlEditor(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
