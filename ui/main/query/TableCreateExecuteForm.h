#pragma once

#include <QDialog>

class QPlainTextEdit;
class TTableCreator;

//! Shows the statements that create a table, lets the user edit them and runs them.
class TTableCreateExecuteForm : public QDialog {
    Q_OBJECT
public:
    explicit TTableCreateExecuteForm(QWidget *parent = nullptr);

    //! The creator that runs the text (not owned).
    void SetCreator(TTableCreator *creator) { creator_ = creator; }
    void SetSQL(const QString &sql);
    QString SQL() const;
    //! "Execute": runs the text; on success Result is "created" and the form closes. A failing
    //! statement is reported and the form stays open for another try.
    void Execute();

    //! "created", "canceled", or empty until one of them happened.
    QString Result;

private:
    TTableCreator *creator_ = nullptr;
    QPlainTextEdit *memSQL_;
};
