#include "schema/TableInfoMapper.h"

#include "db/DBDictionary.h"
#include "schema/AccessExpressionTranslator.h"
#include "schema/DBFieldTypeMap.h"
#include "platform/Log.h"

#include <QRegularExpression>

QString TTableInfoMapper::SimplifyDefaultValue(const QString &value)
{
    QString text = value;
    if (text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')')) && !text.contains(QLatin1String("()"))) {
        const qsizetype open = text.indexOf(QLatin1Char('('));
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        text = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    }
    if (const qsizetype open = text.indexOf(QLatin1Char('(')); open >= 0)
        text = text.mid(open + 1);
    if (text.contains(QLatin1String("::")))
        text = text.contains(QLatin1String("seq")) ? QString() : text.left(text.indexOf(QLatin1String("::")));
    if (text.contains(QLatin1String("N'")))
        text = text.mid(text.indexOf(QLatin1Char('N')) + 1);
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        text = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return text;
}

std::optional<QString> TTableInfoMapper::AccessDefaultExpression(const QString &value, const QString &sourceType)
{
    QString text = value.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text = text.mid(1).trimmed();
    // A function call makes the default an expression; anything else is a literal, perhaps in
    // parentheses or quotes, which the simplification handles.
    static const QRegularExpression anyCall(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*\\s*\\("));
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)$"));
    if (!text.contains(anyCall))
        return std::nullopt;
    const QRegularExpressionMatch m = call.match(text);
    if (m.hasMatch() && m.captured(2).trimmed().isEmpty()) {
        const QString function = m.captured(1).toLower();
        const QString type = sourceType.toLower();
        if ((function == QLatin1String("now") || function == QLatin1String("date")) &&
            (type.contains(QLatin1String("date")) || type.contains(QLatin1String("time"))))
            return QStringLiteral("sysdate");
        if (function == QLatin1String("genguid"))
            return QStringLiteral("sys_guid()");
    }
    return QString();
}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const QString &sourceKind, const QString &sourceSchema, const QString &sourceTable,
                                                  const QString &destKind, const QString &destSchema, const QString &destTable)
{
    TLogger &log = TLog::GetLogger();
    log.Debug(QStringLiteral("TTableInfoMapper.Map: ") + sourceKind + QLatin1Char(' ') + sourceSchema + QLatin1Char('.') + sourceTable
              + QStringLiteral(" to ") + destKind + QLatin1Char(' ') + destSchema + QLatin1Char('.') + destTable);
    std::unique_ptr<TTableInfo> info = source_.GetTableInfo(sourceSchema, sourceTable);
    info->Schema = destSchema;
    info->TableName = destTable;

    const bool fromAccess = KindTableName(sourceKind) == QLatin1String("access");
    const bool toOracle = KindTableName(destKind) == QLatin1String("oracle");
    // Access defaults into Oracle are translated whole once the destination types are known.
    const TNameValueList accessDefaults = fromAccess && toOracle ? info->DefaultValues : TNameValueList();
    if (fromAccess && toOracle)
        info->DefaultValues.Clear();
    for (int i = info->DefaultValues.Count() - 1; i >= 0; --i) {
        const QString name = info->DefaultValues.Name(i);
        const QString old = info->DefaultValues.ValueAt(i);
        if (const auto expression = fromAccess ? AccessDefaultExpression(old, info->FieldTypes.Value(name)) : std::nullopt) {
            // An expression cannot be simplified into a value: it is mapped, or left out.
            if (expression->isEmpty())
                log.Log(TLogLevel::Warn, QStringLiteral("TTableInfoMapper.Map: the default %1 of column %2 of %3 has no counterpart in %4; "
                                        "the column is created without a default.")
                             .arg(old, name, sourceTable, destKind));
            else
                log.Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: ") + old + QStringLiteral(" => ") + *expression);
            info->DefaultValues.SetValue(name, *expression);
            continue;
        }
        const QString simple = SimplifyDefaultValue(old);
        log.Debug(QStringLiteral("TTableInfoMapper.SimplifyDefaultValue: ") + old + QStringLiteral(" => ") + simple);
        info->DefaultValues.SetValue(name, simple);
    }

    TDBFieldTypeMap map;
    map.SetSourceDBType(sourceKind);
    map.SetDestDBType(destKind);
    info->FieldTypes = map.ConvertTypes(info->FieldTypes);

    for (int i = 0; i < accessDefaults.Count(); ++i) {
        const QString name = accessDefaults.Name(i);
        const QString old = accessDefaults.ValueAt(i).trimmed();
        if (old.isEmpty())
            continue;
        const std::optional<QString> expression = TAccessExpressionTranslator::Default(old, info->FieldTypes.Value(name));
        if (!expression) {
            log.Log(TLogLevel::Warn, QStringLiteral("Table %1: the default value %2 of column %3 has no counterpart in %4; the column is "
                                                    "created without a default.")
                                         .arg(sourceTable, old, name, destKind));
            continue;
        }
        log.Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesBySourceDBType: ") + old + QStringLiteral(" => ") + *expression);
        info->DefaultValues.SetValue(name, *expression);
        info->DefaultExpressions.SetBool(name, true);
    }

    const bool kindsDiffer = sourceKind != destKind;
    if (kindsDiffer) {
        for (const QString &field : info->FieldNames)
            if (info->AutoIncrements.BoolValue(field) && info->FieldTypes.Value(field) == QLatin1String("numeric(18,0)"))
                info->FieldTypes.SetValue(field, QStringLiteral("bigint"));
        for (int i = info->DefaultValues.Count() - 1; i >= 0; --i) {
            const QString name = info->DefaultValues.Name(i);
            const QString old = info->DefaultValues.ValueAt(i);
            if (old.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
                continue;
            const QString changed = info->FieldTypes.Value(name).contains(QLatin1String("int")) ? QStringLiteral("0") : QString();
            info->DefaultValues.SetValue(name, changed);
            log.Debug(QStringLiteral("TTableInfoMapper.ConvertDefaultValuesByDestDBType: ") + old + QStringLiteral(" => ") + changed);
        }
    }

    if (KindTableName(destKind) == QLatin1String("oracle")) {
        // Oracle indexes no large-object column, and such a column cannot be a key either.
        static const QStringList lobs{QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("nclob")};
        for (int i = info->Indexes.Count() - 1; i >= 0; --i) {
            const QString index = info->Indexes.Name(i);
            QStringList large;
            for (const QString &column : info->Indexes.Columns(i)) {
                if (lobs.contains(info->FieldTypes.Value(column))) {
                    if (info->PrimaryKeys.BoolValue(column))
                        log.Log(TLogLevel::Warn, QStringLiteral("The column %1 of %2 becomes %3 in %4, which cannot be part of a key; "
                                                                "the table is created without it in its primary key.")
                                                     .arg(column, sourceTable, info->FieldTypes.Value(column), destKind));
                    info->PrimaryKeys.SetBool(column, false);
                    large << column;
                }
            }
            if (!large.isEmpty()) {
                log.Log(TLogLevel::Warn, QStringLiteral("The index %1 of %2 is left out: %3 cannot index the large-object column %4.")
                                             .arg(index, sourceTable, destKind, large.join(QStringLiteral(", "))));
                info->IndexTypes.Remove(index);
                info->Indexes.Remove(index);
            }
        }
        for (const QString &field : info->FieldNames)
            if (info->AutoIncrements.BoolValue(field))
                info->PrimaryKeys.SetBool(field, true);
    }
    return info;
}
