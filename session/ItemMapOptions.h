#pragma once

#include "session/DataConvertModel.h"

class TDestSetOptions;
class TSourceSetOptions;

//! Pairs source items with destination items and says whether the destination is shared.
class TItemMapOptions : public TDataConvertModel {
public:
    void SetSourceSet(TSourceSetOptions *sourceSet) { SourceSet = sourceSet; }
    void SetDestSet(TDestSetOptions *destSet) { DestSet = destSet; }

    //! Number of source/destination pairs.
    virtual int GetItemCount() const = 0;
    //! Makes pair index the current item of both sides.
    virtual void SelectItem(int index) = 0;
    //! Finishes pair index after it ran.
    virtual void AfterConvertOne(int /*index*/) {}
    //! All items write to one destination (many-to-one sessions).
    virtual bool IsDestShared() const { return false; }

    TSourceSetOptions *SourceSet = nullptr;
    TDestSetOptions *DestSet = nullptr;
};
