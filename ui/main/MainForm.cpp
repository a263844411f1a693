#include "ui/main/MainForm.h"
#include "ui/main/dialogs/StartTaskDlg.h"
#include "platform/ProcessFlags.h"
#include "ui/main/dialogs/CreateTableDlg.h"
#include "ui/main/query/TextViewerForm.h"

#include "app/Ferrymark.h"
#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "db/SSHConnection.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "session/BatchFileCreator.h"
#include "ui/main/tree/DBFacade.h"
#include "ui/main/tree/DBObjectView.h"
#include "ui/main/DialogFactory.h"
#include "ui/main/Help.h"
#include "ui/widgets/ScreenFit.h"
#include "ui/main/dialogs/LogonBatchFileCreateDlg.h"
#include "ui/main/MDIFormManager.h"
#include "ui/main/MDIPager.h"
#include "ui/main/Messages.h"
#include "ui/main/query/SqlForm.h"
#include "ui/main/Workspace.h"
#include "ui/main/logon/DBLogonForm.h"
#include "ui/main/logon/DBToDBLogonForm.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSource = QStringLiteral("Source");
const QString kTarget = QStringLiteral("Target");

// Commands of the wizard layer: hidden until it connects them.
const QStringList &WizardCommands()
{
    static const QStringList names{QStringLiteral("actTableToTable"),        QStringLiteral("actQueryToTable"),
                                   QStringLiteral("actTablesToTables"),      QStringLiteral("actSimilarTablesToTable"),
                                   QStringLiteral("actTableToTableSession"), QStringLiteral("actQueryToTableSession"),
                                   QStringLiteral("actTablesToTablesSession"), QStringLiteral("actSimilarTablesToTableSession"),
                                   QStringLiteral("actSelectTask")};
    return names;
}

} // namespace

QIcon FerrymarkIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0x9f));
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        // A hull on a wave: the ferry that carries rows across.
        p.setBrush(Qt::white);
        QPolygonF hull{{s * 0.18, s * 0.52}, {s * 0.82, s * 0.52}, {s * 0.70, s * 0.70}, {s * 0.30, s * 0.70}};
        p.drawPolygon(hull);
        p.drawRect(QRectF(s * 0.38, s * 0.30, s * 0.26, s * 0.18));
        p.setBrush(QColor(0x8f, 0xd0, 0xff));
        p.drawRect(QRectF(s * 0.12, s * 0.76, s * 0.76, s * 0.08));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TMainForm::TMainForm(TDBObjectFactory *source, TDBObjectFactory *dest, QWidget *parent)
    : QMainWindow(parent), source_(source ? source : TDBObjectFactory::Source()), dest_(dest ? dest : TDBObjectFactory::Dest())
{
    setObjectName(QStringLiteral("MainForm"));
    if (!source_ || !dest_)
        throw Error(QStringLiteral("The database object factories are not created."));
    setWindowIcon(FerrymarkIcon());

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    dbPages_ = new QTabWidget(this);
    dbPages_->setObjectName(QStringLiteral("pgcDB"));
    auto *sourcePage = new QWidget;
    sourcePage->setObjectName(QStringLiteral("tsSourceDB"));
    auto *targetPage = new QWidget;
    targetPage->setObjectName(QStringLiteral("tsTargetDB"));
    dbPages_->addTab(sourcePage, QStringLiteral("Source DB"));
    dbPages_->addTab(targetPage, QStringLiteral("Target DB"));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(dbPages_);
    split->addWidget(mdiArea_);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 760});
    setCentralWidget(split);
    statusBar()->setObjectName(QStringLiteral("stbMain"));

    dialogFactory_ = std::make_unique<TDialogFactory>(this);
    sourceFacade_ = std::make_unique<TDBFacade>(source_);
    targetFacade_ = std::make_unique<TDBFacade>(dest_);
    workspace_ = std::make_unique<TWorkspace>(std::make_unique<TDBConvertFormManager>(mdiArea_));
    sourceView_ = new TDBObjectView(sourcePage);
    targetView_ = new TDBObjectView(targetPage);
    sourceView_->OnViewData = [this] { ViewTableData(kSource); };
    targetView_->OnViewData = [this] { ViewTableData(kTarget); };

    CreateActions();
    CreateMenus();
    setWindowTitle(QStringLiteral("Ferrymark"));
    SetLoggedOn(false);
    setWindowTitle(QStringLiteral("Ferrymark"));
    resize(1100, 720);
}

