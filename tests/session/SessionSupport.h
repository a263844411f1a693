#pragma once
// What the session tests share: both databases logged on as the application does it, the
// product's session factory installed, small Access files made by our Jet writer, and runs of
// a session through the executor.

#include "../engine/EngineSupport.h"
#include "db/DBObjectFactory.h"
#include "platform/Error.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertSession.h"
#include "session/ConvertTypeOptions.h"
#include "session/DBConvertObjectFactory.h"
#include "session/DBToDBSessionObjectFactory.h"

#include <QString>
#include <QStringList>
#include <memory>

class TTableSourceOptions;
class TTableDestOptions;

//! A table of a test Access file: Id (Long, key), Name (Text 50), Price (Currency),
//! Made (Date/Time, indexed); rows with Id first .. first + rows - 1.
struct TAccessTable {
    QString Name;
    int Rows = 0;
    int FirstId = 1;
};

//! Writes an Access file with the tables.
QString MakeAccessFile(const QString &folder, const std::vector<TAccessTable> &tables);

//! The process-wide objects a session needs, as start-up and logon make them: both databases'
//! object factories with connected connections, their convert object factories and the
//! product's session factory. Released (and uninstalled) with the object.
class TSessionWorld {
public:
    //! Logs on to the Access file and to the test server.
    explicit TSessionWorld(const QString &accessFile);
    ~TSessionWorld();

    TConnection &Access() const { return Source->GetConnection(); }
    TConnection &Oracle() const { return Dest->GetConnection(); }
    //! A new session of a convert type, made by the factory.
    std::unique_ptr<TConvertSession> NewSession(const QString &convertType);

    std::unique_ptr<TDBObjectFactory> Source;
    std::unique_ptr<TDBObjectFactory> Dest;
    std::unique_ptr<TDBConvertObjectFactory> SourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> DestConvert;
    std::unique_ptr<TDBToDBSessionObjectFactory> Factory;
};

//! Registers the classes once and points the settings store at a file of the build folder.
void InitSessionProcess();

//! The result of running a session.
struct TSessionRun {
    bool Succeeded = false;
    int TotalConverted = 0;
    int FailedItems = 0;
    //! The executor's line per failed item: its name and why.
    QStringList FailedItemLines;
    QStringList Lines;
};
TSessionRun RunSession(TConvertSession &session);

//! The table source of a one-item or many-item session.
TTableSourceOptions &TableSource(TConvertSession &session);
//! The table destination of a session.
TTableDestOptions &TableDest(TConvertSession &session);
//! Maps the source columns to destination fields of the same names, dates detected from the
//! sample ("auto detect").
void MapSameNames(TConvertSession &session, const QStringList &names);

//! The test table columns' comparison forms.
std::vector<TNorm> TableNorms();
//! The rows of a test server table in Id order, columns Id, Name, Price, Made.
QList<QStringList> DestRows(TConnection &oracle, const QString &table, const QString &where = {});
//! The rows of an Access table, columns Id, Name, Price, Made.
QList<QStringList> SourceRows(TConnection &access, const QString &table);
//! The destination DDL of the test table's columns.
QString DestColumns(bool keyed = false);
//! The database's message when it refuses the statement; empty when it runs.
QString RefusalOf(TConnection &oracle, const QString &sql);
//! The bytes of a file.
QByteArray FileBytes(const QString &path);
