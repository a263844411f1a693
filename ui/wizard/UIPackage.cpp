#include "ui/wizard/UIPackage.h"

#include "platform/Error.h"

void TUIPackage::MissingControl(QWidget *form, const QString &name)
{
    throw Error(QStringLiteral("Control ") + name + QStringLiteral(" not found on ") + (form ? form->metaObject()->className() : "nil"));
}
