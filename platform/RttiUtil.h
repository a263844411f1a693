#pragma once

#include <QString>
#include <functional>
#include <memory>

//! Base of every class that is created by name through the class registry.
class TObject {
public:
    virtual ~TObject() = default;
    //! The class name of the most derived type ("TOracleDBHelper").
    QString ClassName() const;
};

//! The name of a class as ClassName gives it, without an object.
QString ClassNameOf(const std::type_info &type);

//! The class registry: unit-qualified names ("UOracleDBHelper.TOracleDBHelper") to constructors.
//! Filled at start-up by the per-kind init functions, only read afterwards.
class TRttiUtil {
public:
    using Constructor = std::function<std::unique_ptr<TObject>()>;

    static void RegisterType(const QString &qualifiedName, Constructor constructor);
    //! Registers T under unit + "." + its class name.
    template <class T>
    static void RegisterType(const QString &unitName)
    {
        RegisterType(unitName + QLatin1Char('.') + ClassNameOf(typeid(T)), [] { return std::unique_ptr<TObject>(new T()); });
    }
    static bool IsRegistered(const QString &qualifiedName);
    //! Fails with "Can not find class type: " + name (logged first) when the name is unknown.
    static std::unique_ptr<TObject> CreateInstance(const QString &qualifiedName);

    //! Creates by name and checks the class: "Cast Error: TObject to " + wanted + ", Real type: " + actual.
    template <class T>
    static std::unique_ptr<T> CreateAs(const QString &qualifiedName)
    {
        std::unique_ptr<TObject> object = CreateInstance(qualifiedName);
        if (T *typed = dynamic_cast<T *>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        ThrowCastError(QStringLiteral("TObject"), ClassNameOf(typeid(T)), object->ClassName());
    }

    //! "U" + kind + role + ".T" + kind + role.
    static QString QualifiedName(const QString &kind, const QString &role);

    [[noreturn]] static void ThrowCastError(const QString &fromType, const QString &wanted, const QString &actual);
};
