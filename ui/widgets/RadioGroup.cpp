#include "ui/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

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
