#pragma once
// What the wizard tests share: the application logged on to an Access file and the test
// server, Access files made by our Jet writer, message capture, and values read back.

#include <QList>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

class TConnection;
class TConvertWizard;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

//! The destination columns of the orders tables.
inline const QString OrdersColumns = QStringLiteral("\"Id\" NUMBER(10), \"Customer\" VARCHAR2(40), \"Ordered\" DATE, \"Amount\" NUMBER(12,2)");

//! The application object with the wizard classes, logged on to the Access file and the test
//! server (the source is switched to another file when one is given).
void LogOn(const QString &accessFile);
//! The destination connection of the application (the test server).
TConnection &Oracle();
void RunSql(const QString &sql);
//! Drops (if there) and creates a table of the test schema.
void Recreate(const QString &table, const QString &columns);
int CountRows(const QString &table);
//! Every row of a query as texts, in order.
QList<QStringList> ReadRows(TConnection &connection, const QString &sql);
//! A new folder under the build folder.
QString FreshFolder(const QString &name);

//! An Access file with "Orders" (Id, Customer, Ordered, Amount) of `rows` rows and, when
//! `more` is set, "Returns" and "Notes" of the same layout with fewer rows.
QString MakeOrdersFile(const QString &folder, int rows, bool more = false);
//! The rows of an Access table, read through the data layer, as texts in stored order.
QList<QStringList> ReadAccess(const QString &file, const QString &sql);

//! Messages shown by the wizard while it lives; questions answered by Answer.
struct TMessageCatcher {
    TMessageCatcher();
    ~TMessageCatcher();
    QStringList Messages;
    QStringList Questions;
    bool Answer = false;
};

//! Processes pending events a few times.
void Settle();
//! A new wizard of the convert type showing its first page.
std::unique_ptr<TConvertWizard> NewWizard(const QString &convertType);
//! From now on "Save Session" goes through the real save dialog with the name typed and "OK"
//! clicked.
void SaveThroughDialog(const QString &fileName);
//! The dialog the wizard shows now; fails the test when there is none.
QWidget *Page(TConvertWizard &wizard);
//! A control of the wizard's current dialog, by name.
template <class T>
T *Find(TConvertWizard &wizard, const QString &name)
{
    return Page(wizard)->template findChild<T *>(name);
}
//! Chooses an entry of a list as a user does (the list reports the change).
void Choose(QWidget *comboBox, const QString &text);
//! Clicks a button of the current dialog by name.
void Click(TConvertWizard &wizard, const QString &name);
//! Values in a form both databases agree on: numbers without needless zeros, date-times as
//! "yyyy-MM-dd hh:mm:ss".
QString Normal(const QString &text);
QList<QStringList> Normal(const QList<QStringList> &rows);
