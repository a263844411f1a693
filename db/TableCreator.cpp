#include "db/TableCreator.h"

#include <QSet>

#include "db/SqlExecutor.h"
#include "platform/AppConfig.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>

QString RenameNote(const QString &what, const QString &oldName, const QString &newName, const QString &why)
{
    // A name of megabytes is shown by its start and its length, so the log keeps lines a reader
    // can take in.
    const qsizetype shown = 200;
    const QString old = oldName.size() > shown ? QStringLiteral("\"%1…\" (%2 characters)").arg(oldName.left(shown), QString::number(oldName.size()))
                                               : QLatin1Char('"') + oldName + QLatin1Char('"');
    return QStringLiteral("Renamed in the destination: %1 %2 -> \"%3\" (%4)").arg(what, old, newName, why);
}

TTableCreator::~TTableCreator() = default;

QString TTableCreator::HeldName(const QString &name) const
{
    const QString quoted = Helper->QuoteName(name);
    if (quoted.size() >= 2 && quoted != name && QStringLiteral("\"[`").contains(quoted.front()) && QStringLiteral("\"]`").contains(quoted.back()))
        return quoted.mid(1, quoted.size() - 2);
    return quoted;
}

void TTableCreator::Construct()
{
    FieldInfo = std::make_unique<TFieldInfo>();
    InitTypeNames();
    InitLobTypes();
    QuoteChars = {QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]")};
    RemovedChars = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"), QStringLiteral("#"), QStringLiteral("$")};
    ReplacedChars = {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("|"), QStringLiteral("/"), QStringLiteral("."),
                     QStringLiteral(","), QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("-"), QStringLiteral("+"),
                     QStringLiteral("<br/>"), QStringLiteral("<br>")};
    WideReplacedChars = {QString(QChar(0xFF08)), QString(QChar(0xFF09))};
    Helper = CreateHelper();
    TypeModes = {DefaultType.toLower(), Helper->GetLongTextTypeName().toLower()};
    const QString configured = TAppConfig::Instance().DefaultFieldType;
    if (!configured.isEmpty())
        DefaultType = configured;
}

QString TTableCreator::GetQualifiedTableName() const
{
    return Helper->GetQualifiedName(TableInfo->Schema, TableInfo->TableName);
}

void TTableCreator::BuildSQL()
{
    if (!TableInfo)
        throw Error(QStringLiteral("TTableCreator.BuildSQL: no table is set"));
    Renames.clear();
    DesignNotes.clear();
    BuildNotNulls();
    BuildFieldNames();
    BuildCreateSQL();
    BuildIndexSQL();
    BuildCommentSQL();
}

void TTableCreator::BuildCommentSQL()
{
    CommentSQL.clear();
    const TTableInfo &info = *TableInfo;
    if (!Rules.Comments || !SupportsComments())
        return;
    const int max = GetMaxCommentLength();
    auto literal = [&](const QString &what, const QString &text) {
        QString kept = text;
        if (max > 0 && NameSize(kept) > max) {
            kept = FitName(kept, max);
            DesignNotes << QStringLiteral("Table %1: the description of %2 is longer than the %3 bytes a comment holds; the comment keeps "
                                          "its first %4 characters.")
                               .arg(info.TableName, what)
                               .arg(max)
                               .arg(kept.size());
        }
        return QLatin1Char('\'') + Helper->EscapeText(kept) + QLatin1Char('\'');
    };
    if (!info.Comment.trimmed().isEmpty())
        CommentSQL << QStringLiteral("comment on table ") + GetQualifiedTableName() + QStringLiteral(" is ")
                + literal(QStringLiteral("the table"), info.Comment);
    for (int i = 0; i < info.FieldNames.size() && i < FieldNames.size(); ++i) {
        const QString comment = info.Comments.Value(info.FieldNames[i]);
        if (comment.trimmed().isEmpty())
            continue;
        CommentSQL << QStringLiteral("comment on column ") + GetQualifiedTableName() + QLatin1Char('.') + Helper->QuoteName(FieldNames[i])
                + QStringLiteral(" is ") + literal(QStringLiteral("column %1").arg(info.FieldNames[i]), comment);
    }
}

