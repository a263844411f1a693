#pragma once

#include "db/DefinedValuesParser.h"
#include "session/MruList.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ParameterValueMissing;
class QAction;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QTextEdit;
class TDBObjectFactory;
class TQuery;
class TQueryResultModel;
class TResultEditHelper;

//! A query window bound to one database: an SQL editor, a grid for the rows of a query, an
//! information box for scripts and errors, and a one-panel status bar.
class TSqlForm : public QWidget {
    Q_OBJECT
public:
    //! What the grid's "Copy" copies: nothing chosen yet, a column, a row, a cell, everything.
    enum class TSelectMode : std::uint8_t { None, Column, Row, Cell, All };

    explicit TSqlForm(QWidget *parent = nullptr);
    ~TSqlForm() override;

    //! Every query window on the factory's database lets its result and statement go: a
    //! statement must not outlive its connection, and a window may outlive a logoff (closed
    //! windows are deleted later, a window may be kept open).
    static void ReleaseStatements(TDBObjectFactory *factory);
    //! The result and the statement go; the editor keeps its text.
    void ReleaseStatement();

    //! Binds the window to a database (not owned).
    void SetFactory(TDBObjectFactory *factory);
    TDBObjectFactory *Factory() const { return factory_; }
    //! The editor loads the file; a file that cannot be read is an error.
    void LoadSqlFile(const QString &path);
    //! Replaces the editor's text. For Access, a statement that starts "select * from [" loses
    //! its brackets when the name does not need them.
    void SetSqlText(const QString &text);
    QString SqlText() const;
    //! Runs the editor's selection, or its whole text (after asking about grid edits not
    //! stored).
    void Run();
    //! Runs the statement under the editor's cursor (it becomes the selection).
    void RunCurrentStatement();
    //! Copies from the grid by the current selection mode.
    void Copy();
    //! The clipboard's text becomes the value of the grid's current cell (an editable result
    //! only; otherwise the status bar says why not).
    void Paste();
    //! Stores the grid's edits in the table the result was read from, each row in a
    //! transaction of its own, found by a unique key (else by every column that compares
    //! exactly) and by the edited columns' values as read, so a change made meanwhile is not
    //! overwritten. A row that cannot be stored keeps its edits and its error goes to the
    //! information box. False when a row failed.
    bool Post();
    //! Drops the grid's edits not stored.
    void CancelEdits();
    //! The table the grid's edits go to, quoted; empty when the result cannot be edited.
    QString UpdateTable() const;
    //! Why the last result cannot be edited (empty when it can).
    QString ReadOnlyReason() const { return readOnlyReason_; }
    void SaveSqlFile(const QString &path);

    QString InfoText() const;
    QString StatusText() const;
    bool GridShown() const;
    TQueryResultModel *Model() const { return model_; }
    QTableView *Grid() const { return grid_; }
    QPlainTextEdit *Editor() const { return editor_; }
    TSelectMode SelectMode() const { return selectMode_; }
    //! The recent SQL files ("SqlFileList").
    TMruList &RecentFiles() { return mru_; }

    //! Rows changed by the statements of the last run.
    qint64 TotalAffected = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QList<TSqlForm *> &LiveForms();
    void Execute(const QString &sql);
    void RunScript(const QString &text);
    void RunQuery(const QString &text, bool retried);
    //! Opens the query or runs the script; an Access statement can be stopped meanwhile (Stop,
    //! Esc), the window answering nothing else until it is over.
    void RunStoppable(const std::function<void()> &run);
    //! Asks for the value of every parameter the query names; false when the user cancels or
    //! the values just given did not satisfy it. The values are in askedValues_.
    bool AskParameters(const ParameterValueMissing &missing);
    void AddInfo(const QString &text, const QColor &color = Qt::black);
    //! Underlines the statement that failed in the editor and puts the cursor at its start.
    void MarkError(const QString &statement);
    void RenderInfo();
    void OpenFile();
    void SaveFile();
    void FillRecentMenu();
    void CellClicked(const QModelIndex &index);
    void ChooseFont();
    void NarrowColumns();
    //! Asks the edit helper whether the result of sql can be edited and lets the grid edit
    //! it or says why not.
    void PrepareEditing(const QString &sql);
    //! Stores one edited row; gives the error, empty when it was stored.
    QString PostRow(int row);
    void UpdateEditActions();
    //! Grid edits not stored, before they would be lost (a new run, closing): the user stores
    //! them, drops them or keeps them; false when they stay and the step must not happen.
    bool SettleEdits();

    TDBObjectFactory *factory_ = nullptr;
    std::unique_ptr<TQuery> query_;
    TQueryResultModel *model_;
    TDefinedValuesParser parser_;
    TMruList mru_;
    QPlainTextEdit *editor_;
    QStackedWidget *results_;
    QTableView *grid_;
    //! The grid with its navigator bar above it.
    QWidget *gridPanel_;
    QAction *actLast_;
    //! On only while an Access statement runs: it asks the query engine to give up.
    QAction *actStop_;
    QWidget *stopButton_;
    //! Stop was pressed during the statement running now.
    bool stopPressed_ = false;
    QAction *actPost_;
    QAction *actCancel_;
    //! Decides what can be edited and stores the edits (db-level, no widgets).
    std::unique_ptr<TResultEditHelper> edits_;
    QString readOnlyReason_;
    //! The statement whose rows the grid shows, as the database ran it (macros replaced).
    QString rowsSql_;
    QTextEdit *info_;
    QStatusBar *status_;
    QMenu *recentMenu_;
    QAction *actWordWrap_;
    std::vector<std::pair<QString, QColor>> infoLines_;
    QElapsedTimer elapsed_;
    bool counting_ = false;
    bool lastReturnedRows_ = false;
    //! A query (a statement that returns rows) of the last run failed.
    bool failedQuery_ = false;
    //! Where the text of the run starts in the editor (its selection, or the whole text).
    int runStart_ = 0;
    //! A run with the values of the "Enter Parameter Value" boxes is under way.
    bool askingParameters_ = false;
    QStringList askedValues_;
    TSelectMode selectMode_ = TSelectMode::None;
};
