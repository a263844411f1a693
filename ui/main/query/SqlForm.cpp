#include "ui/main/query/SqlForm.h"

#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/ResultEditHelper.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Script.h"
#include "platform/data/access/AccessSqlCursor.h"
#include "platform/data/access/AccessSqlTranslator.h"
#include "platform/data/SqlText.h"
#include "ui/main/Messages.h"
#include "ui/main/query/QueryResultModel.h"
#include "ui/main/query/TextViewerForm.h"
#include "ui/widgets/SqlHighlighter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSqlFilter = QStringLiteral("Sql file (*.sql)");

QString Seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

} // namespace

TSqlForm::TSqlForm(QWidget *parent) : QWidget(parent), query_(std::make_unique<TQuery>()), model_(new TQueryResultModel(this))
{
    setObjectName(QStringLiteral("SqlForm"));
    setWindowTitle(QStringLiteral("Query"));
    LiveForms().append(this);
    mru_.SetSubKey(QStringLiteral("SqlFileList"));

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbSql"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto makeAction = [this, tools](const QString &name, const QString &text, const QString &hint, QStyle::StandardPixmap icon) {
        auto *action = new QAction(style()->standardIcon(icon), text, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tools->addAction(action);
        addAction(action);
        return action;
    };
    QAction *open = makeAction(QStringLiteral("actOpen"), QStringLiteral("&Open"), QStringLiteral("Open Sql File"), QStyle::SP_DialogOpenButton);
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = new QMenu(this);
    recentMenu_->setObjectName(QStringLiteral("mnuRecentSql"));
    open->setMenu(recentMenu_);
    if (auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(open)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(recentMenu_, &QMenu::aboutToShow, this, &TSqlForm::FillRecentMenu);
    QAction *save = makeAction(QStringLiteral("actSave"), QStringLiteral("&Save"), QStringLiteral("Save Sql"), QStyle::SP_DialogSaveButton);
    save->setShortcut(QKeySequence::Save);
    QAction *clear = makeAction(QStringLiteral("actClear"), QStringLiteral("Clear"), QStringLiteral("Clear Text"), QStyle::SP_DialogResetButton);
    tools->addSeparator();
    QAction *run = makeAction(QStringLiteral("actRun"), QStringLiteral("&Run"), QStringLiteral("Execute (F8, F5)"), QStyle::SP_MediaPlay);
    run->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    QAction *runCurrent = makeAction(QStringLiteral("actRunCurrent"), QStringLiteral("Run &Current"),
                                     QStringLiteral("Run Current Statement: the one under the cursor (Ctrl+Enter)"), QStyle::SP_MediaSeekForward);
    runCurrent->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(runCurrent, &QAction::triggered, this, &TSqlForm::RunCurrentStatement);
    // An Oracle statement cannot be interrupted from this thread, and rows are fetched as the grid
    // scrolls: the button is on only while an Access statement runs.
    actStop_ = makeAction(QStringLiteral("actStop"), QStringLiteral("Stop Execute"), QStringLiteral("Stop Fetch"), QStyle::SP_MediaStop);
    actStop_->setEnabled(false);
    stopButton_ = tools->widgetForAction(actStop_);
    connect(actStop_, &QAction::triggered, this, [this] {
        stopPressed_ = true;
        TAccessSqlCursor::RequestStop();
    });
    tools->addSeparator();
    actWordWrap_ = makeAction(QStringLiteral("actWordWrap"), QStringLiteral("Word Wrap"), QStringLiteral("Word Wrap"), QStyle::SP_ArrowForward);
    actWordWrap_->setCheckable(true);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("memSql"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    editor_->setFont(mono);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    new TSqlHighlighter(editor_->document());

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdData"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setMinimumWidth(30);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *font = new QAction(QStringLiteral("Font"), grid_);
    font->setObjectName(QStringLiteral("actFont"));
    auto *copy = new QAction(QStringLiteral("Copy"), grid_);
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setToolTip(QStringLiteral("Copy From Grid"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    grid_->addAction(font);
    grid_->addAction(copy);
    connect(font, &QAction::triggered, this, &TSqlForm::ChooseFont);
    connect(copy, &QAction::triggered, this, &TSqlForm::Copy);
    connect(grid_, &QTableView::clicked, this, &TSqlForm::CellClicked);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { selectMode_ = TSelectMode::Column; });
    connect(grid_->verticalHeader(), &QHeaderView::sectionClicked, this, [this] { selectMode_ = TSelectMode::Row; });
    if (auto *corner = grid_->findChild<QAbstractButton *>())
        connect(corner, &QAbstractButton::clicked, this, [this] { selectMode_ = TSelectMode::All; });

    auto *paste = new QAction(QStringLiteral("Paste"), grid_);
    paste->setObjectName(QStringLiteral("actPaste"));
    paste->setToolTip(QStringLiteral("Paste To Grid"));
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    grid_->addAction(paste);
    connect(paste, &QAction::triggered, this, &TSqlForm::Paste);

    // The navigator: moving through the rows, and storing or dropping the grid's edits.
    gridPanel_ = new QWidget(this);
    auto *navigator = new QToolBar(gridPanel_);
    navigator->setObjectName(QStringLiteral("navData"));
    navigator->setIconSize(QSize(16, 16));
    auto navAction = [this, navigator](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        QAction *action = navigator->addAction(style()->standardIcon(icon), hint);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        return action;
    };
    auto moveTo = [this](int row) {
        if (model_->rowCount() == 0)
            return;
        const int column = std::max(0, grid_->currentIndex().column());
        grid_->setCurrentIndex(model_->index(std::clamp(row, 0, model_->rowCount() - 1), column));
    };
    connect(navAction("actFirst", QStringLiteral("First"), QStyle::SP_MediaSkipBackward), &QAction::triggered, this, [moveTo] { moveTo(0); });
    connect(navAction("actPrior", QStringLiteral("Prior"), QStyle::SP_MediaSeekBackward), &QAction::triggered, this,
            [this, moveTo] { moveTo(grid_->currentIndex().row() - 1); });
    connect(navAction("actNext", QStringLiteral("Next"), QStyle::SP_MediaSeekForward), &QAction::triggered, this,
            [this, moveTo] { moveTo(grid_->currentIndex().row() + 1); });
    actLast_ = navAction("actLast", QStringLiteral("Last"), QStyle::SP_MediaSkipForward);
    connect(actLast_, &QAction::triggered, this, [this, moveTo] {
        model_->FetchAll();
        moveTo(model_->rowCount() - 1);
    });
    // The grid alone would stop Ctrl+End at the rows read so far.
    grid_->installEventFilter(this);
    navigator->addSeparator();
    actPost_ = navAction("actPost", QStringLiteral("Post Edit"), QStyle::SP_DialogApplyButton);
    actCancel_ = navAction("actCancel", QStringLiteral("Cancel Edit"), QStyle::SP_DialogCancelButton);
    connect(actPost_, &QAction::triggered, this, [this] { Post(); });
    connect(actCancel_, &QAction::triggered, this, &TSqlForm::CancelEdits);
    connect(model_, &TQueryResultModel::EditsChanged, this, &TSqlForm::UpdateEditActions);
    // An edited value (shown bold) may need more room than the column had, up to the usual 200.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (from != to || !from.isValid())
            return;
        QFont bold = grid_->font();
        bold.setBold(true);
        const int wanted = std::min(QFontMetrics(bold).horizontalAdvance(model_->data(from, Qt::DisplayRole).toString()) + 12, 200);
        if (wanted > grid_->columnWidth(from.column()))
            grid_->setColumnWidth(from.column(), wanted);
    });
    auto *panelLayout = new QVBoxLayout(gridPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(navigator);
    panelLayout->addWidget(grid_, 1);
    UpdateEditActions();

    info_ = new QTextEdit(this);
    info_->setObjectName(QStringLiteral("memInfo"));
    info_->setReadOnly(true);

    results_ = new QStackedWidget(this);
    results_->addWidget(gridPanel_);
    results_->addWidget(info_);
    results_->setCurrentWidget(info_);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(editor_);
    split->addWidget(results_);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("stbStatus"));
    status_->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    connect(open, &QAction::triggered, this, &TSqlForm::OpenFile);
    connect(save, &QAction::triggered, this, &TSqlForm::SaveFile);
    connect(clear, &QAction::triggered, editor_, &QPlainTextEdit::clear);
    connect(run, &QAction::triggered, this, &TSqlForm::Run);
    // A mark of a failed statement goes with the next change of the text.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!editor_->extraSelections().isEmpty())
            editor_->setExtraSelections({});
    });
    connect(actWordWrap_, &QAction::toggled, this,
            [this](bool on) { editor_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
}

void TSqlForm::closeEvent(QCloseEvent *event)
{
    if (!SettleEdits()) {
        event->ignore();
        return;
    }
    // The window is deleted later, after a logoff has closed the connection its statement
    // belongs to: the statement goes now.
    ReleaseStatement();
    QWidget::closeEvent(event);
}

bool TSqlForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier)) {
            actLast_->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TSqlForm::~TSqlForm()
{
    ReleaseStatement();
    LiveForms().removeOne(this);
}

QList<TSqlForm *> &TSqlForm::LiveForms()
{
    static QList<TSqlForm *> forms;
    return forms;
}

void TSqlForm::ReleaseStatement()
{
    model_->Clear();
    query_->Unprepare();
}

void TSqlForm::ReleaseStatements(TDBObjectFactory *factory)
{
    for (TSqlForm *form : LiveForms())
        if (form->factory_ == factory)
            form->ReleaseStatement();
}

void TSqlForm::SetFactory(TDBObjectFactory *factory)
{
    factory_ = factory;
    query_->Close();
    query_->SetConnection(&factory->GetConnection());
    // The grid reads rows as it scrolls: a small round trip keeps the first rows quick.
    query_->FetchRows = 200;
}

QString TSqlForm::SqlText() const
{
    return editor_->toPlainText();
}

void TSqlForm::SetSqlText(const QString &text)
{
    QString sql = text;
    if (factory_ && factory_->GetDBType().compare(QLatin1String("Access"), Qt::CaseInsensitive) == 0
        && sql.startsWith(QLatin1String("select * from ["))) {
        // The brackets go only where the name reads the same without them.
        static const QRegularExpression plain(QStringLiteral("^select \\* from \\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
        const auto m = plain.match(sql);
        if (m.hasMatch())
            sql = QStringLiteral("select * from ") + m.captured(1) + sql.mid(m.capturedEnd());
    }
    editor_->setPlainText(sql);
}

void TSqlForm::LoadSqlFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + file.errorString());
    editor_->setPlainText(QString::fromUtf8(file.readAll()));
}

void TSqlForm::SaveSqlFile(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(editor_->toPlainText().toUtf8()) < 0 || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"") + path + QStringLiteral("\". ") + file.errorString());
}

