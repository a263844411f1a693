#include "platform/data/access/AccessStatement.h"

#include "platform/Error.h"
#include "platform/data/SqlText.h"
#include "platform/data/access/AccessFileCatalog.h"
#include "platform/data/access/AccessSession.h"
#include "platform/data/access/AccessSqlCursor.h"
#include "platform/data/access/AccessTableCursor.h"
#include "platform/data/access/MdbFile.h"

void TAccessStatement::Prepare()
{
    // Translation happens on Open; there is nothing to keep between runs.
}

std::unique_ptr<TProviderCursor> TAccessStatement::Open(const TParams &params, int /*fetchRows*/)
{
    QString text = sql_.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    const QString first = FirstSqlWord(text);
    if (first != QLatin1String("select") && first != QLatin1String("parameters") && first != QLatin1String("transform")
        && !text.startsWith(QLatin1Char('(')))
        throw Error(QStringLiteral("The Access provider is read-only and runs only SELECT statements: %1").arg(sql_));
    if (params.Count() > 0)
        throw Error(QStringLiteral("The Access query engine does not take parameters: %1").arg(sql_));

    TMdbFile &file = session_.File();
    TAccessFileCatalog catalog(file, session_.UseUnicode());
    catalog.Parameters = [this](const QString &name, QString &value) { return session_.ParameterValue(name, value); };
    TAccessSqlTranslation translation = TranslateAccessSql(text, catalog);
    if (translation.Simple) {
        // Columns of one table as they are: read the table directly.
        return std::make_unique<TAccessTableCursor>(std::make_unique<TMdbFile>(file, 0), translation.Tables.front().Name,
                                                    translation.SimpleColumns, TAccessTableCursor::RowFilter(),
                                                    translation.SimpleLimit, session_.UseUnicode());
    }
    return std::make_unique<TAccessSqlCursor>(file, session_.UseUnicode(), std::move(translation), sql_);
}

qint64 TAccessStatement::Execute(const TParams &params, int /*rows*/, int /*offset*/)
{
    // Only SELECT can run here; Open checks the statement and the query layer opens it.
    Open(params, 1);
    return 0;
}
