#include "engine/TableCopySession.h"

#include "platform/data/Connection.h"

#include <QFileInfo>

TTableSourceItem::TTableSourceItem(TConnection *connection, const QString &table, const QString &statement) : connection_(connection)
{
    Reader.SetConnection(connection);
    Reader.SetFetchRows(TDBReadSettings::ReadBufferRows());
    Reader.TableName = table;
    if (statement.isEmpty()) {
        Reader.ReaderKind = QStringLiteral("Table");
        QString quoted = table;
        quoted.replace(QLatin1Char(']'), QLatin1String("]]"));
        Reader.SelectSql = QStringLiteral("select * from [") + quoted + QLatin1Char(']');
    } else {
        Reader.ReaderKind = QStringLiteral("Query");
        Reader.SelectSql = statement;
    }
}

QString TTableSourceItem::GetLongName() const
{
    return QStringLiteral("DB: ") + QFileInfo(connection_->Database).fileName() + QStringLiteral(", Table: ") + Reader.TableName;
}

TSampleRows TTableSourceItem::GetSampleRows()
{
    TUniDBReader sample;
    sample.SetConnection(connection_);
    sample.SelectSql = Reader.SelectSql;
    sample.ReaderKind = Reader.ReaderKind;
    sample.OpenFirst(10);
    TSampleRows rows;
    for (int n = 0; n < 10 && sample.HasNext(); ++n, sample.Next()) {
        QStringList row;
        for (int i = 0; i < sample.FieldCount(); ++i)
            row.append(sample.GetValue(i));
        rows.append(row);
    }
    sample.Close();
    return rows;
}

TTableDestItem::TTableDestItem(std::unique_ptr<TDataWriter> writer, QString name, bool writesRows)
    : Writer(std::move(writer)), Name(std::move(name)), writesRows_(writesRows)
{
}

TTableCopySession::TTableCopySession() = default;
TTableCopySession::~TTableCopySession() = default;

void TTableCopySession::Add(std::unique_ptr<TTableSourceItem> source, std::unique_ptr<TTableDestItem> dest)
{
    sources_.push_back(std::move(source));
    dests_.push_back(std::move(dest));
}

void TTableCopySession::ConfigOne(int index)
{
    current_ = index;
    item_.IsMultiItem = ItemCount() > 1;
    item_.DestType = QStringLiteral("Table");
    item_.SourceOptions = sources_[size_t(index)].get();
    item_.DestOptions = dests_[size_t(index)].get();
    item_.LoadRowsType = QStringLiteral("All");
    item_.ErrorsToAllow = ErrorsToAllow;
    item_.DestShared = false;
}
