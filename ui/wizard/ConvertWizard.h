#pragma once
// The conversion wizards: a chain of dialogs, one per step, over one session.

#include "platform/RttiUtil.h"
#include "ui/wizard/WizardDlg.h"

#include <QObject>
#include <memory>
#include <vector>

class QEventLoop;
class TConvertDlg;
class TConvertSession;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TItemMapDlg;
class TSummaryDlg;

//! Base of the three wizards. It owns its session, its packages, its page controllers and its
//! dialogs; closing any dialog closes the whole wizard.
class TConvertWizard : public QObject, public TObject {
    Q_OBJECT
public:
    ~TConvertWizard() override;

    //! The wizard of the convert type's kind, built and ready to show.
    static std::unique_ptr<TConvertWizard> Create(std::unique_ptr<TConvertTypeOptions> type);

    //! Shows the first dialog and returns when the wizard closes.
    void Run();
    //! Loads a session file and shows the summary dialog; returns when the wizard closes.
    void LoadSessionFile(const QString &fileName);
    //! Shows the first dialog and returns at once (the caller's event loop drives it).
    void Start();
    //! Loads a session file and shows the summary dialog, returning at once.
    void OpenSessionFile(const QString &fileName);
    //! Closes every dialog.
    void CloseWizard();
    bool IsClosed() const { return closed_; }

    //! The dialog showing now (none once closed).
    TWizardDlg *CurrentDialog() const;

    TConvertTypeOptions *ConvertType = nullptr;
    std::unique_ptr<TConvertSession> Session;
    std::unique_ptr<TConvertUIPackage> UIPackage;
    std::unique_ptr<TConvertSessionViewConfiguration> ViewConfiguration;
    QList<TWizardStep> StepCaptions;
    TWizardDlg *DestDlg = nullptr;
    TSummaryDlg *SummaryDlg = nullptr;
    TConvertDlg *ConvertDlg = nullptr;
    //! All dialogs in step order (owned).
    std::vector<std::unique_ptr<TWizardDlg>> Dialogs;

protected:
    TConvertWizard();
    //! The construction steps, in order.
    void Build(std::unique_ptr<TConvertTypeOptions> type);
    virtual void CreateSourceDialogs() = 0;
    virtual void CreateMiddleDialogs() {}
    virtual void BindSourceArea() = 0;
    virtual void BindMiddleArea() {}
    virtual void SourceNext() = 0;
    virtual void DestNext();
    virtual void AfterSessionCreated() {}
    //! The step list of the kind.
    virtual QList<TWizardStep> Steps() const = 0;

    //! A dialog of the factory's choice for an item type and dialog type.
    TWizardDlg *AddDialog(const QString &itemType, const QString &dlgType);
    TWizardDlg *AddDialog(std::unique_ptr<TWizardDlg> dialog);
    //! Hides the current dialog and shows another.
    void ShowDialog(TWizardDlg *dialog);
    void ShowSummary();
    //! Runs a step; an error is shown and the wizard stays on its page.
    void Guarded(const std::function<void()> &step);
    void RunConversion();

private:
    void Wire();
    void ShowSteps();

    TWizardDlg *current_ = nullptr;
    bool closing_ = false;
    bool closed_ = false;
    QEventLoop *loop_ = nullptr;
};

//! Table To Table and Query To Table: source, target, summary, convert.
class T1To1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    T1To1Wizard() = default;
    TWizardDlg *SourceDlg = nullptr;

protected:
    void CreateSourceDialogs() override;
    void BindSourceArea() override;
    void SourceNext() override;
    QList<TWizardStep> Steps() const override;
    friend class TConvertWizard;
};

//! Similar Tables To 1 Table: a set of source tables into one destination table.
class TNTo1Wizard : public TConvertWizard {
    Q_OBJECT
public:
    TNTo1Wizard() = default;
    TWizardDlg *SourceSetDlg = nullptr;
    //! File kinds of sibling products only; never here.
    bool IsFileKind = false;

protected:
    void CreateSourceDialogs() override;
    void BindSourceArea() override;
    void SourceNext() override;
    void AfterSessionCreated() override;
    QList<TWizardStep> Steps() const override;
    friend class TConvertWizard;
};

//! Tables To Tables: a set of source tables, each into its own destination table.
class TNToNWizard : public TNTo1Wizard {
    Q_OBJECT
public:
    TNToNWizard() = default;
    TItemMapDlg *ItemMapDlg = nullptr;

protected:
    void CreateMiddleDialogs() override;
    void BindMiddleArea() override;
    void DestNext() override;
    void AfterSessionCreated() override {}
    QList<TWizardStep> Steps() const override;
    friend class TConvertWizard;
};
