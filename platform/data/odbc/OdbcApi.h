#pragma once

#include <QString>
#include <sql.h>
#include <sqlext.h>

// Thin helpers over the ODBC API (unixODBC, SQLWCHAR = UTF-16).

//! The diagnostic records of a handle as one text: each record's message, its SQLSTATE and the
//! driver's native error code ("…: ORA-00942: table or view does not exist (SQLSTATE 42S02,
//! native error 942)").
QString OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
//! True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool OdbcOk(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}
//! Fails with context + ": " + the handle's diagnostics unless rc is a success.
void OdbcCheck(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString &context);

inline SQLWCHAR *OdbcText(const QString &text)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(text.utf16())));
}
inline QString FromOdbcText(const SQLWCHAR *text, qsizetype length = -1)
{
    return length < 0 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(text))
                      : QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

//! An ODBC statement handle freed with its owner.
class TOdbcStatementHandle {
public:
    explicit TOdbcStatementHandle(SQLHDBC connection);
    ~TOdbcStatementHandle();
    TOdbcStatementHandle(const TOdbcStatementHandle &) = delete;
    TOdbcStatementHandle &operator=(const TOdbcStatementHandle &) = delete;
    SQLHSTMT Get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};
