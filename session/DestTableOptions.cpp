#include "session/DestTableOptions.h"

#include "platform/Error.h"
#include "platform/IniFile.h"

namespace {

// "Struct Only" is kept as 4: without a number of its own it would be written as no key and
// read back as Append, and a session meant to create the table only would write rows.
const char *const kLoadTypes[] = {"Append", "Replace", "Update", "Upsert", "Struct Only"};
constexpr int kLoadTypeCount = 5;

} // namespace

void TDestTableOptions::SaveToFile(const QString &fileName, const QString &section)
{
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("DestTable"), Table);
    if (LoadType.isEmpty())
        LoadType = QStringLiteral("Replace");
    for (int i = 0; i < kLoadTypeCount; ++i)
        if (LoadType == QLatin1String(kLoadTypes[i]))
            ini.WriteInteger(section, QStringLiteral("LoadType"), i);
    if (LoadType == QLatin1String("Update") || LoadType == QLatin1String("Upsert"))
        ini.WriteString(section, QStringLiteral("UpdateKey"), UpdateKey);
    ini.WriteString(section, QStringLiteral("SaveTo"), SaveTo);
    ini.WriteString(section, QStringLiteral("SaveToSqlFile"), SaveToSqlFile);
    ini.WriteString(section, QStringLiteral("SqlToSqlEncoding"), SqlToSqlEncoding);
}

void TDestTableOptions::LoadFromFile(const QString &fileName, const QString &section)
{
    const TIniFile ini(fileName);
    Table = ini.ReadString(section, QStringLiteral("DestTable"));
    if (Table.isEmpty())
        Table = ini.ReadString(section, QStringLiteral("Table"));
    // A write mode the file does not name plainly is refused: taken as Append it would double
    // the rows of a table without a key.
    const QString loadTypeText = ini.ReadString(section, QStringLiteral("LoadType")).trimmed();
    bool isNumber = loadTypeText.isEmpty();
    const int loadType = isNumber ? 0 : loadTypeText.toInt(&isNumber);
    if (!isNumber || loadType < 0 || loadType >= kLoadTypeCount)
        throw Error(QStringLiteral("LoadType=%1 in the session file is no write mode: 0 Append, 1 Replace, 2 Update, 3 Upsert or 4 Struct Only.").arg(loadTypeText));
    LoadType = QString::fromLatin1(kLoadTypes[loadType]);
    UpdateKey = ini.ReadString(section, QStringLiteral("UpdateKey"));
    SaveTo = ini.ReadString(section, QStringLiteral("SaveTo"), QStringLiteral("Database Table"));
    if (ini.ReadBool(section, QStringLiteral("SaveToSql"), false))
        SaveTo = QStringLiteral("SQL File");
    SaveToSqlFile = ini.ReadString(section, QStringLiteral("SaveToSqlFile"));
    SqlToSqlEncoding = ini.ReadString(section, QStringLiteral("SqlToSqlEncoding"));
}

bool TDestTableOptions::IsEqual(const TDataConvertModel &other) const
{
    const auto &o = dynamic_cast<const TDestTableOptions &>(other);
    return Schema == o.Schema && Table == o.Table && LoadType == o.LoadType && UpdateKey == o.UpdateKey && SaveTo == o.SaveTo
           && SaveToSqlFile == o.SaveToSqlFile && SqlToSqlEncoding == o.SqlToSqlEncoding;
}