void TTableCreator::CreateComments()
{
    // A comment the database refuses costs the table nothing but the comment: it is named, and
    // the table and its rows go on.
    for (const QString &sql : CommentSQL) {
        try {
            Executor->Execute(sql);
        } catch (const std::exception &e) {
            TLog::GetLogger().Log(TLogLevel::Warn, QStringLiteral("The comment could not be made (%1): %2").arg(sql, ErrorMessage(e).trimmed()));
        }
    }
}

void TTableCreator::BuildNotNulls()
{
    // Only key columns are forced to hold a value; the catalogue's own flags do not travel.
    // A column that alone makes a unique index stays NOT NULL only when the source said so:
    // the source accepts NULLs there, and so does a unique index here, so forcing NOT NULL
    // would refuse rows that the source holds.
    TTableInfo &info = *TableInfo;
    if (KeepNotNulls) {
        // A user who ticked "Not Null" gets it; keys need a value whatever the ticks say.
        for (const QString &field : info.FieldNames)
            if (info.PrimaryKeys.BoolValue(field))
                info.NotNulls.SetBool(field, true);
        return;
    }
    QSet<QString> sourceNotNull;
    for (const QString &field : info.FieldNames)
        if (info.NotNulls.BoolValue(field))
            sourceNotNull.insert(field.toLower());
    info.NotNulls.Clear();
    for (const QString &field : info.FieldNames)
        if (info.PrimaryKeys.BoolValue(field))
            info.NotNulls.SetBool(field, true);
    if (Rules.NotNulls) {
        // A required column keeps its rule, unless the source also takes empty text there: the
        // destination keeps empty text as NULL, so NOT NULL would refuse every such row that
        // the source holds. That column stays nullable, and the log says so.
        for (const QString &field : info.FieldNames) {
            if (!sourceNotNull.contains(field.toLower()) || info.NotNulls.BoolValue(field))
                continue;
            if (info.AllowEmptyTexts.BoolValue(field)) {
                DesignNotes << QStringLiteral("Table %1: column %2 is required but may hold empty text in the source; the destination "
                                              "keeps empty text as NULL, so the column is not made NOT NULL there (it would refuse "
                                              "those rows).")
                                   .arg(info.TableName, field);
                continue;
            }
            info.NotNulls.SetBool(field, true);
        }
    }
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const QStringList &columns = info.Indexes.Columns(i);
        if (info.IndexTypes.Value(info.Indexes.Name(i)) == QLatin1String("UNIQUE") && columns.size() == 1 &&
            sourceNotNull.contains(columns.first().trimmed().toLower()))
            info.NotNulls.SetBool(columns.first(), true);
    }
}

void TTableCreator::BuildFieldNames()
{
    const int max = GetMaxFieldNameLength();
    FieldNames.clear();
    for (const QString &source : TableInfo->FieldNames) {
        QString name = FitName(source, max);
        QStringList why;
        if (name != source)
            why << QStringLiteral("longer than %1 bytes").arg(max);
        if (FieldNames.contains(name, Qt::CaseInsensitive)) {
            why << QStringLiteral("another column has the name");
            // The suffix must fit within the limit too, so the name gives up as much as it needs.
            const QString stem = name;
            for (int n = 2;; ++n) {
                const QString suffix = QLatin1Char('_') + QString::number(n);
                name = FitName(stem, max - int(NameSize(suffix))) + suffix;
                if (!FieldNames.contains(name, Qt::CaseInsensitive))
                    break;
            }
        }
        FieldNames << name;
        const QString held = HeldName(name);
        if (held != name)
            why << QStringLiteral("a double quote becomes \"_\"");
        if (held != source)
            Renames << RenameNote(QStringLiteral("table \"%1\", column").arg(HeldName(TableInfo->TableName)), source, held, why.join(QStringLiteral("; ")));
    }
}

