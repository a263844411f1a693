#include "platform/data/DataSet.h"

#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/Provider.h"

TDataSet::TDataSet(TConnection *connection) : connection_(connection) {}

TDataSet::~TDataSet() = default;

void TDataSet::Close()
{
    cursor_.reset();
    fields_.Clear();
    eof_ = true;
    recNo_ = 0;
}

void TDataSet::Next()
{
    if (!cursor_ || eof_)
        return;
    if (cursor_->Fetch(fields_))
        ++recNo_;
    else
        eof_ = true;
}

int TDataSet::RecordCount()
{
    if (!cursor_)
        return 0;
    const qint64 count = cursor_->RecordCount();
    if (count < 0)
        throw Error(QStringLiteral("The number of rows of this result is not known"));
    return int(count);
}

void TDataSet::Attach(std::unique_ptr<TProviderCursor> cursor)
{
    Close();
    cursor->DescribeFields(fields_);
    cursor_ = std::move(cursor);
    eof_ = !cursor_->Fetch(fields_);
    recNo_ = eof_ ? 0 : 1;
}

TConnection &TDataSet::RequireConnection() const
{
    if (!connection_)
        throw Error(QStringLiteral("No connection is assigned"));
    if (!connection_->Connected())
        throw Error(QStringLiteral("The connection to %1 is not open")
                        .arg(connection_->Database.isEmpty() ? connection_->Server : connection_->Database));
    return *connection_;
}
