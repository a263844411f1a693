#pragma once

#include <QObject>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

//! The tab strip over the main window's child windows: one tab per child, shown only while a
//! child is open. Closing a child activates the tab before it (the last one when the first
//! closed); a right click on a tab offers "Close" and "Rename".
class TMDIPager : public QObject {
    Q_OBJECT
public:
    explicit TMDIPager(QMdiArea *area);

    //! Adds the child (owned by the area from now on), maximised, with a tab of that caption.
    QMdiSubWindow *AddChild(QWidget *child, const QString &caption);
    int Count() const;
    QStringList Captions() const;
    //! The caption of the active child; empty when none.
    QString ActiveCaption() const;
    //! Closes every child; false when one refused to close.
    bool CloseAll();
    //! Renames the tab and its child; a name that is empty after trimming is ignored.
    void Rename(QMdiSubWindow *window, const QString &name);
    QMdiArea *Area() const { return area_; }
    QTabBar *TabBar() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TabMenu(const QPoint &at);
    void AskRename(QMdiSubWindow *window);

    QMdiArea *area_;
};
