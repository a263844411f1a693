#pragma once

#include <QString>

//! The first log line of this process that could not be written (the file and the reason),
//! kept by AppendLogLine, which also takes back a line the disk took only in part; empty while
//! every line was written. A logger drops such a line instead of failing the work it reports on.
QString LogWriteFailure();
void ClearLogWriteFailure();
