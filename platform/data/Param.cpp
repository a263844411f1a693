#include "platform/data/Param.h"

#include "platform/Error.h"

void TParam::Clear()
{
    for (TValue &value : values_)
        value.SetNull();
}

void TParam::SetNull(TFieldType type)
{
    type_ = type;
    values_[0].SetNull();
}

void TParam::SetAsString(const QString &text)
{
    type_ = TFieldType::ftString;
    values_[0].SetText(text);
}

void TParam::SetAsWideString(const QString &text)
{
    type_ = TFieldType::ftWideString;
    values_[0].SetText(text);
}

void TParam::SetAsMemo(const QString &text)
{
    type_ = TFieldType::ftMemo;
    values_[0].SetText(text);
}

void TParam::SetAsWideMemo(const QString &text)
{
    type_ = TFieldType::ftWideMemo;
    values_[0].SetText(text);
}

void TParam::SetAsInteger(qint64 value)
{
    if (!IsIntegerFieldType(type_))
        type_ = (value >= INT32_MIN && value <= INT32_MAX) ? TFieldType::ftInteger : TFieldType::ftLargeint;
    values_[0].SetInteger(value);
}

void TParam::SetAsFloat(double value)
{
    if (!IsFractionFieldType(type_))
        type_ = TFieldType::ftFloat;
    values_[0].SetFloat(value);
}

void TParam::SetAsBoolean(bool value)
{
    type_ = TFieldType::ftBoolean;
    values_[0].SetBoolean(value);
}

void TParam::SetAsDateTime(const QDateTime &value)
{
    if (!IsDateTimeFieldType(type_))
        type_ = TFieldType::ftDateTime;
    values_[0].SetDateTime(TTimeStamp::FromDateTime(value));
}

void TParam::SetAsBytes(const QByteArray &bytes)
{
    type_ = TFieldType::ftVarBytes;
    values_[0].SetBytes(bytes);
}

void TParam::SetAsBlob(const QByteArray &bytes)
{
    type_ = TFieldType::ftBlob;
    values_[0].SetBytes(bytes);
}

void TParam::SetValueCount(int count)
{
    values_.resize(size_t(std::max(count, 1)));
}

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &param : params_)
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TParam &TParams::ParamByName(const QString &name) const
{
    if (TParam *param = FindParam(name))
        return *param;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

void TParams::Assign(const QStringList &names)
{
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString &name : names) {
        std::unique_ptr<TParam> kept;
        for (auto &old : params_)
            if (old && old->Name().compare(name, Qt::CaseInsensitive) == 0)
                kept = std::move(old);
        next.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
    }
    params_ = std::move(next);
}

void TParams::SetArraySize(int rows)
{
    for (auto &param : params_)
        param->SetValueCount(rows);
}
