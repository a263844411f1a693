#include "ui/wizard/controllers/ConvertExecuteController.h"

#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/RunSummary.h"
#include "platform/Error.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertSession.h"
#include "session/SessionObjectFactory.h"
#include "ui/wizard/ConvertDlg.h"
#include "ui/wizard/WizardParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

TWidgetProgressDisplay::TWidgetProgressDisplay(QProgressBar *bar, QLabel *progressText, QLabel *percent, QLabel *message)
    : bar_(bar), progressText_(progressText), percent_(percent), message_(message)
{
    if (message_)
        message_->setStyleSheet(QStringLiteral("color: blue;"));
}

void TWidgetProgressDisplay::ShowProgressView(const TProgressView &view)
{
    if (bar_) {
        bar_->setMaximum(view.BarMaximum);
        bar_->setValue(qBound(0, view.BarPosition, view.BarMaximum));
        bar_->repaint();
    }
    if (progressText_) {
        progressText_->setText(view.ProgressText);
        progressText_->setToolTip(view.ProgressText);
    }
    if (percent_)
        percent_->setText(view.PercentText);
    if (message_) {
        message_->setText(view.MessageText);
        message_->setToolTip(view.MessageText);
    }
}

void TWidgetOutputBox::Clear()
{
    if (box_)
        box_->clear();
}

void TWidgetOutputBox::AppendLine(const QString &text)
{
    if (!box_)
        return;
    box_->appendPlainText(text);
    box_->verticalScrollBar()->setValue(box_->verticalScrollBar()->maximum());
}

int TWidgetBatchGrid::RowCount() const
{
    return grid_ ? grid_->rowCount() : 0;
}

QString TWidgetBatchGrid::CellText(int column, int row) const
{
    if (!grid_)
        return {};
    QWidget *widget = grid_->cellWidget(row, column);
    if (auto *list = qobject_cast<QComboBox *>(widget))
        return list->currentText();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    QTableWidgetItem *item = grid_->item(row, column);
    return item ? item->text() : QString();
}

void TWidgetBatchGrid::SetCellText(int column, int row, const QString &text)
{
    if (!grid_)
        return;
    auto *button = qobject_cast<QAbstractButton *>(grid_->cellWidget(row, column));
    if (button)
        button->setText(text);
    QTableWidgetItem *item = grid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, column, item);
    }
    item->setText(text);
    // Under a button the cell only keeps the text for reading.
    if (button)
        item->setForeground(Qt::transparent);
    else if (colours_) {
        static const QColor colours[] = {QColor(), Qt::red, QColor(128, 0, 128), QColor(0, 128, 0), QColor(128, 128, 0)};
        const TStatusColour colour = colours_(column, row);
        if (colour != TStatusColour::Default)
            item->setForeground(colours[int(colour)]);
    }
    grid_->setColumnHidden(column, false);
}

TGridColumnKind TWidgetBatchGrid::ColumnKind(int column) const
{
    if (!grid_ || grid_->rowCount() == 0)
        return TGridColumnKind::Text;
    QWidget *widget = grid_->cellWidget(0, column);
    if (qobject_cast<QComboBox *>(widget))
        return TGridColumnKind::List;
    if (qobject_cast<QAbstractButton *>(widget))
        return TGridColumnKind::Button;
    return TGridColumnKind::Text;
}

QStringList TWidgetBatchGrid::ColumnItems(int column) const
{
    QStringList items;
    if (grid_ && grid_->rowCount() > 0)
        if (auto *list = qobject_cast<QComboBox *>(grid_->cellWidget(0, column)))
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
    return items;
}

void TWidgetBatchGrid::AddColumnItem(int column, const QString &item)
{
    for (int r = 0; grid_ && r < grid_->rowCount(); ++r)
        if (auto *list = qobject_cast<QComboBox *>(grid_->cellWidget(r, column)))
            list->addItem(item);
}

void TWidgetBatchGrid::SetCellIndex(int column, int row, int index)
{
    if (!grid_)
        return;
    if (auto *list = qobject_cast<QComboBox *>(grid_->cellWidget(row, column))) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
}

void TWidgetBatchGrid::SetColourHandler(ColourHandler handler)
{
    colours_ = std::move(handler);
}

void TBatchOutputerPair::BeginItem(const QString &name)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->BeginItem(name);
}

void TBatchOutputerPair::SetItemStatus(const QString &status)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->SetItemStatus(status);
}

void TBatchOutputerPair::SetItemRows(int rows)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->SetItemRows(rows);
}

void TBatchOutputerPair::SetDestItem(const QString &name)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->SetDestItem(name);
}

void TBatchOutputerPair::BeginBatch()
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->BeginBatch();
}

void TBatchOutputerPair::SetItemTotal(int count)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->SetItemTotal(count);
}

void TBatchOutputerPair::EndBatch(int totalRows)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->EndBatch(totalRows);
}

void TBatchOutputerPair::ShowBatchMessage(const QString &text)
{
    for (TBatchOutputer *o : {First, Second})
        if (o)
            o->ShowBatchMessage(text);
}

