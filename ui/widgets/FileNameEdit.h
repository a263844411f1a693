#pragma once

#include <QWidget>
#include <functional>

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
