#include "ui/wizard/WizardDlg.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>

TWizardDlg::TWizardDlg(QWidget *parent) : QDialog(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    StepImage = new QListWidget(this);
    StepImage->setObjectName(QStringLiteral("wimg1"));
    StepImage->setFixedWidth(137);
    StepImage->setFocusPolicy(Qt::NoFocus);
    StepImage->setSelectionMode(QAbstractItemView::NoSelection);
    StepImage->setWordWrap(true);
    StepImage->setSpacing(3);
    StepImage->setStyleSheet(QStringLiteral("QListWidget { background: palette(dark); color: palette(bright-text); border: none; }"));
    outer->addWidget(StepImage);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(9, 9, 9, 0);
    outer->addLayout(right, 1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlPage"));
    page_ = new QGridLayout(panel);
    page_->setContentsMargins(0, 0, 0, 0);
    right->addWidget(panel, 1);

    auto *bar = new QWidget(this);
    bar->setMinimumHeight(45);
    buttons_ = new QHBoxLayout(bar);
    buttons_->setContentsMargins(0, 6, 0, 6);
    buttons_->addStretch(1);
    btnBack = new QPushButton(QStringLiteral("< &Back"), bar);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext = new QPushButton(QStringLiteral("&Next >"), bar);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), bar);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons_->addWidget(btnBack);
    buttons_->addWidget(btnNext);
    buttons_->addSpacing(12);
    buttons_->addWidget(btnCancel);
    right->addWidget(bar);

    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (OnNext)
            OnNext();
    });
    connect(btnBack, &QPushButton::clicked, this, [this] {
        if (OnBack)
            OnBack();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);

    resize(624, 442);
}

void TWizardDlg::SetSteps(const QList<TWizardStep> &steps, int current)
{
    StepImage->clear();
    for (int i = 0; i < steps.size(); ++i) {
        auto *item = new QListWidgetItem(steps.at(i).Title + QLatin1Char('\n') + steps.at(i).Comment, StepImage);
        QFont font = StepImage->font();
        if (i == current) {
            font.setBold(true);
            item->setBackground(palette().highlight());
            item->setForeground(palette().highlightedText());
            item->setText(QStringLiteral("\u25B6 ") + item->text());
        }
        item->setFont(font);
        item->setData(Qt::UserRole, i == current);
    }
    if (current >= 0 && current < steps.size())
        setWindowTitle(steps.at(current).Title);
}

void TWizardDlg::HideBack()
{
    btnBack->hide();
}

namespace {

//! Shows the whole text of a grid cell whose text does not fit its column (a long table or
//! column name), whether the cell holds the text or a control that shows it.
class TCellTextTips : public QObject {
public:
    explicit TCellTextTips(QTableWidget *grid) : QObject(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Controls put into cells become children of the viewport: they are watched too.
        if (watched == grid_->viewport() && event->type() == QEvent::ChildAdded) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QWidget *widget = qobject_cast<QWidget *>(watched);
        QPoint at = help->pos();
        // A control in a cell gets its own tool-tip events; its place in the grid finds the cell.
        if (widget && widget != grid_->viewport())
            at = widget->mapTo(grid_->viewport(), at);
        const QModelIndex index = grid_->indexAt(at);
        if (!index.isValid())
            return false;
        QString text = index.data(Qt::DisplayRole).toString();
        QString hint;
        if (QWidget *cell = grid_->cellWidget(index.row(), index.column())) {
            hint = cell->toolTip();
            if (auto *button = qobject_cast<QAbstractButton *>(cell))
                text = button->text();
            else if (auto *list = qobject_cast<QComboBox *>(cell))
                text = list->currentText();
            else if (auto *edit = qobject_cast<QLineEdit *>(cell))
                text = edit->text();
        }
        const int room = grid_->visualRect(index).width() - 12;
        if (text.isEmpty() || grid_->fontMetrics().horizontalAdvance(text) <= room)
            return false;
        // A control's own hint (what a click does) follows the name.
        QToolTip::showText(help->globalPos(), hint.startsWith(text) ? hint : hint.isEmpty() ? text : text + QLatin1Char('\n') + hint, grid_);
        return true;
    }

private:
    QTableWidget *grid_;
};

} // namespace

QTableWidget *TWizardDlg::NewGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setHighlightSections(false);
    // Every column starts as wide as its header and can be made wider by hand; a text that
    // still does not fit shows whole as a tool tip.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, std::max(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)));
    grid->viewport()->installEventFilter(new TCellTextTips(grid));
    return grid;
}

QLabel *TWizardDlg::NewLabel(QWidget *parent, const QString &text, QWidget *buddy, const QString &name)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

void TWizardDlg::closeEvent(QCloseEvent *event)
{
    if (OnCloseQuery && !OnCloseQuery()) {
        event->ignore();
        return;
    }
    // QDialog's own handling would reject (and so close) again; the wizard decides instead.
    event->accept();
    if (OnCloseWizard)
        OnCloseWizard();
}

void TWizardDlg::reject()
{
    close();
}
