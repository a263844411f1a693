#pragma once

#include <QString>
#include <QStringList>

class TConvertItem;

//! A conversion session as the executor runs it: items in order, each configured into the
//! session's convert item before it runs.
class TExecutableSession {
public:
    virtual ~TExecutableSession() = default;
    virtual int ItemCount() const = 0;
    //! Positions both sides on pair index and fills the convert item.
    virtual void ConfigOne(int index) = 0;
    //! False when the destination only creates the table structure.
    virtual bool CanConvertItem() = 0;
    virtual void AfterConvertOne(int index) = 0;
    //! Runs once after the last item (not after a stop); returns a line per thing the
    //! destination refused.
    virtual QStringList AfterConvertAll() { return {}; }
    virtual QString GetCurrentSourceItemName() const = 0;
    virtual QString GetCurrentDestItemName() const = 0;
    //! The current source item's long name for the report.
    virtual QString GetCurrentSourceLongName() const = 0;
    //! "tables" for table sets; the word the summary lines count items in.
    virtual QString ItemsWord() const = 0;
    //! The session file extension without the dot ("uld").
    virtual QString GetFileExt() const = 0;
    //! Writes the session's settings to a file without a backup or a recent-files entry.
    virtual void WriteToFile(const QString &fileName) = 0;
    //! Tells the source side which items were converted.
    virtual void SetSucceededItems(const QStringList &names) = 0;
    virtual TConvertItem &GetConvertItem() = 0;
};