void TSqlForm::OpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Sql File"), QString(), kSqlFilter);
    if (path.isEmpty())
        return;
    try {
        LoadSqlFile(path);
        mru_.Add(path);
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
}

void TSqlForm::SaveFile()
{
    if (editor_->toPlainText().isEmpty())
        return;
    QFileDialog dialog(this, QStringLiteral("Save Sql"), QString(), kSqlFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        SaveSqlFile(path);
        mru_.Add(path);
        ShowMessage(this, QStringLiteral("Sql File \"") + path + QStringLiteral("\" Saved"));
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
}

void TSqlForm::FillRecentMenu()
{
    recentMenu_->clear();
    const QStringList files = mru_.Items();
    if (files.isEmpty())
        recentMenu_->addAction(QStringLiteral("(no recent files)"))->setEnabled(false);
    for (const QString &file : files)
        recentMenu_->addAction(QDir::toNativeSeparators(file), this, [this, file] {
            try {
                LoadSqlFile(file);
                mru_.Add(file);
            } catch (const std::exception &e) {
                ReportError(ErrorMessage(e));
            }
        });
}

void TSqlForm::AddInfo(const QString &text, const QColor &color)
{
    infoLines_.emplace_back(text, color);
    RenderInfo();
}

void TSqlForm::RenderInfo()
{
    info_->clear();
    QTextCursor cursor(info_->document());
    for (size_t i = 0; i < infoLines_.size(); ++i) {
        QTextCharFormat format;
        format.setForeground(infoLines_[i].second);
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(infoLines_[i].first, format);
    }
}

QString TSqlForm::InfoText() const
{
    return info_->toPlainText();
}

QString TSqlForm::StatusText() const
{
    return status_->currentMessage();
}

bool TSqlForm::GridShown() const
{
    return results_->currentWidget() == gridPanel_;
}

bool TSqlForm::SettleEdits()
{
    if (!model_->HasEdits())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, windowTitle(), QStringLiteral("The grid has changes that are not stored. Store them now?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return Post();
    model_->CancelEdits();
    return true;
}

void TSqlForm::Run()
{
    if (!factory_ || !SettleEdits())
        return;
    TotalAffected = 0;
    elapsed_.start();
    status_->clearMessage();
    infoLines_.clear();
    AddInfo(QStringLiteral("Executing..."));
    results_->setCurrentWidget(info_);
    const QString selected = editor_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString sql = selected.isEmpty() ? editor_->toPlainText() : selected;
    runStart_ = selected.isEmpty() ? 0 : editor_->textCursor().selectionStart();
    failedQuery_ = false;
    editor_->setExtraSelections({});
    counting_ = factory_->GetDictionary().CanUseRecordCount(sql);
    lastReturnedRows_ = false;
    rowsSql_.clear();
    Execute(sql);
    if (!infoLines_.empty())
        infoLines_.erase(infoLines_.begin());
    RenderInfo();
    const qint64 ms = elapsed_.elapsed();
    if (lastReturnedRows_) {
        model_->SetQuery(query_.get());
        PrepareEditing(rowsSql_);
        results_->setCurrentWidget(gridPanel_);
        NarrowColumns();
        QString text;
        if (counting_) {
            try {
                text = QString::number(query_->RecordCount()) + QStringLiteral(" record(s)  ");
            } catch (const std::exception &e) {
                TLog::GetLogger().Debug(QStringLiteral("Record count: ") + ErrorMessage(e));
            }
        }
        status_->showMessage(text + Seconds(ms) + QStringLiteral(" second(s)"));
    } else {
        model_->Clear();
        PrepareEditing(QString());
        results_->setCurrentWidget(info_);
        // A query that failed changes no rows: "0 Affected" would read as if it had run.
        if (!failedQuery_ || TotalAffected > 0)
            AddInfo(QString::number(TotalAffected) + QStringLiteral(" Affected"));
        AddInfo(Seconds(ms) + QStringLiteral(" seconds. "));
    }
}

void TSqlForm::RunCurrentStatement()
{
    // The statements are found where they stand in the text; the cursor's is the one it is in,
    // or the last one before it (a cursor after a ";" or on an empty line after a statement).
    const QString text = editor_->toPlainText();
    const int cursor = editor_->textCursor().position();
    int start = -1, end = -1;
    qsizetype from = 0;
    for (const QString &statement : SplitStatements(text)) {
        const qsizetype at = text.indexOf(statement, from);
        if (at < 0)
            continue;
        if (at > cursor && start >= 0)
            break;
        start = int(at);
        end = int(at + statement.size());
        from = at + statement.size();
    }
    if (start < 0)
        return;
    QTextCursor selection = editor_->textCursor();
    selection.setPosition(start);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    editor_->setTextCursor(selection);
    Run();
}

void TSqlForm::MarkError(const QString &statement)
{
    const QString text = editor_->toPlainText();
    const QString wanted = statement.trimmed();
    // The statement as the database got it may have lost DEFINE lines or got macro values: then
    // its first line is looked for.
    qsizetype at = wanted.isEmpty() ? -1 : text.indexOf(wanted, runStart_);
    qsizetype length = wanted.size();
    if (at < 0 && !wanted.isEmpty()) {
        const QString firstLine = wanted.section(QLatin1Char('\n'), 0, 0).trimmed();
        at = firstLine.isEmpty() ? -1 : text.indexOf(firstLine, runStart_);
        length = firstLine.size();
    }
    if (at < 0)
        return;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(editor_->document());
    mark.cursor.setPosition(int(at));
    mark.cursor.setPosition(int(at + length), QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(Qt::red);
    mark.format.setBackground(QColor(255, 230, 230));
    editor_->setExtraSelections({mark});
    QTextCursor place = editor_->textCursor();
    place.setPosition(int(at));
    editor_->setTextCursor(place);
    editor_->ensureCursorVisible();
}

void TSqlForm::NarrowColumns()
{
    grid_->resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (grid_->columnWidth(c) > 200)
            grid_->setColumnWidth(c, 200);
}

namespace {

//! While an Access statement runs, the window system's events are handled from inside the
//! statement's steps: only the Stop button (and Esc) may act then, every other click, key or
//! close waits until the statement is over.
class TStopOnlyFilter : public QObject {
public:
    TStopOnlyFilter(QWidget *stopButton, QAction *stop) : stopButton_(stopButton), stop_(stop) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events reach a window first and its widgets after: only the widgets' are judged.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
                stop_->trigger();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return watched != stopButton_;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *stopButton_;
    QAction *stop_;
};

} // namespace

void TSqlForm::RunStoppable(const std::function<void()> &run)
{
    if (factory_->GetDBType().compare(QLatin1String("Access"), Qt::CaseInsensitive) != 0) {
        run();
        return;
    }
    stopPressed_ = false;
    TStopOnlyFilter filter(stopButton_, actStop_);
    struct TStoppable {
        QAction *Stop;
        TStopOnlyFilter &Filter;
        TStoppable(QAction *stop, TStopOnlyFilter &filter) : Stop(stop), Filter(filter)
        {
            Stop->setEnabled(true);
            qApp->installEventFilter(&Filter);
            TAccessSqlCursor::SetBusyHook([] { QApplication::processEvents(QEventLoop::AllEvents); });
        }
        ~TStoppable()
        {
            TAccessSqlCursor::SetBusyHook({});
            qApp->removeEventFilter(&Filter);
            Stop->setEnabled(false);
        }
    } stoppable(actStop_, filter);
    run();
}

void TSqlForm::Execute(const QString &sql)
{
    QString text = parser_.Substitute(sql);
    // Every macro left (a name without a DEFINE) gets the value the user types; cancel means empty.
    if (const QStringList macros = TDefinedValuesParser::FindMacros(text); !macros.isEmpty()) {
        TNameValueList values;
        for (const QString &name : macros)
            values.SetValue(name, QInputDialog::getText(this, QStringLiteral("Set Value"), QStringLiteral("Enter value for \"") + name + QLatin1Char('"')));
        text = TDefinedValuesParser::SetMacros(text, values);
    }
    TLog::GetLogger().Debug(text);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_->Clear();
    query_->Close();
    const QString lower = text.trimmed().toLower();
    // An Access query may declare its parameters first: "PARAMETERS …; SELECT …" is one query.
    const bool declared = lower.startsWith(QLatin1String("parameters"));
    if (!lower.startsWith(QLatin1String("select")) && !lower.startsWith(QLatin1String("transform")) && !lower.startsWith(QLatin1String("pragma"))
        && !declared) {
        // The database never sees the DEFINE lines: they are this window's own.
        RunScript(TDefinedValuesParser::WithoutDefineLines(text));
    } else if (const QStringList statements = SplitStatements(text); statements.size() == 1 || (declared && statements.size() == 2)) {
        if (lower.startsWith(QLatin1String("pragma")) || lower.contains(QLatin1String(" pivot")))
            counting_ = false;
        // The statement goes without the ";" that ends it in the editor: Oracle refuses it.
        QString statement = statements.size() == 2 ? statements[0] + QStringLiteral(";\n") + statements[1] : statements.first();
        // A closing "--" comment would swallow whatever a driver puts after the statement.
        if (statement.section(QLatin1Char('\n'), -1).contains(QLatin1String("--")))
            statement += QLatin1Char('\n');
        RunQuery(statement, false);
    } else {
        RunScript(TDefinedValuesParser::WithoutDefineLines(text));
    }
    QApplication::restoreOverrideCursor();
}

void TSqlForm::RunScript(const QString &text)
{
    TScript script(&factory_->GetConnection());
    script.SQL = text;
    script.SetDataSet(query_.get());
    script.AfterStatement = [this](const QString &statement, qint64 rows) {
        lastReturnedRows_ = query_->Active() && query_->SQL() == statement;
        if (lastReturnedRows_)
            rowsSql_ = statement;
        const qint64 before = TotalAffected;
        // Statements that change no rows (DDL) report none or -1.
        if (rows > 0)
            TotalAffected += rows;
        if (TotalAffected / 1000 > before / 1000) {
            infoLines_.front().first = QStringLiteral("Executing... ") + QString::number(TotalAffected) + QStringLiteral(" Affected");
            RenderInfo();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    script.OnError = [this](const QString &statement, const QString &message, TErrorAction &action) {
        lastReturnedRows_ = false;
        const QString word = FirstSqlWord(statement);
        failedQuery_ = word == QLatin1String("select") || word == QLatin1String("with");
        MarkError(statement);
        AddInfo(message, Qt::red);
        AddInfo(QString(), Qt::red);
        action = TErrorAction::Fail;
    };
    try {
        RunStoppable([&script] { script.Execute(); });
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        // Already in the information box.
    }
}

void TSqlForm::RunQuery(const QString &text, bool retried)
{
    query_->SetSQL(text);
    try {
        RunStoppable([this] { query_->Open(); });
    } catch (const ParameterValueMissing &missing) {
        if (!AskParameters(missing)) {
            AddInfo(missing.Message().trimmed(), Qt::red);
            results_->setCurrentWidget(info_);
            return;
        }
        // The values count for this run only: Access asks again the next time.
        TConnection &connection = factory_->GetConnection();
        struct TRestore {
            TSqlForm *Form;
            TConnection &Connection;
            const QStringList Options;
            ~TRestore()
            {
                Connection.SpecificOptions = Options;
                Form->askingParameters_ = false;
            }
        } restore{this, connection, connection.SpecificOptions};
        for (qsizetype i = 0; i < missing.Keys().size(); ++i)
            connection.SpecificOptions << missing.Keys()[i] + QLatin1Char('=') + askedValues_.value(i);
        askingParameters_ = true;
        RunQuery(text, retried);
        return;
    } catch (const std::exception &e) {
        const QString message = ErrorMessage(e).trimmed();
        if (message == QLatin1String("Invalid expression") && !retried) {
            RunQuery(text, true);
            return;
        }
        if (counting_ && (message.startsWith(QLatin1String("23")) || message.startsWith(QLatin1String("Cannot access field 'count(*)' as type Integer")))) {
            counting_ = false;
            RunQuery(text, retried);
            return;
        }
        AddInfo(message, Qt::red);
        results_->setCurrentWidget(info_);
        failedQuery_ = true;
        // A statement the user stopped is no fault of its text.
        if (!stopPressed_)
            MarkError(text);
        return;
    }
    lastReturnedRows_ = query_->Active();
    rowsSql_ = text;
    if (query_->RowsAffected() > 0)
        AddInfo(QString::number(query_->RowsAffected()) + QStringLiteral(" Affected"));
}

bool TSqlForm::AskParameters(const ParameterValueMissing &missing)
{
    // As Access does: a box per parameter, and Cancel abandons the query. Values given once
    // that the query still finds missing are not asked for again.
    askedValues_.clear();
    if (askingParameters_)
        return false;
    for (const QString &name : missing.Names()) {
        bool ok = false;
        const QString value = QInputDialog::getText(this, QStringLiteral("Enter Parameter Value"), name, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return false;
        askedValues_ << value;
    }
    return true;
}

void TSqlForm::CellClicked(const QModelIndex &index)
{
    selectMode_ = TSelectMode::Cell;
    if (!index.isValid() || model_->data(index, Qt::DisplayRole).toString() == QLatin1String("(null)"))
        return;
    if (!model_->IsLongText(index.column()) && !model_->IsBinary(index.column()))
        return;
    TTextViewerForm viewer(this);
    viewer.SetText(model_->Text(index.row(), index.column()));
    viewer.exec();
}

void TSqlForm::ChooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, grid_->font(), this);
    if (ok)
        grid_->setFont(font);
}

void TSqlForm::Copy()
{
    if (selectMode_ == TSelectMode::None || model_->rowCount() == 0)
        return;
    const QModelIndex current = grid_->currentIndex();
    const int columns = model_->columnCount();
    auto label = [this](int c) { return model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); };
    auto rowText = [this, columns](int r) {
        QStringList values;
        for (int c = 0; c < columns; ++c)
            values << model_->Text(r, c);
        return values.join(QLatin1Char('\t'));
    };
    QString text;
    switch (selectMode_) {
    case TSelectMode::Column: {
        // Copying a column asks for every row, so the rest of the result is read now.
        model_->FetchAll();
        const int c = std::max(0, current.column());
        text = label(c) + QLatin1Char('\n');
        for (int r = 0; r < model_->rowCount(); ++r)
            text += model_->Text(r, c) + QLatin1Char('\n');
        break;
    }
    case TSelectMode::Row:
        text = rowText(std::max(0, current.row()));
        break;
    case TSelectMode::Cell:
        text = model_->Text(std::max(0, current.row()), std::max(0, current.column()));
        break;
    case TSelectMode::All: {
        model_->FetchAll();
        QStringList labels;
        for (int c = 0; c < columns; ++c)
            labels << label(c);
        text = labels.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (int r = 0; r < model_->rowCount(); ++r)
            text += rowText(r) + QLatin1Char('\n');
        break;
    }
    case TSelectMode::None:
        return;
    }
    QApplication::clipboard()->setText(text);
    grid_->setCurrentIndex(current);
}

QString TSqlForm::UpdateTable() const
{
    return edits_ ? edits_->UpdateTable() : QString();
}

void TSqlForm::PrepareEditing(const QString &sql)
{
    edits_.reset();
    readOnlyReason_.clear();
    if (!factory_) {
        readOnlyReason_ = QStringLiteral("There is no result to edit.");
    } else {
        std::vector<TResultColumn> columns;
        for (int c = 0; c < model_->columnCount(); ++c)
            columns.push_back({model_->FieldName(c), model_->FieldType(c)});
        edits_ = std::make_unique<TResultEditHelper>(factory_->GetDictionary(), factory_->GetConnection());
        readOnlyReason_ = edits_->Prepare(sql, columns);
    }
    const bool editable = readOnlyReason_.isEmpty();
    model_->SetEditable(editable);
    grid_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    UpdateEditActions();
}

void TSqlForm::UpdateEditActions()
{
    actPost_->setEnabled(model_->HasEdits());
    actCancel_->setEnabled(model_->HasEdits());
}

void TSqlForm::Paste()
{
    const QModelIndex current = grid_->currentIndex();
    if (!model_->Editable()) {
        status_->showMessage(readOnlyReason_.isEmpty() ? QStringLiteral("The result can not be edited.") : readOnlyReason_);
        return;
    }
    if (!current.isValid() || !model_->setData(current, QApplication::clipboard()->text()))
        status_->showMessage(QStringLiteral("Choose an editable cell to paste into."));
}

void TSqlForm::CancelEdits()
{
    model_->CancelEdits();
}

bool TSqlForm::Post()
{
    if (!model_->HasEdits() || !edits_ || !edits_->CanEdit())
        return true;
    // Every row is read before writing, so no open cursor meets the writes' transactions.
    model_->FetchAll();
    int stored = 0, failed = 0;
    for (const int row : model_->EditedRows()) {
        const QString error = PostRow(row);
        if (error.isEmpty()) {
            model_->AcceptRow(row);
            ++stored;
            continue;
        }
        ++failed;
        AddInfo(QStringLiteral("Row %1: ").arg(row + 1) + error, Qt::red);
        AddInfo(QString(), Qt::red);
    }
    status_->showMessage(failed == 0 ? QStringLiteral("%1 row(s) stored").arg(stored)
                                     : QStringLiteral("%1 row(s) stored, %2 row(s) not stored: see the messages").arg(stored).arg(failed));
    if (failed > 0)
        results_->setCurrentWidget(info_);
    return failed == 0;
}

QString TSqlForm::PostRow(int row)
{
    QVariantList read, now;
    QList<bool> edited;
    for (int c = 0; c < model_->columnCount(); ++c) {
        read << model_->Original(row, c);
        now << model_->Value(row, c);
        edited << model_->IsEdited(row, c);
    }
    return edits_->StoreRow(read, now, edited);
}
