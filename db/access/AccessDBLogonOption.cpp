#include "db/access/AccessDBLogonOption.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "platform/data/Connection.h"
#include "platform/data/access/AccessSqlTranslator.h"
#include "platform/jet/AccessCreator.h"

#include <QDir>
#include <QFileInfo>

namespace {

//! The "param:<name>=<value>" lines among key=value lines.
QStringList ParameterLines(const QStringList &lines)
{
    const QString prefix = AccessParameterKey(QString());
    QStringList found;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq > prefix.size() && trimmed.startsWith(prefix, Qt::CaseInsensitive))
            found << trimmed;
    }
    return found;
}

//! Lines of `over` replace those of `base` with the same name.
QStringList MergeParameterLines(QStringList base, const QStringList &over)
{
    for (const QString &line : over) {
        const QString name = line.left(line.indexOf(QLatin1Char('=')));
        bool replaced = false;
        for (QString &old : base)
            if (old.left(old.indexOf(QLatin1Char('='))).compare(name, Qt::CaseInsensitive) == 0) {
                old = line;
                replaced = true;
            }
        if (!replaced)
            base << line;
    }
    return base;
}

} // namespace

bool TAccessDBLogonOption::Validate()
{
    if (Database.isEmpty()) {
        ErrorMessage = QStringLiteral("Please choose Access file.");
        return false;
    }
    if (!QFileInfo::exists(Database)) {
        ErrorMessage = QStringLiteral("File ") + Database + QStringLiteral(" not exists.");
        return false;
    }
    return true;
}

void TAccessDBLogonOption::LoadFromRegistry(const QString &name)
{
    TDBLogonOption::LoadFromRegistry(name);
    const TSettingsStore &store = TSettingsStore::Current();
    const QString key = EntryKey(name);
    Username = store.ReadString(key, QStringLiteral("Username"));
    Database = store.ReadString(key, QStringLiteral("Database"));
}

void TAccessDBLogonOption::SaveToRegistry(const QString &name)
{
    TDBLogonOption::SaveToRegistry(name);
    TSettingsStore &store = TSettingsStore::Current();
    const QString key = GetRegistryRootKey() + QLatin1Char('\\') + EncodeKeyName(name);
    store.WriteString(key, QStringLiteral("Username"), Username);
    store.WriteString(key, QStringLiteral("Database"), Database);
}

void TAccessDBLogonOption::LoadFromIniFile(const QString &fileName, const QString &section)
{
    TDBLogonOption::LoadFromIniFile(fileName, section);
    const TIniFile ini(QFileInfo(fileName).absoluteFilePath());
    Username = ini.ReadString(section, QStringLiteral("Username"));
    Database = ini.ReadString(section, QStringLiteral("Database"));
    ParameterValues = ParameterLines(ini.ReadSectionValues(section));
}

void TAccessDBLogonOption::SaveToIniFile(const QString &fileName, const QString &section)
{
    TDBLogonOption::SaveToIniFile(fileName, section);
    TIniFile ini(fileName);
    ini.SetOwnerOnly(true);
    ini.WriteString(section, QStringLiteral("Username"), Username);
    ini.WriteString(section, QStringLiteral("Database"), Database);
    for (const QString &line : ParameterValues) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        ini.WriteString(section, line.left(eq), line.mid(eq + 1));
    }
}

void TAccessDBLogonOption::LoadFromParams(const QStringList &params)
{
    Username = ParamValue(params, QStringLiteral("access_username"), QStringLiteral("username"));
    Password = ParamValue(params, QStringLiteral("access_password"), QStringLiteral("password"));
    Database = ParamValue(params, QStringLiteral("access_database"), QStringLiteral("database"));
    UseUnicode = ParamValue(params, QStringLiteral("access_unicode")).toLower();
    if (UseUnicode.isEmpty())
        UseUnicode = QStringLiteral("False");
    LoadParameterValuesFromParams(params);
}

void TAccessDBLogonOption::LoadParameterValuesFromParams(const QStringList &params)
{
    ParameterValues = MergeParameterLines(ParameterValues, ParameterLines(params));
}

void TAccessDBLogonOption::LoadPasswordFromParams(const QStringList &params)
{
    Password = ParamValue(params, QStringLiteral("access_password"), QStringLiteral("password"));
}

QString TAccessDBLogonOption::GetCmdLineParams() const
{
    return CmdLineParam(QStringLiteral("access_username"), Username) + CmdLineParam(QStringLiteral("access_password"), Password) +
           CmdLineParam(QStringLiteral("access_database"), Database) + CmdLineParam(QStringLiteral("access_unicode"), UseUnicode) + [this] {
               QString keys;
               for (const QString &line : ParameterValues) {
                   const qsizetype eq = line.indexOf(QLatin1Char('='));
                   keys += CmdLineParam(line.left(eq), line.mid(eq + 1));
               }
               return keys;
           }();
}

void TAccessDBLogonOption::WriteToConnection(TConnection &connection) const
{
    connection.Database = Database;
    connection.Username = Username;
    connection.Password = Password;
    connection.SetSpecificOption(QStringLiteral("UseUnicode"), UseUnicode);
    const bool accdb = QFileInfo(Database).suffix().toLower() == QLatin1String("accdb");
    connection.SetSpecificOption(QStringLiteral("DriverVersion"), accdb ? QStringLiteral("dvAccdb") : QStringLiteral("dvAuto"));
    for (const QString &line : ParameterValues) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        connection.SetSpecificOption(line.left(eq), line.mid(eq + 1));
    }
}

void TAccessDBLogonOption::ReadFromConnection(const TConnection &connection)
{
    Username = connection.Username;
    Password = connection.Password;
    Database = connection.Database;
    UseUnicode = connection.SpecificOption(QStringLiteral("UseUnicode"));
    ParameterValues = ParameterLines(connection.SpecificOptions);
}

bool TAccessDBLogonOption::CheckInput(TLogonInputProblem &problem) const
{
    if (Database.trimmed().isEmpty()) {
        problem = {QStringLiteral("Please input Access file name."), QStringLiteral("edtAccessFile")};
        return false;
    }
    // libmdb reads every Access format, so a file can always be tried; one that is not an
    // Access database fails when it is opened, with the reader's message.
    return true;
}

void TAccessDBLogonOption::BeforeConnect()
{
    const QFileInfo info(Database);
    if (info.exists())
        return;
    const QString folder = QFileInfo(Database).path();
    if (!Database.contains(QLatin1Char('/')) && !Database.contains(QLatin1Char('\\'))) {
        // A bare file name lands in the working folder, which exists.
    } else if (!folder.isEmpty() && !QDir(folder).exists()) {
        throw Error(QStringLiteral("Directory \"") + folder + QStringLiteral("\" not exists."));
    }
    TAccessCreator(Database, Username, Password).Execute();
}

QString TAccessDBLogonOption::GetConnectErrorHint() const
{
    return QStringLiteral("  Please close Access file \"") + Database + QStringLiteral("\" if it opened in other program.");
}