TMainForm::~TMainForm()
{
    // Child windows hold queries on the connections: they go first (closing the main window
    // already asked them to close).
    qDeleteAll(mdiArea_->subWindowList());
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A query window may keep grid edits the user does not want to lose.
    if (!workspace_->FormManager().CloseAll()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

TDBConvertFormManager &TMainForm::FormManager() const
{
    return workspace_->FormManager();
}

QAction *TMainForm::Action(const QString &name) const
{
    return findChild<QAction *>(name);
}

QAction *TMainForm::MakeAction(const QString &name, const QString &text, const QString &hint)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

void TMainForm::CreateActions()
{
    QStyle *s = style();
    auto loggedOn = [this](QAction *action) {
        loggedOnActions_ << action;
        return action;
    };
    // The wizard layer's commands.
    loggedOn(MakeAction(QStringLiteral("actTableToTable"), QStringLiteral("Table To Table")));
    loggedOn(MakeAction(QStringLiteral("actQueryToTable"), QStringLiteral("Query To Table")));
    loggedOn(MakeAction(QStringLiteral("actTablesToTables"), QStringLiteral("Tables To Tables")));
    loggedOn(MakeAction(QStringLiteral("actSimilarTablesToTable"), QStringLiteral("Similar Tables To 1 Table")));
    loggedOn(MakeAction(QStringLiteral("actTableToTableSession"), QStringLiteral("Table To Table Session")));
    loggedOn(MakeAction(QStringLiteral("actQueryToTableSession"), QStringLiteral("Query To Table Session")));
    loggedOn(MakeAction(QStringLiteral("actTablesToTablesSession"), QStringLiteral("Tables To Tables Session")));
    loggedOn(MakeAction(QStringLiteral("actSimilarTablesToTableSession"), QStringLiteral("Similar Tables To 1 Table Session")));
    loggedOn(MakeAction(QStringLiteral("actSelectTask"), QStringLiteral("Select Task"), QStringLiteral("Select Task")));
    for (const QString &name : WizardCommands())
        Action(name)->setVisible(false);

    QAction *a = loggedOn(MakeAction(QStringLiteral("actSourceSqlQuery"), QStringLiteral("Source DB Sql Query")));
    a->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(a, &QAction::triggered, this, [this] { NewSqlQuery(kSource); });
    a = loggedOn(MakeAction(QStringLiteral("actTargetSqlQuery"), QStringLiteral("Target DB Sql Query")));
    a->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(a, &QAction::triggered, this, [this] { NewSqlQuery(kTarget); });
    a = loggedOn(MakeAction(QStringLiteral("actOpenSourceSqlFile"), QStringLiteral("Open Source Sql File")));
    a->setShortcut(QKeySequence::Open);
    connect(a, &QAction::triggered, this, [this] { AskSqlFile(kSource); });
    a = loggedOn(MakeAction(QStringLiteral("actOpenTargetSqlFile"), QStringLiteral("Open Target Sql File")));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(a, &QAction::triggered, this, [this] { AskSqlFile(kTarget); });
    a = loggedOn(MakeAction(QStringLiteral("actViewSourceData"), QStringLiteral("View Table Data")));
    connect(a, &QAction::triggered, this, [this] { ViewTableData(kSource); });
    a = loggedOn(MakeAction(QStringLiteral("actViewTargetData"), QStringLiteral("View Table Data")));
    connect(a, &QAction::triggered, this, [this] { ViewTableData(kTarget); });

    a = MakeAction(QStringLiteral("actExit"), QStringLiteral("E&xit"));
    a->setShortcut(QKeySequence::Quit);
    connect(a, &QAction::triggered, this, &QWidget::close);
    a = MakeAction(QStringLiteral("actLogon"), QStringLiteral("&Logon"), QStringLiteral("Logon"));
    a->setIcon(s->standardIcon(QStyle::SP_DialogYesButton));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(a, &QAction::triggered, this, &TMainForm::Logon);
    a = loggedOn(MakeAction(QStringLiteral("actLogoff"), QStringLiteral("Log&off"), QStringLiteral("Logoff")));
    a->setIcon(s->standardIcon(QStyle::SP_DialogNoButton));
    connect(a, &QAction::triggered, this, &TMainForm::Logoff);
    a = MakeAction(QStringLiteral("actDatabaseInformation"), QStringLiteral("Database &Information"));
    connect(a, &QAction::triggered, this, [this] { dialogFactory_->ShowDatabaseInformation(source_, dest_); });
    a = loggedOn(MakeAction(QStringLiteral("actCreateBatchFile"), QStringLiteral("Create &Batch File")));
    connect(a, &QAction::triggered, this, &TMainForm::CreateBatchFile);
    a = MakeAction(QStringLiteral("actScheduledTasks"), QStringLiteral("&Scheduled Tasks"));
    connect(a, &QAction::triggered, this, [this] { dialogFactory_->ShowScheduledTasks(); });
    a = MakeAction(QStringLiteral("actHelpContent"), QStringLiteral("&Content"));
    a->setShortcut(QKeySequence::HelpContents);
    connect(a, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("index.html")); });
    a = MakeAction(QStringLiteral("actShowLog"), QStringLiteral("Show &Log"));
    connect(a, &QAction::triggered, this, [this] { dialogFactory_->ShowLog(); });
    a = MakeAction(QStringLiteral("actOpenExceptionFile"), QStringLiteral("Open &Exception File"));
    connect(a, &QAction::triggered, this, &TMainForm::OpenExceptionFile);
    a = MakeAction(QStringLiteral("actAbout"), QStringLiteral("&About Ferrymark"));
    connect(a, &QAction::triggered, this, [this] { dialogFactory_->ShowAbout(); });

    const QList<std::pair<QString, QString>> windowItems{{QStringLiteral("actArrange"), QStringLiteral("&Arrange")},
                                                         {QStringLiteral("actCascade"), QStringLiteral("&Cascade")},
                                                         {QStringLiteral("actClose"), QStringLiteral("C&lose")},
                                                         {QStringLiteral("actMinimizeAll"), QStringLiteral("&Minimize All")},
                                                         {QStringLiteral("actTileHorizontally"), QStringLiteral("Tile &Horizontally")},
                                                         {QStringLiteral("actTileVertically"), QStringLiteral("&Tile Vertically")},
                                                         {QStringLiteral("actTabs"), QStringLiteral("Ta&bs")}};
    for (const auto &[name, text] : windowItems) {
        a = MakeAction(name, text);
        connect(a, &QAction::triggered, this, [this, name = name] { WindowCommand(name); });
    }
    Action(QStringLiteral("actClose"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
}

void TMainForm::CreateMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (const char *name : {"actTableToTable", "actQueryToTable", "actTablesToTables", "actSimilarTablesToTable"})
        file->addAction(Action(QLatin1String(name)));
    file->addSeparator();
    for (const char *name : {"actSourceSqlQuery", "actTargetSqlQuery", "actOpenSourceSqlFile", "actOpenTargetSqlFile"})
        file->addAction(Action(QLatin1String(name)));
    QMenu *session = file->addMenu(QStringLiteral("Open Session"));
    session->setObjectName(QStringLiteral("mnuOpenSession"));
    for (const char *name : {"actTableToTableSession", "actQueryToTableSession", "actTablesToTablesSession", "actSimilarTablesToTableSession"})
        session->addAction(Action(QLatin1String(name)));
    session->menuAction()->setVisible(false);
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actExit")));

    QMenu *database = menuBar()->addMenu(QStringLiteral("&Database"));
    database->setObjectName(QStringLiteral("mnuDatabase"));
    for (const char *name : {"actLogon", "actLogoff", "actDatabaseInformation"})
        database->addAction(Action(QLatin1String(name)));

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addAction(Action(QStringLiteral("actCreateBatchFile")));
    tools->addAction(Action(QStringLiteral("actScheduledTasks")));

    QMenu *window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    for (const char *name : {"actArrange", "actCascade", "actClose", "actMinimizeAll", "actTileHorizontally", "actTileVertically", "actTabs"})
        window->addAction(Action(QLatin1String(name)));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    for (const char *name : {"actHelpContent", "actShowLog", "actOpenExceptionFile"})
        help->addAction(Action(QLatin1String(name)));
    help->addSeparator();
    help->addAction(Action(QStringLiteral("actAbout")));

    QToolBar *bar = addToolBar(QStringLiteral("Main"));
    bar->setObjectName(QStringLiteral("tbMain"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    bar->addAction(Action(QStringLiteral("actLogon")));
    bar->addAction(Action(QStringLiteral("actLogoff")));
    bar->addSeparator();
    auto dropDown = [this, bar](const QString &name, const QString &text, const QString &hint, QStyle::StandardPixmap icon,
                                const QStringList &items) {
        auto *menu = new QMenu(this);
        for (const QString &item : items)
            menu->addAction(Action(item));
        QAction *holder = MakeAction(name, text, hint);
        holder->setIcon(style()->standardIcon(icon));
        holder->setMenu(menu);
        bar->addAction(holder);
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(holder)))
            button->setPopupMode(QToolButton::InstantPopup);
        return holder;
    };
    QAction *import = dropDown(QStringLiteral("actImport"), QStringLiteral("Import"), QStringLiteral("Import"), QStyle::SP_ArrowRight,
                               {QStringLiteral("actTableToTable"), QStringLiteral("actQueryToTable"), QStringLiteral("actTablesToTables"),
                                QStringLiteral("actSimilarTablesToTable")});
    import->setVisible(false);
    QAction *sql = dropDown(QStringLiteral("actSqlQuery"), QStringLiteral("Sql Query"), QStringLiteral("Sql Query"), QStyle::SP_FileDialogDetailedView,
                            {QStringLiteral("actSourceSqlQuery"), QStringLiteral("actTargetSqlQuery")});
    loggedOnActions_ << sql;
    QAction *open = dropDown(QStringLiteral("actOpenSessionFile"), QStringLiteral("Open Session"), QStringLiteral("Open Session File"),
                             QStyle::SP_DialogOpenButton,
                             {QStringLiteral("actTableToTableSession"), QStringLiteral("actQueryToTableSession"),
                              QStringLiteral("actTablesToTablesSession"), QStringLiteral("actSimilarTablesToTableSession")});
    open->setVisible(false);
    bar->addAction(Action(QStringLiteral("actSelectTask")));

    // The trees' popups: their own five items, then the wizard commands.
    for (TDBObjectView *view : {sourceView_, targetView_}) {
        view->PopupMenu()->addSeparator();
        for (const char *name : {"actTableToTable", "actQueryToTable", "actTablesToTables", "actSimilarTablesToTable"})
            view->PopupMenu()->addAction(Action(QLatin1String(name)));
    }
}

void TMainForm::ConnectCommand(const QString &actionName, std::function<void()> handler)
{
    QAction *action = Action(actionName);
    if (!action)
        throw Error(QStringLiteral("No command ") + actionName);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    action->setVisible(true);
    // A drop-down or submenu shows once one of its commands is there.
    for (const char *holder : {"actImport", "actOpenSessionFile"})
        if (QAction *h = Action(QLatin1String(holder)); h && h->menu() && h->menu()->actions().contains(action))
            h->setVisible(true);
    if (auto *session = findChild<QMenu *>(QStringLiteral("mnuOpenSession")); session && session->actions().contains(action))
        session->menuAction()->setVisible(true);
}

void TMainForm::SetLoggedOn(bool on)
{
    loggedOn_ = on;
    for (QAction *action : loggedOnActions_)
        action->setEnabled(on);
    Action(QStringLiteral("actLogon"))->setEnabled(!on);
    for (const char *holder : {"actImport", "actOpenSessionFile"})
        Action(QLatin1String(holder))->setEnabled(on);
}

void TMainForm::UpdateCaption()
{
    if (!loggedOn_) {
        setWindowTitle(QStringLiteral("Ferrymark -- Not Logged On"));
        return;
    }
    setWindowTitle(QStringLiteral("Ferrymark -- Source ") + sourceFacade_->Kind() + QStringLiteral(": ") + sourceFacade_->GetConnectionText()
                   + QStringLiteral("  Target ") + targetFacade_->Kind() + QStringLiteral(": ") + targetFacade_->GetConnectionText());
}

TDBToDBLogonForm &TMainForm::LogonForm()
{
    if (!logonForm_)
        logonForm_ = std::make_unique<TDBToDBLogonForm>(source_->GetLogon(), dest_->GetLogon(), this);
    return *logonForm_;
}

void TMainForm::Logon()
{
    try {
        LogonForm().Execute();
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
    EnterLoggedOn();
}

void TMainForm::EnterLoggedOn()
{
    if (!sourceFacade_->IsConnected() || !targetFacade_->IsConnected())
        return;
    try {
        sourceView_->SetFactory(source_);
        targetView_->SetFactory(dest_);
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
    dbPages_->setTabText(0, sourceFacade_->Kind() + QStringLiteral(" (Source)"));
    dbPages_->setTabText(1, targetFacade_->Kind() + QStringLiteral(" (Target)"));
    SetLoggedOn(true);
    UpdateCaption();
}

void TMainForm::Logoff()
{
    // The query windows read through the connections, so they close before the connections do;
    // one that stays open (edits kept) keeps the logon.
    if (!workspace_->FormManager().CloseAll())
        return;
    if (!sourceFacade_->Logoff())
        return;
    if (!targetFacade_->Logoff())
        return;
    SetLoggedOn(false);
    sourceView_->Clear();
    targetView_->Clear();
    dbPages_->setTabText(0, QStringLiteral("Source DB"));
    dbPages_->setTabText(1, QStringLiteral("Target DB"));
    UpdateCaption();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FitToAvailableScreen(this);
    if (!LogonOnFirstShow)
        return;
    QTimer::singleShot(0, this, [this] {
        // Connections already open (a saved logon) need no dialog.
        if (!sourceFacade_->IsConnected() || !targetFacade_->IsConnected())
            Logon();
        else
            EnterLoggedOn();
        // Then, once per process, the start dialog.
        static bool offered = false;
        QAction *start = Action(QStringLiteral("actSelectTask"));
        if (loggedOn_ && !offered && TProcessFlags::ShowLaunchDialog && start->isVisible()) {
            offered = true;
            start->trigger();
        }
    });
}

TDBFacade &TMainForm::Facade(const QString &side) const
{
    return side == kSource ? *sourceFacade_ : *targetFacade_;
}

TDBObjectView &TMainForm::View(const QString &side) const
{
    return side == kSource ? *sourceView_ : *targetView_;
}

TSqlForm *TMainForm::NewSqlQuery(const QString &side)
{
    return workspace_->FormManager().NewSqlQuery(Facade(side).Factory(), side);
}

TSqlForm *TMainForm::OpenSqlFile(const QString &side, const QString &path)
{
    try {
        return workspace_->FormManager().OpenSqlFile(Facade(side).Factory(), side, path);
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
    return nullptr;
}

void TMainForm::AskSqlFile(const QString &side)
{
    QFileDialog dialog(this, QStringLiteral("Open ") + side + QStringLiteral(" Sql File"), QString(), QStringLiteral("Sql File (*.sql)"));
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenSqlFile(side, dialog.selectedFiles().constFirst());
}

TSqlForm *TMainForm::ViewTableData(const QString &side)
{
    TDBObjectView &view = View(side);
    const QString object = view.SelectedObject();
    if (object.isEmpty()) {
        ShowMessage(this, QStringLiteral("Please select a ") + Facade(side).Kind() + QStringLiteral(" table or view."));
        return nullptr;
    }
    const QString sql = Facade(side).Factory()->GetDictionary().GetSelectAllSQL(view.Schema(), object);
    return workspace_->FormManager().ViewData(Facade(side).Factory(), side, sql);
}

void TMainForm::CreateBatchFile()
{
    TLogonBatchFileCreator(&source_->GetLogon().LogonOption(), &dest_->GetLogon().LogonOption()).ShowDialog();
}

void TMainForm::OpenExceptionFile()
{
    try {
        const QString file = ExceptionLogFile();
        if (!QFileInfo::exists(file)) {
            ShowMessage(this, QStringLiteral("No errors were recorded: ") + QDir::toNativeSeparators(file) + QStringLiteral(" does not exist."));
            return;
        }
        OpenWithDesktop(this, file);
    } catch (const std::exception &e) {
        ReportError(ErrorMessage(e));
    }
}

void TMainForm::WindowCommand(const QString &name)
{
    if (name == QLatin1String("actClose")) {
        mdiArea_->closeActiveSubWindow();
        return;
    }
    if (name == QLatin1String("actTabs")) {
        mdiArea_->setViewMode(QMdiArea::TabbedView);
        for (QMdiSubWindow *window : mdiArea_->subWindowList())
            window->showMaximized();
        return;
    }
    // Arranging needs the windows side by side: the tabs return with "Tabs".
    mdiArea_->setViewMode(QMdiArea::SubWindowView);
    const QList<QMdiSubWindow *> windows = mdiArea_->subWindowList();
    for (QMdiSubWindow *window : windows)
        if (name != QLatin1String("actMinimizeAll"))
            window->showNormal();
    if (name == QLatin1String("actCascade")) {
        mdiArea_->cascadeSubWindows();
    } else if (name == QLatin1String("actMinimizeAll")) {
        for (QMdiSubWindow *window : windows)
            window->showMinimized();
    } else if (name == QLatin1String("actArrange")) {
        mdiArea_->tileSubWindows();
    } else {
        // Horizontal tiling stacks the windows one above the other; vertical puts them side by side.
        const QRect area = mdiArea_->viewport()->rect();
        const int n = int(windows.size());
        for (int i = 0; i < n; ++i) {
            if (name == QLatin1String("actTileHorizontally"))
                windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
            else
                windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
        }
    }
}
