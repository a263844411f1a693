#include "session/SourceQueryOptions.h"

#include "platform/IniFile.h"

namespace {

const QString kBreak = QStringLiteral("{<br>}");

} // namespace

QString TSourceQueryOptions::EncodeSql(const QString &sql)
{
    // A bare LF or CR must be kept too: a query joined onto one line on reload would let a
    // "--" comment swallow the rest of it.
    QString text = sql;
    text.replace(QLatin1String("\r\n"), kBreak);
    text.replace(QLatin1Char('\n'), kBreak);
    text.replace(QLatin1Char('\r'), kBreak);
    return text;
}

QString TSourceQueryOptions::DecodeSql(const QString &stored)
{
    QString text = stored;
    return text.replace(kBreak, QLatin1String("\r\n"));
}

void TSourceQueryOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile(fileName).WriteString(section, QStringLiteral("Sql"), EncodeSql(Sql));
}

void TSourceQueryOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    Sql = DecodeSql(TIniFile(fileName).ReadString(section, QStringLiteral("Sql")));
}

bool TSourceQueryOptions::IsEqual(const TDataConvertModel &other) const
{
    // Compared as stored: a text typed with bare line feeds equals what its file reads back.
    return EncodeSql(Sql.trimmed()) == EncodeSql(dynamic_cast<const TSourceQueryOptions &>(other).Sql.trimmed());
}
