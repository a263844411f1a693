#pragma once

#include "platform/jet/JetTypes.h"

#include <cstdint>
#include <vector>

//! Builds the property block of a catalog row (the table's and its columns' design properties,
//! such as "Required"): a signature, a chunk of property names, then one chunk of values for the
//! object itself and one for each column that has properties.
class TJetProperties {
public:
    //! A yes/no property of the object (empty name) or of the column named object.
    void AddBoolean(const QString &object, const QString &name, bool value);
    //! A text property.
    void AddText(const QString &object, const QString &name, const QString &value);
    //! A byte property (such as a calculated column's "ResultType").
    void AddByte(const QString &object, const QString &name, uint8_t value);
    //! A design text that may be long (a default value, a validation rule or text, a
    //! description): a Memo marked as a data definition property, as Access stores them.
    void AddDesignText(const QString &object, const QString &name, const QString &value);
    //! A yes/no design property ("AllowZeroLength"), marked as a data definition property.
    void AddDesignBoolean(const QString &object, const QString &name, bool value);
    //! True when the object already has the property.
    bool Has(const QString &object, const QString &name) const;
    //! True when nothing was added.
    bool Empty() const { return values_.empty(); }
    //! The block as stored in the LvProp column.
    std::vector<uint8_t> Build() const;

private:
    struct TValue {
        QString Object;
        int NameIndex;
        TJetColumnType Type;
        std::vector<uint8_t> Data;
        bool Definition = false;
    };

    int NameIndex(const QString &name);

    std::vector<QString> names_;
    std::vector<TValue> values_;
};
