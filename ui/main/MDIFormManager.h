#pragma once

#include <QString>
#include <memory>

class QMdiArea;
class QWidget;
class TDBObjectFactory;
class TMDIPager;
class TSqlForm;

//! Opens child windows of the main window as tabs (owns the tab strip).
class TMDIFormManager {
public:
    explicit TMDIFormManager(QMdiArea *area);
    virtual ~TMDIFormManager();

    //! Adds a child; a failure while making it is shown titled "System Error".
    QWidget *OpenForm(QWidget *form, const QString &caption);
    //! Closes every child; false when one stays open (it refused, e.g. with edits to keep).
    bool CloseAll();
    TMDIPager &Pager() const { return *pager_; }

private:
    TMDIPager *pager_;
};

//! Adds the query windows bound to a database.
class TConvertFormManager : public TMDIFormManager {
public:
    using TMDIFormManager::TMDIFormManager;

    //! A new query window on the database with that tab caption.
    TSqlForm *OpenSqlForm(TDBObjectFactory *factory, const QString &caption);
};

//! Adds the commands of the source and target sides ("Source " / "Target " captions).
class TDBConvertFormManager : public TConvertFormManager {
public:
    using TConvertFormManager::TConvertFormManager;

    //! side: "Source" or "Target". Caption side + " " + kind + ": Query".
    TSqlForm *NewSqlQuery(TDBObjectFactory *factory, const QString &side);
    //! Caption side + " " + kind + ": " + the file name; the editor holds the file.
    TSqlForm *OpenSqlFile(TDBObjectFactory *factory, const QString &side, const QString &path);
    //! Caption side + " " + kind + ": " + the statement, which runs at once.
    TSqlForm *ViewData(TDBObjectFactory *factory, const QString &side, const QString &sql);
};
