#pragma once

#include "session/DataConvertModel.h"

#include <QStringList>

class TItemSourceOptions;

//! The source side of a session: one source, or a set of source items of which one is current.
class TSourceSetOptions : public TDataConvertModel {
public:
    //! The options of the current source item (owned by the set).
    virtual TItemSourceOptions *CurrentOptions() = 0;
    //! The plain name of the current item (a table name).
    virtual QString GetCurrentItemName() const = 0;
    //! The current item's long name for the report.
    virtual QString GetCurrentLongName() const = 0;
    //! Learns which items a run converted (file sources move them; databases ignore it).
    virtual void SetSucceededItems(const QStringList & /*names*/) {}
};