void TConvertExecuteUIPackage::Bind(QWidget *form)
{
    pbConvert = Find<QProgressBar>(form, QStringLiteral("pbConvert"));
    lblMessage = Find<QLabel>(form, QStringLiteral("lblMessage"));
    lblNotify = Find<QLabel>(form, QStringLiteral("lblNotify"));
    lblPercent = Find<QLabel>(form, QStringLiteral("lblPercent"));
    memOutput = Find<QPlainTextEdit>(form, QStringLiteral("memOutput"));
    btnView = Find<QPushButton>(form, QStringLiteral("btnView"));
    Results = qobject_cast<TConvertDlg *>(form);
}

void TNItemConvertExecuteUIPackage::Bind(QWidget *form)
{
    TConvertExecuteUIPackage::Bind(form);
    pbBatch = Find<QProgressBar>(form, QStringLiteral("pbBatch"), true);
    lblBatchPercent = Find<QLabel>(form, QStringLiteral("lblBatchPercent"), true);
    lblBatchMessage = Find<QLabel>(form, QStringLiteral("lblBatchMessage"), true);
    lblBatchNotify = Find<QLabel>(form, QStringLiteral("lblBatchNotify"), true);
    if (!grdTables)
        grdTables = Find<QTableWidget>(form, QStringLiteral("grdTables"), true);
}

TConvertSessionExecuteController::TConvertSessionExecuteController() : Outputer(std::make_unique<TProgressConvertOutputer>()) {}

TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::InitUIForSubControllers()
{
    auto *package = CastPackage<TConvertExecuteUIPackage>(Package);
    display_ = std::make_unique<TWidgetProgressDisplay>(package->pbConvert, package->lblMessage, package->lblPercent, package->lblNotify);
    box_ = std::make_unique<TWidgetOutputBox>(package->memOutput);
    Outputer->Bind(display_.get(), box_.get());
}

namespace {

//! Both databases answer their test statement; the reason of the first that does not.
bool ConnectionsAnswer(QString &error)
{
    for (TDBObjectFactory *factory : {TDBObjectFactory::Source(), TDBObjectFactory::Dest()}) {
        if (!factory) {
            error = QStringLiteral("Not logged on.");
            return false;
        }
        if (!factory->GetLogon().EnsureConnected(&error))
            return false;
    }
    return true;
}

} // namespace

bool TConvertSessionExecuteController::Run()
{
    auto *package = CastPackage<TConvertExecuteUIPackage>(Package);
    QString error;
    if (!ConnectionsAnswer(error)) {
        Outputer->Clear();
        Outputer->WriteLine(error);
        return false;
    }
    Outputer->FileName = Session->MiscOptions->LogFile;
    Outputer->Clear();
    package->lblNotify->setText(QStringLiteral("Converting..."));
    Executor = SessionFactory().NewSessionExecutor();
    Executor->SetSession(Session);
    Executor->SetOutputer(Outputer.get());
    Executor->SetBatchOutputer(BatchOutputer());
    if (package->Results) {
        package->Results->ClearResults();
        Executor->OnItemResult = [results = package->Results](const TItemResult &result) { results->AddResult(result); };
    }
    bool ran = false;
    const QDateTime started = QDateTime::currentDateTime();
    try {
        ran = Executor->Execute();
    } catch (...) {
        WriteSummary(false, started);
        Executor.reset();
        throw;
    }
    WriteSummary(ran, started);
    Executor.reset();
    // The monitor's own message (errors of the run) replaces the notice; otherwise it goes.
    if (package->lblNotify->text() == QLatin1String("Converting..."))
        package->lblNotify->clear();
    return true;
}

void TConvertSessionExecuteController::WriteSummary(bool ran, const QDateTime &started)
{
    const QString path = Session->MiscOptions->SummaryFile.trimmed();
    if (path.isEmpty() || !Executor)
        return;
    try {
        TRunSummary summary(QStringLiteral(FERRYMARK_VERSION));
        summary.SetStarted(started);
        summary.SetLogons(TRunSummary::LogonOf(TDBObjectFactory::Source()), TRunSummary::LogonOf(TDBObjectFactory::Dest()));
        summary.AddSession(QString(), Executor->Results);
        summary.SetExitCode(Executor->OutcomeCode(ran));
        summary.Write(path);
    } catch (const std::exception &e) {
        Outputer->WriteLine(ErrorMessage(e));
    }
}

void TConvertSessionExecuteController::Stop()
{
    if (Executor)
        Executor->Stop();
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController() = default;
TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::InitUIForSubControllers()
{
    TConvertSessionExecuteController::InitUIForSubControllers();
    auto *package = CastPackage<TNItemConvertExecuteUIPackage>(Package);
    if (package->pbBatch) {
        batchDisplay_ = std::make_unique<TWidgetProgressDisplay>(package->pbBatch, package->lblBatchMessage, package->lblBatchPercent, package->lblBatchNotify);
        progress_ = std::make_unique<TProgressBatchOutputer>();
        pair_.First = progress_.get();
    }
    if (package->grdTables) {
        grid_ = std::make_unique<TWidgetBatchGrid>(package->grdTables);
        gridOutputer_ = std::make_unique<TGridBatchOutputer>(package->SourceColumn, package->ResultColumn, package->RowsColumn, package->DestColumn);
        gridOutputer_->Bind(grid_.get());
        pair_.Second = gridOutputer_.get();
    }
}

TBatchOutputer *TNItemConvertSessionExecuteController::BatchOutputer()
{
    if (progress_)
        progress_->Bind(batchDisplay_.get(), Session ? Session->ItemsWord() : QStringLiteral("tables"));
    return &pair_;
}
