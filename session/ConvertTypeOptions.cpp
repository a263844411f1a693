#include "session/ConvertTypeOptions.h"

#include "platform/IniFile.h"
#include "platform/TextUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateByConvertType(const QString &name)
{
    auto options = std::make_unique<TConvertTypeOptions>();
    options->ConvertType = name;
    options->SourceType = LeftOf(name, QStringLiteral("To"));
    options->DestType = RightOf(name, QStringLiteral("To"));
    return options;
}

QString TConvertTypeOptions::DetectSection(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    const QString text = QString(decoder.decode(bytes)).toLower();
    static const char *const sections[][2] = {
        {"[load]", "Load"}, {"[unload]", "Unload"}, {"[import]", "Import"}, {"[export]", "Export"}, {"[convert]", "Convert"}};
    for (const auto &section : sections)
        if (text.contains(QLatin1String(section[0])))
            return QString::fromLatin1(section[1]);
    return {};
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromSessionFile(const QString &fileName)
{
    const QString section = DetectSection(fileName);
    if (section.isEmpty())
        return nullptr;
    auto options = std::make_unique<TConvertTypeOptions>();
    options->LoadFromFile(fileName, section);
    if (options->SourceType.isEmpty() || options->DestType.isEmpty())
        return nullptr;
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const
{
    auto copy = std::make_unique<TConvertTypeOptions>(*this);
    if (copy->SourceType.isEmpty())
        copy->SourceType = LeftOf(ConvertType, QStringLiteral("To"));
    if (copy->DestType.isEmpty())
        copy->DestType = RightOf(ConvertType, QStringLiteral("To"));
    return copy;
}

void TConvertTypeOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("ConvertType"), ConvertType);
    ini.WriteString(section, QStringLiteral("SourceType"), SourceType);
    ini.WriteString(section, QStringLiteral("DestType"), DestType);
    ini.WriteString(section, QStringLiteral("SourceStoreType"), SourceStoreType);
}

void TConvertTypeOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    ConvertType = ini.ReadString(section, QStringLiteral("ConvertType"));
    SourceType = ini.ReadString(section, QStringLiteral("SourceType"));
    DestType = ini.ReadString(section, QStringLiteral("DestType"));
    SourceStoreType = ini.ReadString(section, QStringLiteral("SourceStoreType"));
}

bool TConvertTypeOptions::IsEqual(const TDataConvertModel &other) const
{
    auto *o = dynamic_cast<const TConvertTypeOptions *>(&other);
    return o && ConvertType == o->ConvertType && SourceType == o->SourceType && DestType == o->DestType && SourceStoreType == o->SourceStoreType;
}

QString TConvertTypeOptions::Describe() const
{
    return QStringLiteral("ConvertType: %1, SourceType: %2, DestType: %3, SourceStoreType: %4").arg(ConvertType, SourceType, DestType, SourceStoreType);
}
