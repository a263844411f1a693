#pragma once

#include "engine/LoadVerifier.h"

#include <QString>

//! What one item of a run came to: the figures the run's log, its summary file and the wizard's
//! result table show.
struct TItemResult {
    //! The source and destination item names (a table's name, a query's text cut short).
    QString Source;
    QString Destination;
    //! "Success", "Partly", "Failed", "Verified" or "Mismatch".
    QString Status;
    qint64 RowsRead = 0;
    qint64 RowsWritten = 0;
    qint64 RowsRefused = 0;
    //! From the start of the item to its end, the check after it included.
    double ElapsedMs = 0;
    //! Why the item failed or finished only partly; empty for a whole item.
    QString Error;
    //! The bad-row file holding the refused rows; empty when no row was refused.
    QString BadFile;
    TVerifyResult Verify;

    //! Rows written per second; 0 when no time was measured.
    double RowsPerSecond() const { return ElapsedMs > 0 ? double(RowsWritten) * 1000.0 / ElapsedMs : 0; }
};
