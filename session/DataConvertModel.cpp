#include "session/DataConvertModel.h"

#include "platform/RttiUtil.h"
#include "platform/TextUtil.h"

#include <typeinfo>

void TDataConvertModel::GetDescription(QString &text) const
{
    text = QStringLiteral("DataConvertModel class ") + ModelClassName();
}

QString TDataConvertModel::ModelClassName() const
{
    return ClassNameOf(typeid(*this));
}

bool TDataConvertModel::ContainsSet(const QString &word)
{
    return word.contains(QLatin1String("Set"));
}

QString TDataConvertModel::BeforeSet(const QString &word)
{
    return LeftOf(word, QStringLiteral("Set"));
}

QString TDataConvertModel::SetItemsWord(const QString &word)
{
    if (word == QLatin1String("TableSet"))
        return QStringLiteral("tables");
    if (word == QLatin1String("MongoCollectionSet"))
        return QStringLiteral("collections");
    return QStringLiteral("files");
}
