#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/Value.h"

#include <QString>
#include <memory>
#include <vector>

//! One result column of an open query and its value in the current row.
class TField {
public:
    TField(QString name, TFieldType type, int size = 0, int precision = 0, int scale = 0, bool required = false);

    const QString &FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    //! Characters of a text column, bytes of a binary column, 0 when not sized.
    int Size() const { return size_; }
    int Precision() const { return precision_; }
    int Scale() const { return scale_; }
    //! The column does not accept NULL.
    bool Required() const { return required_; }

    bool IsNull() const { return value_.IsNull(); }
    //! The text form of the value (see TValue::AsString); NULL gives the empty text.
    QString AsString() const { return value_.AsString(); }
    qint64 AsLargeInt() const { return value_.AsLargeInt(); }
    int AsInteger() const { return int(value_.AsLargeInt()); }
    double AsFloat() const { return value_.AsFloat(); }
    bool AsBoolean() const { return value_.AsBoolean(); }
    QDateTime AsDateTime() const { return value_.AsTimeStamp().ToDateTime(); }
    TTimeStamp AsTimeStamp() const { return value_.AsTimeStamp(); }
    QByteArray AsBytes() const { return value_.AsBytes(); }
    const TValue &Value() const { return value_; }

    //! The value slot a provider fills for every row.
    TValue &MutableValue() { return value_; }

private:
    QString name_;
    TFieldType type_;
    int size_;
    int precision_;
    int scale_;
    bool required_;
    TValue value_;
};

//! The result columns of a query in result order.
class TFields {
public:
    int Count() const { return int(fields_.size()); }
    TField &operator[](int index) { return *fields_[size_t(index)]; }
    const TField &operator[](int index) const { return *fields_[size_t(index)]; }
    //! The field of that name (without regard to case), or nullptr.
    TField *FindField(const QString &name) const;
    //! The field of that name; fails with "Field '<name>' not found".
    TField &FieldByName(const QString &name) const;
    QStringList FieldNames() const;

    void Add(std::unique_ptr<TField> field) { fields_.push_back(std::move(field)); }
    void Clear() { fields_.clear(); }

private:
    std::vector<std::unique_ptr<TField>> fields_;
};
