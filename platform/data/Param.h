#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/Value.h"

#include <QStringList>
#include <memory>
#include <vector>

//! A row of an array execution that failed, with the database's message.
struct TRowError {
    int Row = 0; //!< 0-based row of the parameter arrays
    QString Message;
};

enum class TParamDirection : std::uint8_t { Input, Output, InputOutput };

//! One named parameter of a statement. It holds one value per row of an array execution; the
//! plain setters write the first row.
class TParam {
public:
    explicit TParam(QString name) : name_(std::move(name)), values_(1) {}

    const QString &Name() const { return name_; }
    TFieldType DataType() const { return type_; }
    void SetDataType(TFieldType type) { type_ = type; }
    TParamDirection Direction() const { return direction_; }
    void SetDirection(TParamDirection direction) { direction_ = direction; }

    //! Every row becomes NULL; the data type stays.
    void Clear();
    bool IsNull() const { return values_[0].IsNull(); }
    //! NULL of the given type.
    void SetNull(TFieldType type);
    void SetAsString(const QString &text);
    void SetAsWideString(const QString &text);
    //! Long text, sent as a character large object.
    void SetAsMemo(const QString &text);
    void SetAsWideMemo(const QString &text);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);
    //! Short binary value.
    void SetAsBytes(const QByteArray &bytes);
    //! Long binary value, sent as a binary large object.
    void SetAsBlob(const QByteArray &bytes);
    const TValue &Value() const { return values_[0]; }
    QString AsString() const { return values_[0].AsString(); }

    //! Rows held for an array execution (at least 1).
    int ValueCount() const { return int(values_.size()); }
    void SetValueCount(int count);
    //! The value of one row; the provider binds it by the parameter's data type.
    TValue &Item(int row) { return values_[size_t(row)]; }
    const TValue &Item(int row) const { return values_[size_t(row)]; }

private:
    QString name_;
    TFieldType type_ = TFieldType::ftUnknown;
    TParamDirection direction_ = TParamDirection::Input;
    std::vector<TValue> values_;
};

//! The parameters of a statement in order of their first marker.
class TParams {
public:
    int Count() const { return int(params_.size()); }
    TParam &operator[](int index) { return *params_[size_t(index)]; }
    const TParam &operator[](int index) const { return *params_[size_t(index)]; }
    //! The parameter of that name (without regard to case), or nullptr.
    TParam *FindParam(const QString &name) const;
    //! The parameter of that name; fails with "Parameter '<name>' not found".
    TParam &ParamByName(const QString &name) const;
    //! Replaces the list by the names given, keeping the values of names that stay.
    void Assign(const QStringList &names);
    //! Rows of the next array execution: every parameter holds that many values.
    void SetArraySize(int rows);
    int ArraySize() const { return params_.empty() ? 1 : params_.front()->ValueCount(); }
    void Clear() { params_.clear(); }

private:
    std::vector<std::unique_ptr<TParam>> params_;
};
