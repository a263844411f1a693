#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Param.h"

#include <QString>
#include <vector>

class TProviderStatement;

//! An SQL statement with `:name` parameter markers, run on a connection. A name that stands more
//! than once is one parameter. Results are read forward only, FetchRows rows per round trip.
class TQuery : public TDataSet {
public:
    explicit TQuery(TConnection *connection = nullptr);
    ~TQuery() override;

    //! Setting the text closes the query, drops the prepared statement and rebuilds Params
    //! (keeping the values of names that stay).
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }

    TParams &Params() { return params_; }
    TParam &ParamByName(const QString &name) const { return params_.ParamByName(name); }

    void Prepare();
    void Unprepare();
    bool Prepared() const { return statement_ != nullptr; }

    //! Runs the statement. With rows > 1 it is an array execution over rows offset ..
    //! offset + rows - 1 of the parameter values; a failure names the failing rows. A statement
    //! that returns rows leaves the query open on its first row.
    void Execute(int rows = 1, int offset = 0);
    //! Runs a statement that returns rows and stands on the first one.
    void Open() override;
    //! Rows changed by the last Execute.
    qint64 RowsAffected() const { return rowsAffected_; }
    //! The rows that failed in the last array execution (0-based), with their messages.
    const std::vector<TRowError> &RowErrors() const;

    //! Rows fetched per round trip (at least 1).
    int FetchRows = 50;
    //! Kept for callers that ask for one-way reading: every result is read forward only.
    bool UniDirectional = true;

private:
    TProviderStatement &EnsureStatement();
    //! Tells the connection what is about to run: its observer, and its catalogue generation.
    void AnnounceRun(TConnection &connection) const;

    QString sql_;
    TParams params_;
    std::unique_ptr<TProviderStatement> statement_;
    qint64 rowsAffected_ = 0;
    bool mayChangeCatalogue_ = false;
};
