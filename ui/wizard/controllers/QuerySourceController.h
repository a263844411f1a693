#pragma once
// The source query page: the query text; the page changes when "Show Data" is pressed.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QPushButton;
class QToolButton;
class TQuerySourceOptions;
class TSqlEditor;

class TQuerySourceUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    TSqlEditor *edtSql = nullptr;
    QPushButton *btnGetFields = nullptr;
    QToolButton *btnRun = nullptr;
};

class TQuerySourceView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TQuerySourceView(TQuerySourceUIPackage *package);

    QString Sql() const;
    void SetSql(const QString &sql);
    bool CheckQuery();

private:
    TQuerySourceUIPackage *package_;
};

class TQuerySourceController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;
    bool CheckPage() override;

    TQuerySourceOptions *QueryOptions() const;
    TQuerySourceView *QueryView() const { return static_cast<TQuerySourceView *>(View.get()); }
};
