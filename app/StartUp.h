#pragma once
// What both executables do around the application object: the arguments that only print
// something, and one run of the application object.

//! Prints the usage text for --help (-h) or the version for --version; true when one was
//! given, and then nothing is run.
bool PrintInfoArgument(int argc, char *argv[], const char *programName, const char *version);
//! Creates the application object, runs it in the mode its arguments ask for and answers its
//! exit code.
int RunApplication();
