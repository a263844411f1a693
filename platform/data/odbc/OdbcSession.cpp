#include "platform/data/odbc/OdbcSession.h"

#include "platform/Error.h"
#include "platform/TextUtil.h"
#include "platform/data/Connection.h"
#include "platform/data/MemoryCursor.h"
#include "platform/data/odbc/OdbcApi.h"
#include "platform/data/odbc/OdbcStatement.h"

#include <QRegularExpression>
#include <sqlext.h>

namespace {

QStringList DataSourceNames(SQLHENV env)
{
    QStringList names;
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR description[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (OdbcOk(SQLDataSourcesW(env, direction, name, SQL_MAX_DSN_LENGTH + 1, &nameLength, description, 512,
                                  &descriptionLength))) {
        names << FromOdbcText(name);
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

QStringList DriverNames(SQLHENV env)
{
    QStringList names;
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (OdbcOk(SQLDriversW(env, direction, name, 512, &nameLength, attributes, 2048, &attributesLength))) {
        names << FromOdbcText(name);
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

//! A connection string value, in braces when it holds ";", "=", braces or outer blanks, so that
//! it cannot start another attribute. Plain values stay bare: not every driver takes braces.
QString Braced(const QString &value)
{
    static const QRegularExpression special(QStringLiteral(R"([;={}]|^\s|\s$)"));
    if (!special.match(value).hasMatch())
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

//! The Oracle driver's DBQ for host:port:name, host:port:sn=service and host:port:sid=sid.
QString DirectDbq(const QString &server)
{
    const QStringList parts = server.split(QLatin1Char(':'));
    const QString host = parts.value(0).trimmed();
    const QString port = parts.value(1).trimmed().isEmpty() ? QStringLiteral("1521") : parts.value(1).trimmed();
    const QString name = parts.mid(2).join(QLatin1Char(':')).trimmed();
    if (name.startsWith(QLatin1String("sid="), Qt::CaseInsensitive))
        return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
            .arg(host, port, name.mid(4));
    if (name.startsWith(QLatin1String("sn="), Qt::CaseInsensitive))
        return host + QLatin1Char(':') + port + QLatin1Char('/') + name.mid(3);
    return host + QLatin1Char(':') + port + QLatin1Char('/') + name;
}

} // namespace

TOdbcSession::TOdbcSession() = default;

QStringList TOdbcSession::DataSources()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!OdbcOk(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return {};
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    const QStringList sources = DataSourceNames(env);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return sources;
}

TOdbcSession::~TOdbcSession()
{
    Disconnect();
}

QString TOdbcSession::ConnectionString(const TConnection &settings, QString *shown)
{
    // Needs an environment to look the data sources and drivers up.
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    const QStringList drivers = DriverNames(env);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    const QStringList sources = DataSources();

    const QString target = settings.Server.trimmed().isEmpty() ? settings.Database.trimmed() : settings.Server.trimmed();
    QString credentials;
    if (!settings.Username.isEmpty())
        credentials += QStringLiteral(";UID=") + Braced(settings.Username);
    const QString hiddenCredentials = credentials + (settings.Password.isEmpty() ? QString() : QStringLiteral(";PWD=***"));
    if (!settings.Password.isEmpty())
        credentials += QStringLiteral(";PWD=") + Braced(settings.Password);

    for (const QString &source : sources) {
        if (source.compare(target, Qt::CaseInsensitive) == 0) {
            *shown = QStringLiteral("DSN=") + source + hiddenCredentials;
            return QStringLiteral("DSN=") + Braced(source) + credentials;
        }
    }
    // A data source reached through an SSH tunnel: the source named by Database, its server
    // and port replaced by the tunnel's local end.
    if (settings.Port > 0 && !settings.Server.trimmed().isEmpty()) {
        for (const QString &source : sources) {
            if (source.compare(settings.Database.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            const QString endpoint = QStringLiteral(";Servername=") + Braced(settings.Server.trimmed()) + QStringLiteral(";Port=") + QString::number(settings.Port);
            *shown = QStringLiteral("DSN=") + source + endpoint + hiddenCredentials;
            return QStringLiteral("DSN=") + Braced(source) + endpoint + credentials;
        }
    }
    static const QRegularExpression attribute(QStringLiteral(R"(^\s*(DSN|DRIVER|FILEDSN)\s*=)"), QRegularExpression::CaseInsensitiveOption);
    if (attribute.match(target).hasMatch()) {
        QString text = target;
        while (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        *shown = MaskPasswords(text) + hiddenCredentials;
        return text + credentials;
    }
    QString driver = settings.SpecificOption(QStringLiteral("Driver")).trimmed();
    if (driver.isEmpty()) {
        for (const QString &name : drivers)
            if (name.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) {
                driver = name;
                break;
            }
    }
    if (driver.isEmpty())
        throw Error(QStringLiteral("Cannot connect to %1: no ODBC data source of that name is defined and no Oracle ODBC "
                                   "driver is installed (installed drivers: %2)")
                        .arg(MaskPasswords(target), drivers.isEmpty() ? QStringLiteral("none") : drivers.join(QLatin1String(", "))));
    const QString dbq = target.count(QLatin1Char(':')) >= 2 ? DirectDbq(target) : target;
    *shown = QStringLiteral("DRIVER={%1};DBQ=%2").arg(driver, dbq) + hiddenCredentials;
    return QStringLiteral("DRIVER=") + Braced(driver) + QStringLiteral(";DBQ=") + Braced(dbq) + credentials;
}

void TOdbcSession::Connect(const TConnection &settings)
{
    nullSink_ = settings.NullSink;
    inTransaction_ = false;
    QString shown;
    const QString text = ConnectionString(settings, &shown);
    const QString target = settings.Server.trimmed().isEmpty() ? settings.Database.trimmed() : settings.Server.trimmed();
    if (!OdbcOk(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
        throw Error(QStringLiteral("Cannot start ODBC"));
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    OdbcCheck(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, QStringLiteral("Cannot start ODBC"));
    SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(20), 0);
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, OdbcText(text), SQL_NTS, out, 1024, &outLength, SQL_DRIVER_NOPROMPT);
    if (!OdbcOk(rc)) {
        const QString diagnostics = OdbcDiagnostics(SQL_HANDLE_DBC, dbc_);
        Disconnect();
        throw Error(QStringLiteral("Cannot connect to %1 as %2 (%3): %4")
                        .arg(MaskPasswords(target), settings.Username.isEmpty() ? QStringLiteral("(no user)") : settings.Username, shown,
                             diagnostics));
    }
    inTransaction_ = false;
}

void TOdbcSession::Disconnect()
{
    if (dbc_ != SQL_NULL_HDBC) {
        if (inTransaction_)
            SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
    inTransaction_ = false;
}

void TOdbcSession::SetAutoCommit(bool on)
{
    if (nullSink_)
        return;
    const SQLRETURN rc = SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
    if (!OdbcOk(rc))
        Raise(QStringLiteral("Cannot change the commit mode: ") + OdbcDiagnostics(SQL_HANDLE_DBC, dbc_));
}

void TOdbcSession::EndTransaction(bool commit)
{
    if (nullSink_)
        return;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
    if (!OdbcOk(rc))
        Raise((commit ? QStringLiteral("Commit failed: ") : QStringLiteral("Rollback failed: ")) + OdbcDiagnostics(SQL_HANDLE_DBC, dbc_));
}

bool TOdbcSession::IsLost(const QString &diagnostics) const
{
    if (dbc_ == SQL_NULL_HDBC)
        return true;
    static const QRegularExpression connectionState(QStringLiteral(R"(SQLSTATE 08)"));
    if (connectionState.match(diagnostics).hasMatch())
        return true;
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (OdbcOk(SQLGetConnectAttrW(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return dead == SQL_CD_TRUE;
    return false;
}

void TOdbcSession::Raise(const QString &message) const
{
    if (IsLost(message))
        throw ConnectionLost(QStringLiteral("The connection to the database was lost: ") + message);
    throw Error(message);
}

void TOdbcSession::StartTransaction()
{
    if (inTransaction_)
        return;
    SetAutoCommit(false);
    inTransaction_ = true;
}

void TOdbcSession::Commit()
{
    if (!inTransaction_)
        return;
    try {
        EndTransaction(true);
    } catch (...) {
        // A refused commit has ended the transaction on the server; the connection leaves it
        // too, so that the next statement does not run in a transaction nobody will commit.
        inTransaction_ = false;
        try {
            EndTransaction(false);
            SetAutoCommit(true);
        } catch (const std::exception &) {
        }
        throw;
    }
    inTransaction_ = false;
    SetAutoCommit(true);
}

void TOdbcSession::Rollback()
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    EndTransaction(false);
    SetAutoCommit(true);
}

QString TOdbcSession::ServerVersion()
{
    if (dbc_ == SQL_NULL_HDBC)
        return {};
    SQLWCHAR name[256] = {};
    SQLWCHAR version[256] = {};
    SQLSMALLINT length = 0;
    SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &length);
    SQLGetInfoW(dbc_, SQL_DBMS_VER, version, sizeof version, &length);
    return (FromOdbcText(name) + QLatin1Char(' ') + FromOdbcText(version)).trimmed();
}

std::unique_ptr<TProviderStatement> TOdbcSession::CreateStatement(const QString &sql)
{
    return std::make_unique<TOdbcStatement>(*this, sql);
}

namespace {

using Column = TMemoryCursor::Column;

//! Reads every row of a catalogue function's result, each column as text (NULL kept).
std::vector<std::vector<TValue>> ReadAll(SQLHSTMT statement)
{
    std::vector<std::vector<TValue>> rows;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement, &columns);
    while (OdbcOk(SQLFetch(statement))) {
        std::vector<TValue> row(static_cast<size_t>(columns));
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            SQLWCHAR buffer[2048];
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(statement, SQLUSMALLINT(c), SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (OdbcOk(rc) && indicator != SQL_NULL_DATA)
                row[size_t(c - 1)].SetText(FromOdbcText(buffer));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// An empty restriction means "any": the catalogue functions take a null pointer for that.
SQLWCHAR *Restriction(const QMap<QString, QString> &restrictions, const QString &key, QString &holder)
{
    holder = restrictions.value(key).trimmed();
    return holder.isEmpty() ? nullptr : OdbcText(holder);
}

QString Text(const std::vector<TValue> &row, int index)
{
    return size_t(index) < row.size() ? row[size_t(index)].AsString() : QString();
}

void AddTextOrNull(TMemoryCursor &cursor, const std::vector<TValue> &row, int index)
{
    if (size_t(index) < row.size() && !row[size_t(index)].IsNull())
        cursor.Add(row[size_t(index)].AsString());
    else
        cursor.AddNull();
}

void AddNumberOrNull(TMemoryCursor &cursor, const std::vector<TValue> &row, int index)
{
    if (size_t(index) < row.size() && !row[size_t(index)].IsNull())
        cursor.Add(row[size_t(index)].AsString().toLongLong());
    else
        cursor.AddNull();
}

} // namespace

std::unique_ptr<TProviderCursor> TOdbcSession::OpenMetaData(const QString &kind, const QMap<QString, QString> &r)
{
    TOdbcStatementHandle statement(dbc_);
    SQLHSTMT h = statement.Get();
    QString schema;
    QString table;
    QString type;
    QString column;
    SQLWCHAR *schemaArg = Restriction(r, QStringLiteral("TABLE_SCHEMA"), schema);
    SQLWCHAR *tableArg = Restriction(r, QStringLiteral("TABLE_NAME"), table);
    const QString context = QStringLiteral("Cannot read the %1 of the catalogue").arg(kind);

    if (kind.compare(QLatin1String("Tables"), Qt::CaseInsensitive) == 0) {
        type = r.value(QStringLiteral("TABLE_TYPE")).trimmed();
        QString types;
        for (const QString &one : type.split(QLatin1Char(','), Qt::SkipEmptyParts))
            types += (types.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1Char('\'') + one.trimmed() + QLatin1Char('\'');
        OdbcCheck(SQLTablesW(h, nullptr, 0, schemaArg, SQL_NTS, tableArg ? tableArg : OdbcText(QStringLiteral("%")), SQL_NTS,
                             types.isEmpty() ? nullptr : OdbcText(types), SQL_NTS),
                  SQL_HANDLE_STMT, h, context);
        auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{{QStringLiteral("TABLE_CATALOG"), TFieldType::ftString},
                                                                          {QStringLiteral("TABLE_SCHEMA"), TFieldType::ftString},
                                                                          {QStringLiteral("TABLE_NAME"), TFieldType::ftString},
                                                                          {QStringLiteral("TABLE_TYPE"), TFieldType::ftString}});
        for (const auto &row : ReadAll(h)) {
            cursor->AppendRow();
            for (int i = 0; i < 4; ++i)
                AddTextOrNull(*cursor, row, i);
        }
        return cursor;
    }
    if (kind.compare(QLatin1String("Columns"), Qt::CaseInsensitive) == 0) {
        SQLWCHAR *columnArg = Restriction(r, QStringLiteral("COLUMN_NAME"), column);
        OdbcCheck(SQLColumnsW(h, nullptr, 0, schemaArg, SQL_NTS, tableArg, SQL_NTS, columnArg, SQL_NTS), SQL_HANDLE_STMT, h, context);
        auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
            {QStringLiteral("TABLE_CATALOG"), TFieldType::ftString}, {QStringLiteral("TABLE_SCHEMA"), TFieldType::ftString},
            {QStringLiteral("TABLE_NAME"), TFieldType::ftString}, {QStringLiteral("COLUMN_NAME"), TFieldType::ftString},
            {QStringLiteral("POSITION"), TFieldType::ftInteger}, {QStringLiteral("DATA_TYPE"), TFieldType::ftString},
            {QStringLiteral("DATA_LENGTH"), TFieldType::ftInteger}, {QStringLiteral("DATA_PRECISION"), TFieldType::ftInteger},
            {QStringLiteral("DATA_SCALE"), TFieldType::ftInteger}, {QStringLiteral("NULLABLE"), TFieldType::ftInteger},
            {QStringLiteral("DEFAULT_VALUE"), TFieldType::ftString}});
        // SQLColumns: 1 TABLE_CAT, 2 TABLE_SCHEM, 3 TABLE_NAME, 4 COLUMN_NAME, 5 DATA_TYPE, 6 TYPE_NAME,
        // 7 COLUMN_SIZE, 8 BUFFER_LENGTH, 9 DECIMAL_DIGITS, 10 NUM_PREC_RADIX, 11 NULLABLE, 12 REMARKS,
        // 13 COLUMN_DEF, …, 17 ORDINAL_POSITION.
        for (const auto &row : ReadAll(h)) {
            const int sqlType = Text(row, 4).toInt();
            const bool numeric = sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL;
            cursor->AppendRow();
            for (int i = 0; i < 4; ++i)
                AddTextOrNull(*cursor, row, i);
            AddNumberOrNull(*cursor, row, 16);
            cursor->Add(Text(row, 5));
            AddNumberOrNull(*cursor, row, 6);
            if (numeric)
                AddNumberOrNull(*cursor, row, 6);
            else
                cursor->AddNull();
            if (numeric)
                AddNumberOrNull(*cursor, row, 8);
            else
                cursor->AddNull();
            AddNumberOrNull(*cursor, row, 10);
            AddTextOrNull(*cursor, row, 12);
        }
        return cursor;
    }
    const bool indexColumns = kind.compare(QLatin1String("IndexColumns"), Qt::CaseInsensitive) == 0;
    if (indexColumns || kind.compare(QLatin1String("Indexes"), Qt::CaseInsensitive) == 0) {
        if (!tableArg)
            throw Error(QStringLiteral("%1 of the catalogue need a table name").arg(kind));
        OdbcCheck(SQLStatisticsW(h, nullptr, 0, schemaArg, SQL_NTS, tableArg, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK), SQL_HANDLE_STMT,
                  h, context);
        std::vector<Column> columns{{QStringLiteral("TABLE_CATALOG"), TFieldType::ftString}, {QStringLiteral("TABLE_SCHEMA"), TFieldType::ftString},
                                    {QStringLiteral("TABLE_NAME"), TFieldType::ftString},    {QStringLiteral("INDEX_CATALOG"), TFieldType::ftString},
                                    {QStringLiteral("INDEX_SCHEMA"), TFieldType::ftString},  {QStringLiteral("INDEX_NAME"), TFieldType::ftString}};
        if (indexColumns) {
            columns.push_back({QStringLiteral("COLUMN_NAME"), TFieldType::ftString});
            columns.push_back({QStringLiteral("COLUMN_POSITION"), TFieldType::ftInteger});
            columns.push_back({QStringLiteral("SORT_ORDER"), TFieldType::ftString});
        } else {
            columns.push_back({QStringLiteral("UNIQUE"), TFieldType::ftInteger});
        }
        auto cursor = std::make_unique<TMemoryCursor>(std::move(columns));
        // SQLStatistics: 1 TABLE_CAT, 2 TABLE_SCHEM, 3 TABLE_NAME, 4 NON_UNIQUE, 5 INDEX_QUALIFIER,
        // 6 INDEX_NAME, 7 TYPE, 8 ORDINAL_POSITION, 9 COLUMN_NAME, 10 ASC_OR_DESC.
        QStringList seen;
        for (const auto &row : ReadAll(h)) {
            if (Text(row, 6).toInt() == SQL_TABLE_STAT || Text(row, 5).isEmpty())
                continue;
            const QString name = Text(row, 5);
            if (!indexColumns && seen.contains(name))
                continue;
            seen << name;
            cursor->AppendRow();
            for (int i = 0; i < 3; ++i)
                AddTextOrNull(*cursor, row, i);
            AddTextOrNull(*cursor, row, 4);
            AddTextOrNull(*cursor, row, 1);
            cursor->Add(name);
            if (indexColumns) {
                cursor->Add(Text(row, 8));
                AddNumberOrNull(*cursor, row, 7);
                cursor->Add(Text(row, 9) == QLatin1String("D") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            } else {
                cursor->Add(qint64(Text(row, 3).toInt() == 0 ? 1 : 0));
            }
        }
        return cursor;
    }
    if (kind.compare(QLatin1String("SpecialColumns"), Qt::CaseInsensitive) == 0) {
        OdbcCheck(SQLSpecialColumnsW(h, SQL_BEST_ROWID, nullptr, 0, schemaArg, SQL_NTS, tableArg, SQL_NTS, SQL_SCOPE_SESSION,
                                     SQL_NULLABLE),
                  SQL_HANDLE_STMT, h, context);
        auto cursor = std::make_unique<TMemoryCursor>(std::vector<Column>{
            {QStringLiteral("TABLE_CATALOG"), TFieldType::ftString}, {QStringLiteral("TABLE_SCHEMA"), TFieldType::ftString},
            {QStringLiteral("TABLE_NAME"), TFieldType::ftString}, {QStringLiteral("COLUMN_NAME"), TFieldType::ftString},
            {QStringLiteral("COLUMN_POSITION"), TFieldType::ftInteger}});
        qint64 position = 0;
        for (const auto &row : ReadAll(h)) {
            cursor->AppendRow();
            cursor->AddNull();
            cursor->Add(schema);
            cursor->Add(table);
            cursor->Add(Text(row, 1));
            cursor->Add(++position);
        }
        return cursor;
    }
    throw Error(QStringLiteral("Unknown metadata kind: %1").arg(kind));
}
