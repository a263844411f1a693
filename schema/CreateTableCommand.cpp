#include "schema/CreateTableCommand.h"

#include "db/TableCreator.h"
#include "platform/Error.h"
#include "schema/CreateTableDialog.h"
#include "schema/TableCreateHelper.h"

TCreateTableCommand::TCreateTableCommand(std::unique_ptr<TCreateTableDialog> dialog) : dialog_(std::move(dialog)) {}

TCreateTableCommand::~TCreateTableCommand() = default;

void TCreateTableCommand::SetDictionary(TDBDictionary *dictionary)
{
    dialog_->SetDictionary(dictionary);
}

void TCreateTableCommand::SetTableCreator(TTableCreator *creator)
{
    creator_ = creator;
    dialog_->SetTableCreator(creator);
}

bool TCreateTableCommand::ShowForTableInfo(TTableInfo &info)
{
    return dialog_->ShowForTableInfo(info);
}

bool TCreateTableCommand::ShowForFields()
{
    if (!helper_ || !creator_)
        throw Error(QStringLiteral("TCreateTableCommand.ShowForFields: no helper or creator is set"));
    fields_.Clear();
    if (!helper_->FieldTypes.IsEmpty()) {
        fields_ = helper_->FieldTypes;
    } else {
        for (int i = 0; i < helper_->FieldNames.size(); ++i) {
            QString name = helper_->FieldNames[i];
            if (name.isEmpty())
                name = QStringLiteral("Field_") + QString::number(i);
            if (fields_.Contains(name)) {
                int n = 2;
                while (fields_.Contains(name + QLatin1Char('_') + QString::number(n)))
                    ++n;
                name += QLatin1Char('_') + QString::number(n);
            }
            fields_.SetValue(name, creator_->DefaultType);
        }
    }
    return dialog_->ShowForFields(helper_->DefaultTableName, fields_);
}

QString TCreateTableCommand::GetCreatedTableName() const
{
    return dialog_->GetCreatedTableName();
}
