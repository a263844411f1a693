#pragma once

#include "session/DataConvertModel.h"

class TItemDestOptions;

//! The destination side of a session: one destination, or a set of destination items.
class TDestSetOptions : public TDataConvertModel {
public:
    //! The options of the current destination item (owned by the set).
    virtual TItemDestOptions *CurrentOptions() = 0;
    //! The plain name of the current item (a table name); empty while none is named.
    virtual QString GetCurrentItemName() const = 0;
};
