#include "ui/wizard/WizardDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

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
