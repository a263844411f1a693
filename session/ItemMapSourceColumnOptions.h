#pragma once

#include "session/DataConvertModel.h"

#include <vector>

class TSourceSetOptions;
struct TItemMapItem;

//! The source side of a Tables To Tables map.
class TItemMapSourceColumnOptions : public TDataConvertModel {
public:
    void SaveToFile(const QString &fileName, const QString &section) override;
    void LoadFromFile(const QString &fileName, const QString &section) override;
    bool IsEqual(const TDataConvertModel &other) const override;

    //! The map's entries (shared with the map, not owned).
    std::vector<TItemMapItem> *Items = nullptr;
    TSourceSetOptions *SourceSet = nullptr;
    bool IncludeAllSourceItems = false;
};

//! The source side for table sources: the entries start as the chosen tables.
class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
public:
    //! Every name of "SelectedItems" (else "SelectedTables", else "Tables") becomes a selected
    //! entry without a destination.
    void LoadFromFile(const QString &fileName, const QString &section) override;
};
