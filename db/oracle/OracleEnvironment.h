#pragma once

#include <QString>
#include <QStringList>

//! A setting of the Oracle client installation (ORACLE_HOME, TNS_ADMIN) from the environment.
QString GetOracleHomeValue(const QString &name);
QString GetOracleHome();
//! The folder of tnsnames.ora named by TNS_ADMIN.
QString GetTnsAdmin();
//! The bulk loader program is installed with the client.
bool HasSqlLoader();
//! The aliases of tnsnames.ora (TNS_ADMIN's, else the home's network/admin or net80/admin),
//! ".WORLD" dropped; an unreadable or missing file leaves what was read so far.
void GetTnsAliases(QStringList &list);
//! The ODBC data sources, which on Linux is how Oracle is usually set up (odbc.ini): a logon
//! names one where it would name a TNS alias.
QStringList GetOdbcDataSources();
//! The aliases defined in the text of a tnsnames.ora file.
QStringList ParseTnsAliases(const QString &text);
