#pragma once

#include "platform/RttiUtil.h"

#include <QWidget>

//! Knows the names of the controls of one page area and finds them on a dialog. A package
//! holds no logic; its view works with the controls it found.
class TUIPackage : public TObject {
public:
    //! Finds the package's controls on the form.
    virtual void Bind(QWidget * /*form*/) {}

protected:
    //! The control of that name and class on the form; fails with the control named when it is
    //! missing and not optional (a dialog built without it cannot serve the page).
    template <class T>
    static T *Find(QWidget *form, const QString &name, bool optional = false)
    {
        T *control = form ? form->findChild<T *>(name) : nullptr;
        if (!control && !optional)
            MissingControl(form, name);
        return control;
    }
    [[noreturn]] static void MissingControl(QWidget *form, const QString &name);
};

//! The empty package of a page area that a wizard kind does not have.
class TPartUIPackage : public TUIPackage {};

//! The package as the class a controller needs: "Cast Error: " + expected base + " to " + the
//! package's class + ", Real type: " + the actual class.
template <class T>
T *CastPackage(TUIPackage *package, const QString &expectedBase = QStringLiteral("TUIPackage"))
{
    if (auto *typed = dynamic_cast<T *>(package))
        return typed;
    TRttiUtil::ThrowCastError(expectedBase, ClassNameOf(typeid(T)), package ? package->ClassName() : QStringLiteral("nil"));
}
