#pragma once

#include "platform/RttiUtil.h"

//! Writes the CREATE TABLE and CREATE INDEX text of one database kind, created by name ("U" +
//! kind + "TableCreator.T" + kind + "TableCreator"). The kinds' creators fill in the operations.
class TTableCreator : public TObject {
public:
    ~TTableCreator() override = default;
};
