#include "db/access/AccessDBDictionary.h"

#include "platform/Log.h"
#include "platform/data/MetaData.h"

void TAccessDBDictionary::GetConstraints(const QString &schema, const QString &table, TTableInfo &info)
{
    TLogger &log = TLog::GetLogger();
    log.Info(QStringLiteral("TAccessDBDictionary.GetConstraints: ") + schema + QLatin1Char('.') + table);
    for (const QString &field : info.FieldNames) {
        if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            info.PrimaryKeys.SetBool(field, true);
            log.Info(QStringLiteral("TAccessDBDictionary.GetConstraints: guess pk is id column."));
            return;
        }
    }
    // The file lists the columns of its key in key order. Every column of that first key is
    // marked: a key of several columns cut down to its first column would refuse rows.
    std::unique_ptr<TMetaData> special = OpenMetaData(QStringLiteral("SpecialColumns"), schema, table);
    int last = 0;
    for (bool first = true; !special->Eof(); special->Next(), first = false) {
        const int position = special->FieldByName(QStringLiteral("COLUMN_POSITION")).AsInteger();
        if (!first && position <= last)
            break;
        info.PrimaryKeys.SetBool(special->FieldByName(QStringLiteral("COLUMN_NAME")).AsString(), true);
        last = position;
    }
}

void TAccessDBDictionary::GetFields(const QString &schema, const QString &table, TTableInfo &info)
{
    TUniDBDictionary::GetFields(schema, table, info);
    std::unique_ptr<TMetaData> properties = OpenMetaData(QStringLiteral("TableProperties"), schema, table);
    if (properties->Eof())
        return;
    info.Comment = properties->FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    info.TableCheckRule = properties->FieldByName(QStringLiteral("VALIDATION_RULE")).AsString();
    info.TableCheckText = properties->FieldByName(QStringLiteral("VALIDATION_TEXT")).AsString();
}

std::vector<TRelationship> TAccessDBDictionary::GetRelationships(const QString &schema)
{
    std::vector<TRelationship> relationships;
    std::unique_ptr<TMetaData> rows = OpenMetaData(QStringLiteral("ForeignKeys"), schema, QString());
    for (; !rows->Eof(); rows->Next()) {
        const QString name = rows->FieldByName(QStringLiteral("FK_NAME")).AsString();
        const QString table = rows->FieldByName(QStringLiteral("FKTABLE_NAME")).AsString();
        // The rows of one relationship follow each other, its columns in key order.
        if (relationships.empty() || relationships.back().Name != name || relationships.back().Table != table) {
            TRelationship relationship;
            relationship.Name = name;
            relationship.Table = table;
            relationship.ReferencedTable = rows->FieldByName(QStringLiteral("PKTABLE_NAME")).AsString();
            relationship.Enforced = rows->FieldByName(QStringLiteral("ENFORCED")).AsInteger() != 0;
            relationship.CascadeDelete = rows->FieldByName(QStringLiteral("DELETE_RULE")).AsString() == QLatin1String("CASCADE");
            relationship.CascadeUpdate = rows->FieldByName(QStringLiteral("UPDATE_RULE")).AsString() == QLatin1String("CASCADE");
            relationships.push_back(relationship);
        }
        relationships.back().Columns << rows->FieldByName(QStringLiteral("FKCOLUMN_NAME")).AsString();
        relationships.back().ReferencedColumns << rows->FieldByName(QStringLiteral("PKCOLUMN_NAME")).AsString();
    }
    return relationships;
}
