#include "platform/data/Field.h"

#include "platform/Error.h"

#include <QStringList>

TField::TField(QString name, TFieldType type, int size, int precision, int scale, bool required)
    : name_(std::move(name)), type_(type), size_(size), precision_(precision), scale_(scale), required_(required)
{
}

TField *TFields::FindField(const QString &name) const
{
    for (const auto &field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField &TFields::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return *field;
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList TFields::FieldNames() const
{
    QStringList names;
    for (const auto &field : fields_)
        names << field->FieldName();
    return names;
}
