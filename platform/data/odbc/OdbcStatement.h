#pragma once

#include "platform/data/Provider.h"
#include "platform/data/SqlText.h"
#include "platform/data/odbc/OdbcApi.h"

#include <memory>
#include <vector>

class TOdbcSession;

//! One statement on an ODBC connection. The `:name` markers become "?" markers; a name that
//! stands more than once is bound to each of its places from the same values. An array of n rows
//! is one execution with a parameter array (SQL_ATTR_PARAMSET_SIZE) and a status per row; large
//! values travel as long data (SQLPutData).
class TOdbcStatement : public TProviderStatement {
public:
    TOdbcStatement(TOdbcSession &session, QString sql);
    ~TOdbcStatement() override;

    void Prepare() override;
    std::unique_ptr<TProviderCursor> Open(const TParams &params, int fetchRows) override;
    qint64 Execute(const TParams &params, int rows, int offset) override;
    const std::vector<TRowError> &RowErrors() const override { return rowErrors_; }
    bool ReturnsRows() const override { return pendingResult_; }

    struct Binding;

private:
    //! Bytes of the longest bound value of each named parameter over rows offset .. offset +
    //! rows - 1 (0 for numbers, whose width is fixed; -1 for a parameter missing or short of values).
    std::vector<qsizetype> MeasureLongest(const TParams &params, int rows, int offset) const;
    //! Fills the buffers of every named parameter for rows offset .. offset + rows - 1, with the
    //! lengths MeasureLongest gave for the same rows.
    void Fill(const TParams &params, int rows, int offset, const std::vector<qsizetype> &longest);
    //! Fill, then hands the buffers to the driver.
    void Bind(const TParams &params, int rows, int offset, const std::vector<qsizetype> &longest);
    //! Execute through the driver.
    qint64 ExecuteOnDriver(const TParams &params, int rows, int offset);
    //! Execute on a null-sink link: checks and fills as for the driver, then drops the rows.
    qint64 ExecuteIntoNullSink(const TParams &params, int rows, int offset);
    //! True when an array's long values are too large to bind in place.
    bool NeedsRowByRow(const std::vector<qsizetype> &longest, int rows) const;
    //! Executes each row alone; the rows that failed, with their messages.
    std::vector<TRowError> RunRowsSingly(const TParams &params, int rows, int offset, qint64 *affected);
    //! SQLExecute and the long-data exchange it may ask for.
    SQLRETURN Run();
    [[noreturn]] void Fail(const QString &diagnostics, int rows, int offset, bool atomic);

    TOdbcSession &session_;
    QString sql_;
    TParamMarkers markers_;
    std::unique_ptr<TOdbcStatementHandle> handle_;
    bool prepared_ = false;
    bool pendingResult_ = false;
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::vector<SQLUSMALLINT> status_;
    SQLULEN processed_ = 0;
    std::vector<TRowError> rowErrors_;
};
