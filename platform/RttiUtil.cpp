#include "platform/RttiUtil.h"

#include "platform/Error.h"
#include "platform/Log.h"

#include <cxxabi.h>
#include <map>
#include <typeinfo>

namespace {

std::map<QString, TRttiUtil::Constructor> &Registry()
{
    static std::map<QString, TRttiUtil::Constructor> registry;
    return registry;
}

} // namespace

QString ClassNameOf(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    // Classes in namespaces are known by their own name.
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

QString TObject::ClassName() const
{
    return ClassNameOf(typeid(*this));
}

void TRttiUtil::RegisterType(const QString &qualifiedName, Constructor constructor)
{
    Registry()[qualifiedName] = std::move(constructor);
}

bool TRttiUtil::IsRegistered(const QString &qualifiedName)
{
    return Registry().count(qualifiedName) > 0;
}

std::unique_ptr<TObject> TRttiUtil::CreateInstance(const QString &qualifiedName)
{
    auto it = Registry().find(qualifiedName);
    if (it == Registry().end()) {
        const QString message = QStringLiteral("Can not find class type: ") + qualifiedName;
        TLog::GetLogger().Error(message);
        throw Error(message);
    }
    return it->second();
}

QString TRttiUtil::QualifiedName(const QString &kind, const QString &role)
{
    return QLatin1Char('U') + kind + role + QStringLiteral(".T") + kind + role;
}

void TRttiUtil::ThrowCastError(const QString &fromType, const QString &wanted, const QString &actual)
{
    throw Error(QStringLiteral("Cast Error: ") + fromType + QStringLiteral(" to ") + wanted + QStringLiteral(", Real type: ") + actual);
}
