#include "platform/data/MetaData.h"

#include "platform/data/Connection.h"
#include "platform/data/Provider.h"

void TMetaData::Open()
{
    Close();
    QMap<QString, QString> upper;
    for (auto it = Restrictions.cbegin(); it != Restrictions.cend(); ++it)
        upper.insert(it.key().toUpper(), it.value());
    Attach(RequireConnection().Session().OpenMetaData(MetaDataKind, upper));
}
