#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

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
