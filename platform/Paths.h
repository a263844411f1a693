#pragma once

#include <QString>

//! The per-user application data folder for name, with a trailing separator; created when
//! missing. Fails with "Cannot create" and the quoted folder when it cannot be created.
QString AppDataFolder(const QString &name);
//! The per-user settings folder for name ($XDG_CONFIG_HOME, by default ~/.config), with a
//! trailing separator; created when missing, failing like AppDataFolder.
QString AppConfigFolder(const QString &name);
//! The per-user state folder for name, for logs and the last run's session ($XDG_STATE_HOME,
//! by default ~/.local/state), with a trailing separator; created when missing.
QString AppStateFolder(const QString &name);
//! folder + file. Versions before the settings and state folders kept every file in the data
//! folder of name: a file found only there is moved over first, so nothing is left behind.
QString MovedFromDataFolder(const QString &folder, const QString &name, const QString &file);
//! The log of every error of the program ("exception.log" in the state folder); one written
//! by an earlier version in the data folder named after the executable is moved there.
QString ExceptionLogFile();
//! The user's documents folder (the home folder when there is none), without a trailing separator.
QString DocumentsFolder();
//! A folder below the documents folder, created when missing, with a trailing separator.
QString DocumentsSubFolder(const QString &name);
//! Where the program keeps the user's files when no folder is given: saved sessions, bad-row
//! files ("Ferrymark" in the documents folder, which follows XDG_DOCUMENTS_DIR), with "/" at the end.
QString UserFilesFolder();
//! The executable's file name with the first ".exe" removed.
QString ExecutableAppName();
//! A name made fit to be one file name inside a folder: path separators, drive colons, control
//! and other characters file systems refuse become "_", and it is kept to 120 characters. A
//! table named "../../x/y" can then never place a file outside its folder.
QString SafeFileName(const QString &name);
