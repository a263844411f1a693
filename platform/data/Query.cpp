#include "platform/data/Query.h"

#include "platform/data/Connection.h"
#include "platform/data/Provider.h"
#include "platform/data/SqlText.h"

TQuery::TQuery(TConnection *connection) : TDataSet(connection) {}

TQuery::~TQuery()
{
    // The open result reads through the statement, so it goes first.
    Close();
}

void TQuery::SetSQL(const QString &sql)
{
    Close();
    statement_.reset();
    sql_ = sql;
    params_.Assign(ParseParamMarkers(sql).Names);
    mayChangeCatalogue_ = MayChangeCatalogue(sql);
}

void TQuery::Prepare()
{
    EnsureStatement().Prepare();
}

void TQuery::Unprepare()
{
    Close();
    statement_.reset();
}

void TQuery::Execute(int rows, int offset)
{
    Close();
    TProviderStatement &statement = EnsureStatement();
    AnnounceRun(RequireConnection());
    rowsAffected_ = statement.Execute(params_, std::max(rows, 1), offset);
    if (statement.ReturnsRows())
        Attach(statement.Open(params_, std::max(FetchRows, 1)));
}

void TQuery::Open()
{
    Close();
    TProviderStatement &statement = EnsureStatement();
    AnnounceRun(RequireConnection());
    Attach(statement.Open(params_, std::max(FetchRows, 1)));
}

void TQuery::AnnounceRun(TConnection &connection) const
{
    if (connection.StatementObserver)
        connection.StatementObserver(sql_);
    // Counted before the statement runs: one that fails halfway may have changed something.
    if (mayChangeCatalogue_)
        connection.CatalogueMayHaveChanged();
}

const std::vector<TRowError> &TQuery::RowErrors() const
{
    static const std::vector<TRowError> none;
    return statement_ ? statement_->RowErrors() : none;
}

TProviderStatement &TQuery::EnsureStatement()
{
    TConnection &connection = RequireConnection();
    if (!statement_)
        statement_ = connection.Session().CreateStatement(sql_);
    return *statement_;
}