void TTableCreator::BuildCreateSQL()
{
    const TTableInfo &info = *TableInfo;
    QString sql = QStringLiteral("create table ") + GetQualifiedTableName() + QStringLiteral(" (") + QStringLiteral("\r\n");
    QString keys;
    bool keyInClause = false;
    for (int i = 0; i < info.FieldNames.size(); ++i) {
        const QString &source = info.FieldNames[i];
        TFieldInfo &field = *FieldInfo;
        field.FieldName = FieldNames[i];
        field.DataType = info.FieldTypes.Value(source);
        field.NotNull = info.NotNulls.BoolValue(source);
        field.PrimaryKey = info.PrimaryKeys.BoolValue(source);
        field.AutoIncrement = info.AutoIncrements.BoolValue(source);
        field.DefaultValue = info.DefaultValues.Value(source).trimmed();
        field.DefaultIsExpression = info.DefaultExpressions.BoolValue(source);
        if (field.DataType.isEmpty())
            field.DataType = DefaultType;
        sql += Helper->QuoteName(field.FieldName) + QLatin1Char(' ') + GetFieldTypeText(field.DataType);
        if (!field.DefaultValue.isEmpty())
            sql += GetDefaultClause();
        if (field.NotNull)
            sql += QStringLiteral(" not null ");
        if (field.AutoIncrement) {
            const QString clause = GetAutoIncrementClause();
            keyInClause = keyInClause || clause.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive);
            sql += clause;
        }
        sql += QLatin1Char(',') + QStringLiteral("\r\n");
        if (field.PrimaryKey)
            keys += Helper->QuoteName(field.FieldName) + QLatin1Char(',');
    }
    // Only a kind's own auto-increment clause can make the key; a column or default holding
    // the words must not leave the table without one.
    if (!keys.isEmpty() && !keyInClause) {
        keys.chop(1);
        QString name = TableInfo->TableName;
        name.remove(QLatin1Char(' '));
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        name = SchemaUniqueName(QStringLiteral("pk_") + name);
        const QString wanted = QStringLiteral("pk_") + TableInfo->TableName;
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            Renames << RenameNote(QStringLiteral("table \"%1\", primary key").arg(HeldName(TableInfo->TableName)), wanted, name, NameRule());
        sql += QStringLiteral("CONSTRAINT ") + name + QStringLiteral(" PRIMARY KEY(") + keys + QLatin1Char(')');
    } else {
        sql = sql.trimmed();
        if (sql.endsWith(QLatin1Char(',')))
            sql.chop(1);
    }
    sql += QStringLiteral("\r\n") + QLatin1Char(')') + GetTableSuffix();
    CreateSQL = sql;
}

