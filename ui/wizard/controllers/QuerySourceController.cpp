#include "ui/wizard/controllers/QuerySourceController.h"

#include "session/QuerySourceOptions.h"
#include "ui/widgets/SqlEditor.h"
#include "ui/wizard/WizardMessages.h"

#include <QPushButton>
#include <QToolButton>

void TQuerySourceUIPackage::Bind(QWidget *form)
{
    edtSql = Find<TSqlEditor>(form, QStringLiteral("edtSql"));
    btnGetFields = Find<QPushButton>(form, QStringLiteral("btnGetFields"), true);
    btnRun = Find<QToolButton>(form, QStringLiteral("btnRun"), true);
}

TQuerySourceView::TQuerySourceView(TQuerySourceUIPackage *package) : package_(package)
{
    // Typing changes nothing yet: the query runs for its sample only when asked.
    RegisterEvent(package->btnGetFields, &QPushButton::clicked, QStringLiteral("OnClick"));
}

QString TQuerySourceView::Sql() const
{
    return package_->edtSql->toPlainText();
}

void TQuerySourceView::SetSql(const QString &sql)
{
    package_->edtSql->setPlainText(sql);
}

bool TQuerySourceView::CheckQuery()
{
    if (Sql().trimmed().isEmpty()) {
        TWizardMessages::PageMessage(package_->edtSql, QStringLiteral("Please input query."));
        return false;
    }
    return true;
}

TQuerySourceOptions *TQuerySourceController::QueryOptions() const
{
    return dynamic_cast<TQuerySourceOptions *>(Options);
}

std::unique_ptr<TDataConvertView> TQuerySourceController::CreateView()
{
    return std::make_unique<TQuerySourceView>(CastPackage<TQuerySourceUIPackage>(Package));
}

void TQuerySourceController::SaveToOptions()
{
    QueryOptions()->SetSql(QueryView()->Sql());
}

void TQuerySourceController::LoadFromOptions()
{
    QueryView()->SetSql(QueryOptions()->GetSql());
}

bool TQuerySourceController::CheckPage()
{
    return QueryView()->CheckQuery();
}
