#pragma once

#include <QString>

//! The folder of the help pages: "help" beside the program (the build tree's copy when the
//! program runs from elsewhere, as the tests do).
QString HelpFolder();
//! Opens a help page ("logon/access_logon.html", "index.html") in the desktop's browser; a
//! missing page is reported by name.
void ShowHelpTopic(const QString &topic);
