#include "ui/widgets/WizardKind.h"

#include "session/MruList.h"

const QList<TWizardKind> &WizardKinds()
{
    static const QList<TWizardKind> kinds{
        {QStringLiteral("TableToTable"), QStringLiteral("Table To Table"), QStringLiteral("Table To Table Session"), QStringLiteral("Import From Table"),
         QStringLiteral("Import Table Session File (*.uld)|*.uld"), QStringLiteral("uld"), QStringLiteral("TableSessions")},
        {QStringLiteral("QueryToTable"), QStringLiteral("Query To Table"), QStringLiteral("Query To Table Session"), QStringLiteral("Import From Query"),
         QStringLiteral("Import Qeury Session File (*.ulq)|*.ulq"), QStringLiteral("ulq"), QStringLiteral("QuerySessions")},
        {QStringLiteral("TableSetToTableSet"), QStringLiteral("Tables To Tables"), QStringLiteral("Tables To Tables Session"), QStringLiteral("Import All Tables"),
         QStringLiteral("Import All Tables Session File (*.ula)|*.ula"), QStringLiteral("ula"), QStringLiteral("AllSessions")},
        {QStringLiteral("TableSetToTable"), QStringLiteral("Similar Tables To 1 Table"), QStringLiteral("Similar Tables To 1 Table Session"),
         QStringLiteral("Import Similar Tables"), QStringLiteral("Import Similar Tables Session File (*.uls)|*.uls"), QStringLiteral("uls"),
         QStringLiteral("SimilarTablesSessions")},
    };
    return kinds;
}

const TWizardKind &WizardKindOf(const QString &convertType)
{
    for (const TWizardKind &kind : WizardKinds())
        if (kind.ConvertType == convertType)
            return kind;
    return WizardKinds().front();
}

QStringList RecentSessionFiles(const QString &convertType)
{
    TMruList list;
    list.SetSubKey(WizardKindOf(convertType).MruKey);
    return list.Items();
}
