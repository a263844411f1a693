#pragma once

#include <QString>

class TConnection;

//! user + "@" (when there is a user), server + ":" (when there is one), port + ":" (when above
//! 0) and the database, with one trailing ":" removed.
QString GetConnectionDescription(const TConnection &connection);
//! Closes and opens the connection when its provider is "DBF" (whose scripts leave files
//! changed under it); nothing for other providers.
void ReopenAfterScript(TConnection &connection);
