#pragma once

#include <QApplication>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QTabWidget;
class TDBConvertFormManager;
class TDBFacade;
class TDBObjectFactory;
class TDBObjectView;
class TDBToDBLogonForm;
class TDialogFactory;
class TSqlForm;
class TWorkspace;

//! The main window: the trees of the source and target databases at the left, query windows as
//! tabs at the right, and the commands that log on and off, open query windows and show
//! database information. It is logged off until both databases are connected.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    //! The two factories are not owned; by default the process-wide ones.
    explicit TMainForm(TDBObjectFactory *source = nullptr, TDBObjectFactory *dest = nullptr, QWidget *parent = nullptr);
    ~TMainForm() override;

    //! Shows the logon dialog; logged on when both databases are connected afterwards.
    void Logon();
    //! Logs both databases off and closes every child window.
    void Logoff();
    bool LoggedOn() const { return loggedOn_; }
    //! "View Table Data" of a side ("Source" or "Target").
    TSqlForm *ViewTableData(const QString &side);
    //! "Source DB Sql Query" / "Target DB Sql Query".
    TSqlForm *NewSqlQuery(const QString &side);
    //! "Open Source Sql File" / "Open Target Sql File" with a chosen path.
    TSqlForm *OpenSqlFile(const QString &side, const QString &path);

    QMdiArea *MdiArea() const { return mdiArea_; }
    TDBObjectView &SourceView() const { return *sourceView_; }
    TDBObjectView &TargetView() const { return *targetView_; }
    TDBConvertFormManager &FormManager() const;
    TDBToDBLogonForm &LogonForm();
    QTabWidget *DBPages() const { return dbPages_; }
    //! A command by its object name ("actLogon").
    QAction *Action(const QString &name) const;

    //! Ask for the logon when the window is first shown (tests switch it off to drive it).
    bool LogonOnFirstShow = true;

    //! The wizard layer's commands (hidden until it connects them): "Table To Table", "Query To
    //! Table", "Tables To Tables", "Similar Tables To 1 Table", the four session commands and the
    //! start dialog. A command becomes visible once something handles it, and is enabled while
    //! logged on.
    void ConnectCommand(const QString &actionName, std::function<void()> handler);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void SetLoggedOn(bool on);
    //! When both databases are connected: the trees, the commands and the caption of that state.
    void EnterLoggedOn();
    void UpdateCaption();
    TDBFacade &Facade(const QString &side) const;
    TDBObjectView &View(const QString &side) const;
    void AskSqlFile(const QString &side);
    //! "Create Batch File" for the logons of both databases.
    void CreateBatchFile();
    void OpenExceptionFile();
    void WindowCommand(const QString &name);
    QAction *MakeAction(const QString &name, const QString &text, const QString &hint = {});

    TDBObjectFactory *source_;
    TDBObjectFactory *dest_;
    QMdiArea *mdiArea_;
    QTabWidget *dbPages_;
    std::unique_ptr<TDBFacade> sourceFacade_;
    std::unique_ptr<TDBFacade> targetFacade_;
    std::unique_ptr<TDialogFactory> dialogFactory_;
    std::unique_ptr<TWorkspace> workspace_;
    std::unique_ptr<TDBToDBLogonForm> logonForm_;
    TDBObjectView *sourceView_;
    TDBObjectView *targetView_;
    //! Commands enabled only while logged on.
    QList<QAction *> loggedOnActions_;
    bool loggedOn_ = false;
    bool shown_ = false;
};

//! The program's icon, drawn (the same picture as the desktop entry's).
QIcon FerrymarkIcon();
