#pragma once

#include <QString>

class QWidget;

//! The folder of the help pages: "help" beside the program (the build tree's copy when the
//! program runs from elsewhere, as the tests do).
QString HelpFolder();
//! Opens a help page ("logon/access_logon.html", "index.html") in the desktop's browser; a
//! missing page is reported by name.
void ShowHelpTopic(const QString &topic);
//! Hands a file to the desktop's program for it; where the desktop has none, the user is told
//! which file could not be opened (over parent's window). False when it was not opened.
bool OpenWithDesktop(QWidget *parent, const QString &path);
