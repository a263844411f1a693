#include "platform/data/odbc/OdbcApi.h"

#include "platform/Error.h"

#include <QStringList>

QString OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList parts;
    for (SQLSMALLINT record = 1; record <= 20; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                            SQLSMALLINT(sizeof message / sizeof message[0]), &length);
        if (!OdbcOk(rc))
            break;
        const QString text = FromOdbcText(message, std::min<qsizetype>(length, qsizetype(sizeof message / sizeof message[0]) - 1)).trimmed();
        parts << QStringLiteral("%1 (SQLSTATE %2, native error %3)").arg(text, FromOdbcText(state, 5)).arg(native);
    }
    return parts.isEmpty() ? QStringLiteral("the ODBC driver gave no message") : parts.join(QLatin1String("; "));
}

void OdbcCheck(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString &context)
{
    if (!OdbcOk(rc))
        throw Error(context + QStringLiteral(": ") + OdbcDiagnostics(handleType, handle));
}

TOdbcStatementHandle::TOdbcStatementHandle(SQLHDBC connection)
{
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_);
    if (!OdbcOk(rc))
        throw Error(QStringLiteral("Cannot create an ODBC statement: ") + OdbcDiagnostics(SQL_HANDLE_DBC, connection));
}

TOdbcStatementHandle::~TOdbcStatementHandle()
{
    if (handle_ != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}
