#pragma once

#include "platform/data/Field.h"

#include <memory>

class TConnection;
class TProviderCursor;

//! The reading side shared by queries and metadata: an open result walked forward row by row.
class TDataSet {
public:
    explicit TDataSet(TConnection *connection = nullptr);
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    void SetConnection(TConnection *connection) { connection_ = connection; }
    TConnection *Connection() const { return connection_; }

    virtual void Open() = 0;
    void Close();
    bool Active() const { return cursor_ != nullptr; }
    //! True when no row is current: after the last row, or when the result is empty.
    bool Eof() const { return eof_; }
    void Next();
    //! 1-based number of the current row.
    int RecNo() const { return recNo_; }
    //! Rows of the whole result; 0 when closed; fails when the provider cannot count them.
    int RecordCount();

    TFields &Fields() { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    TField &FieldByName(const QString &name) const { return fields_.FieldByName(name); }
    TField *FindField(const QString &name) const { return fields_.FindField(name); }

protected:
    //! Takes an opened cursor, builds the fields and reads the first row.
    void Attach(std::unique_ptr<TProviderCursor> cursor);
    TConnection &RequireConnection() const;

private:
    TConnection *connection_;
    std::unique_ptr<TProviderCursor> cursor_;
    TFields fields_;
    bool eof_ = true;
    int recNo_ = 0;
};