void TTableCreator::BuildIndexSQL()
{
    const TTableInfo &info = *TableInfo;
    IndexSQL.clear();
    LeftOutIndexes.clear();
    // One index per column list: the source may index the same columns twice (ascending and
    // descending, or again beside its key), which a database with one index per list refuses.
    // The list keeps the first index's name and is unique when any of them is.
    struct TIndex {
        QString Name;
        QStringList Quoted;
        bool Unique = false;
    };
    std::vector<TIndex> indexes;
    // The key's own index has the key's columns in the order the constraint names them; only
    // an index on exactly that list is left to the key. An index on more, fewer or other
    // columns is a rule or a search path of its own (a unique index on part of the key is
    // stricter than the key) and is made.
    QStringList keyQuoted;
    for (qsizetype c = 0; c < info.FieldNames.size() && c < FieldNames.size(); ++c)
        if (info.PrimaryKeys.BoolValue(info.FieldNames[c]))
            keyQuoted << Helper->QuoteName(FieldNames[c]);
    bool keyIndexSeen = false;
    for (int i = 0; i < info.Indexes.Count(); ++i) {
        const QStringList &columns = info.Indexes.Columns(i);
        QStringList quoted;
        for (const QString &column : columns) {
            // A column renamed for the destination is indexed under its new name.
            qsizetype at = -1;
            for (qsizetype c = 0; c < info.FieldNames.size() && at < 0; ++c)
                if (info.FieldNames[c].compare(column, Qt::CaseInsensitive) == 0)
                    at = c;
            quoted << Helper->QuoteName(at >= 0 && at < FieldNames.size() ? FieldNames[at] : column.trimmed());
        }
        const QString indexName = info.Indexes.Name(i);
        const QString described = QStringLiteral("%1 (%2)").arg(indexName, columns.join(QStringLiteral(", ")));
        if (!keyQuoted.isEmpty() && quoted == keyQuoted) {
            // The first is the key's own index (a source lists it among the indexes).
            if (keyIndexSeen)
                LeftOutIndexes << QStringLiteral("Table %1: index %2 is not created, because the primary key is on the same columns.")
                                      .arg(info.TableName, described);
            keyIndexSeen = true;
            continue;
        }
        const bool unique = info.IndexTypes.Value(indexName) == QLatin1String("UNIQUE");
        auto same = std::find_if(indexes.begin(), indexes.end(), [&](const TIndex &x) { return x.Quoted == quoted; });
        if (same != indexes.end()) {
            LeftOutIndexes << QStringLiteral("Table %1: index %2 is not created, because index %3 is on the same columns and the "
                                             "destination keeps one index per column list%4.")
                                  .arg(info.TableName, described, same->Name,
                                       unique && !same->Unique ? QStringLiteral(" (that index is made unique)") : QString());
            same->Unique = same->Unique || unique;
            continue;
        }
        indexes.push_back({indexName, quoted, unique});
    }

    QStringList used;
    for (const TIndex &index : indexes) {
        QString name = index.Name;
        if (!KeepIndexNames() && !name.endsWith(info.TableName, Qt::CaseInsensitive))
            name += QLatin1Char('_') + info.TableName;
        name.remove(QLatin1Char(' '));
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString wanted = name;
        name = SchemaUniqueName(wanted);
        for (int n = 2; used.contains(name, Qt::CaseInsensitive); ++n) {
            const QString suffix = QLatin1Char('_') + QString::number(n);
            name = SchemaUniqueName(FitName(GeneratedName(wanted), GetMaxFieldNameLength() - int(NameSize(suffix))) + suffix);
        }
        used << name;
        const QString designed = !KeepIndexNames() && !index.Name.endsWith(info.TableName, Qt::CaseInsensitive)
                                     ? index.Name + QLatin1Char('_') + info.TableName
                                     : index.Name;
        if (name.compare(designed, Qt::CaseInsensitive) != 0)
            Renames << RenameNote(QStringLiteral("table \"%1\", index").arg(HeldName(info.TableName)), index.Name, name, NameRule());
        IndexSQL << QStringLiteral("create ") + (index.Unique ? QStringLiteral("unique ") : QString()) + QStringLiteral("index ") + name
                + QStringLiteral(" on ") + GetQualifiedTableName() + QStringLiteral(" (") + index.Quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
}

QString TTableCreator::PlainIdentifier(const QString &name)
{
    // Index and constraint names are written without quotes; whatever a source or a user put
    // in a name must not reach the statement as anything but a name.
    QString plain;
    plain.reserve(name.size());
    for (QChar c : name)
        if (c.isLetterOrNumber() || c == QLatin1Char('_'))
            plain += c;
    return plain;
}

QString TTableCreator::GeneratedName(const QString &name) const
{
    const int max = GetMaxFieldNameLength();
    return FitName(ValidIdentifier(FitName(PlainIdentifier(name), max)), max);
}

QString TTableCreator::SchemaUniqueName(const QString &name) const
{
    return SchemaUniqueName(name, TableInfo ? TableInfo->Schema : QString(), TableInfo ? TableInfo->TableName : QString());
}

QString TTableCreator::SchemaUniqueName(const QString &name, const QString &schemaName, const QString &tableName) const
{
    // Which table of which schema took a generated name in this process; a table built again
    // (a preview, then the real run) keeps its own names.
    static QHash<QString, QString> owners;
    const int max = GetMaxFieldNameLength();
    const QString whole = ValidIdentifier(PlainIdentifier(name));
    // Tables whose names differ only beyond the limit would get the same cut name.
    QString unique = NameSize(whole) > max ? FitMarkedName(whole, max) : GeneratedName(name);
    const QString schema = schemaName.trimmed().toUpper();
    const QString table = tableName.toUpper();
    const QString stem = unique;
    for (int n = 2;; ++n) {
        const QString key = schema + QLatin1Char('.') + unique.toUpper();
        const auto owner = owners.constFind(key);
        if (owner == owners.cend() || *owner == table) {
            owners.insert(key, table);
            return unique;
        }
        const QString suffix = QLatin1Char('_') + QString::number(n);
        unique = FitName(stem, max - int(NameSize(suffix))) + suffix;
    }
}

QString TTableCreator::ForeignKeySQL(const QString &schema, const QString &table, const QStringList &columns, const QString &refSchema,
                                    const QString &refTable, const QStringList &refColumns, const QString &relationship,
                                    bool cascadeDelete) const
{
    auto quoted = [&](const QStringList &names) {
        QStringList list;
        for (const QString &name : names)
            list << Helper->QuoteName(name);
        return list.join(QLatin1Char(','));
    };
    return QStringLiteral("alter table ") + Helper->GetQualifiedName(schema, table) + QStringLiteral(" add constraint ")
        + SchemaUniqueName(QStringLiteral("fk_") + relationship, schema, table) + QStringLiteral(" foreign key (") + quoted(columns)
        + QStringLiteral(") references ") + Helper->GetQualifiedName(refSchema, refTable) + QStringLiteral(" (") + quoted(refColumns)
        + QLatin1Char(')') + (cascadeDelete ? QStringLiteral(" on delete cascade") : QString());
}

QString TTableCreator::CheckSQL(const QString &schema, const QString &table, const QString &what, const QString &condition) const
{
    return QStringLiteral("alter table ") + Helper->GetQualifiedName(schema, table) + QStringLiteral(" add constraint ")
        + SchemaUniqueName(QStringLiteral("ck_") + table + (what.isEmpty() ? QString() : QLatin1Char('_') + what), schema, table)
        + QStringLiteral(" check (") + condition + QLatin1Char(')');
}

QString TTableCreator::UniqueKeySQL(const QString &schema, const QString &table, const QStringList &columns) const
{
    QStringList quoted;
    for (const QString &name : columns)
        quoted << Helper->QuoteName(name);
    return QStringLiteral("alter table ") + Helper->GetQualifiedName(schema, table) + QStringLiteral(" add constraint ")
        + SchemaUniqueName(QStringLiteral("uq_") + table + QLatin1Char('_') + columns.join(QLatin1Char('_')), schema, table)
        + QStringLiteral(" unique (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TTableCreator::FitName(const QString &name, int max) const
{
    if (NameSize(name) <= max)
        return name;
    // The longest start that fits is found by halving: cutting one character at a time and
    // measuring the rest again made a name of megabytes take minutes.
    qsizetype fits = 0;
    qsizetype tooLong = name.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (NameSize(name.left(middle)) <= max)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && name[fits - 1].isHighSurrogate())
        --fits;
    return name.left(fits);
}

QString TTableCreator::FitMarkedName(const QString &name, int max) const
{
    if (NameSize(name) <= max)
        return name;
    const QString mark = QStringLiteral("_%1").arg(qChecksum(name.toUpper().toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
    return FitName(name, max - int(NameSize(mark))) + mark;
}

QString TTableCreator::NameRule() const
{
    return QStringLiteral("index and key names hold letters, digits and \"_\" only, at most %1 bytes, one of a kind in the schema").arg(GetMaxFieldNameLength());
}

void TTableCreator::LogRenames() const
{
    TLogger &log = TLog::GetLogger();
    for (const QString &line : Renames)
        log.Log(TLogLevel::Warn, line);
    for (const QString &line : DesignNotes)
        log.Log(TLogLevel::Warn, line);
}

bool TTableCreator::CreateTable()
{
    BuildSQL();
    LogRenames();
    BeforeExecute();
    const bool done = Executor->Execute(CreateSQL);
    if (done)
        CreateComments();
    AfterExecute();
    return done;
}

void TTableCreator::CreateIndexes()
{
    for (const QString &note : LeftOutIndexes)
        TLog::GetLogger().Log(TLogLevel::Warn, note);
    // One refused index does not keep the others from being made; all refusals are reported.
    QStringList failures;
    for (const QString &sql : IndexSQL) {
        try {
            Executor->Execute(sql);
        } catch (const std::exception &e) {
            failures << QStringLiteral("The index could not be created (%1): %2").arg(sql, ErrorMessage(e).trimmed());
        }
    }
    if (!failures.isEmpty())
        throw Error(failures.join(QStringLiteral("\r\n")));
}

bool TTableCreator::CreateTableAndIndexes()
{
    BuildSQL();
    LogRenames();
    BeforeExecute();
    const bool done = Executor->Execute(CreateSQL);
    if (done) {
        CreateComments();
        CreateIndexes();
    }
    AfterExecute();
    return done;
}

bool TTableCreator::ExecuteSQL(const QString &sql)
{
    BeforeExecute();
    const bool done = Executor->Execute(sql);
    AfterExecute();
    return done;
}

QString TTableCreator::GetSQLText() const
{
    // Each statement ends with ";" so that the text runs as a script when a user executes it.
    QString text = CreateSQL + QStringLiteral(";\r\n");
    for (const QString &sql : CommentSQL)
        text += sql + QStringLiteral(";\r\n");
    for (const QString &sql : IndexSQL)
        text += sql + QStringLiteral(";\r\n");
    return text;
}

QString TTableCreator::StripChars(const QString &name) const
{
    QString text = name.trimmed();
    for (const QString &c : QuoteChars)
        text.remove(c);
    for (const QString &c : RemovedChars)
        text.remove(c);
    return text;
}

QString TTableCreator::ReplaceChars(QString name) const
{
    // Line-break tags go first: their "/" would otherwise be replaced on its own.
    static const QStringList tagsFirst{QStringLiteral("<br/>"), QStringLiteral("<br>")};
    for (const QString &tag : tagsFirst)
        if (ReplacedChars.contains(tag))
            name.replace(tag, QStringLiteral("_"));
    for (const QString &c : ReplacedChars)
        name.replace(c, QStringLiteral("_"));
    for (const QString &c : WideReplacedChars)
        name.replace(c, QStringLiteral("_"));
    return name;
}

QString TTableCreator::CleanTableName(const QString &name) const
{
    return AdjustName(FitMarkedName(ReplaceChars(StripChars(name)), GetMaxTableNameLength()));
}

QString TTableCreator::CleanFieldName(const QString &name) const
{
    QString text = StripChars(name);
    const QStringList parts = text.split(QLatin1Char('.'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString &next = parts[i + 1];
        if (part == next + QLatin1Char('s')) {
            const qsizetype at = text.indexOf(part + QLatin1Char('.'));
            if (at >= 0)
                text = text.mid(at + part.size() + 1);
        } else if (const qsizetype dash = part.indexOf(QLatin1Char('-')); dash >= 0 && next.startsWith(part.mid(dash + 1))) {
            const qsizetype at = text.indexOf(part);
            if (at >= 0)
                text.replace(at, part.size(), part.left(dash));
        }
    }
    return AdjustName(FitName(ReplaceChars(text), GetMaxFieldNameLength()));
}

QString TTableCreator::CheckName(const QString &name, const QString &what, int maxLength) const
{
    if (NameSize(name) > maxLength)
        return what + QStringLiteral(" length can not > ") + QString::number(maxLength) + QLatin1Char('.');
    QString found;
    for (const QStringList *list : {&RemovedChars, &ReplacedChars})
        for (const QString &c : *list)
            if (name.contains(c))
                found += c + QLatin1Char(' ');
    if (found.isEmpty())
        return {};
    return what + QStringLiteral(" can not contain char \" ") + found + QStringLiteral("\".");
}

QString TTableCreator::CheckTableName(const QString &name) const
{
    return CheckName(name, QStringLiteral("Table Name"), GetMaxTableNameLength());
}

QString TTableCreator::CheckFieldName(const QString &name) const
{
    return CheckName(name, QStringLiteral("Field Name"), GetMaxFieldNameLength());
}

QString TTableCreator::CheckIndexName(const QString &name) const
{
    return CheckName(name, QStringLiteral("Index Name"), GetMaxFieldNameLength());
}
