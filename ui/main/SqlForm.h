#pragma once

#include "db/DefinedValuesParser.h"
#include "session/MruList.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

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

//! A query window bound to one database: an SQL editor, a grid for the rows of a query, an
//! information box for scripts and errors, and a one-panel status bar.
class TSqlForm : public QWidget {
    Q_OBJECT
public:
    //! What the grid's "Copy" copies: nothing chosen yet, a column, a row, a cell, everything.
    enum class TSelectMode : std::uint8_t { None, Column, Row, Cell, All };

    explicit TSqlForm(QWidget *parent = nullptr);
    ~TSqlForm() override;

    //! Binds the window to a database (not owned).
    void SetFactory(TDBObjectFactory *factory);
    TDBObjectFactory *Factory() const { return factory_; }
    //! The editor loads the file; a file that cannot be read is an error.
    void LoadSqlFile(const QString &path);
    //! Replaces the editor's text. For Access, a statement that starts "select * from [" loses
    //! its brackets when the name does not need them.
    void SetSqlText(const QString &text);
    QString SqlText() const;
    //! Runs the editor's selection, or its whole text.
    void Run();
    //! Copies from the grid by the current selection mode.
    void Copy();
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

private:
    void Execute(const QString &sql);
    void RunScript(const QString &text);
    void RunQuery(const QString &text, bool retried);
    void AddInfo(const QString &text, const QColor &color = Qt::black);
    void RenderInfo();
    void OpenFile();
    void SaveFile();
    void FillRecentMenu();
    void CellClicked(const QModelIndex &index);
    void ChooseFont();
    void NarrowColumns();

    TDBObjectFactory *factory_ = nullptr;
    std::unique_ptr<TQuery> query_;
    TQueryResultModel *model_;
    TDefinedValuesParser parser_;
    TMruList mru_;
    QPlainTextEdit *editor_;
    QStackedWidget *results_;
    QTableView *grid_;
    QTextEdit *info_;
    QStatusBar *status_;
    QMenu *recentMenu_;
    QAction *actWordWrap_;
    std::vector<std::pair<QString, QColor>> infoLines_;
    QElapsedTimer elapsed_;
    bool counting_ = false;
    bool lastReturnedRows_ = false;
    TSelectMode selectMode_ = TSelectMode::None;
};
