#pragma once

#include "platform/RttiUtil.h"

#include <QDialog>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

//! One step of a wizard as its step list shows it.
struct TWizardStep {
    QString Title;
    QString Comment;
};

//! Base of every wizard dialog: the step list on the left ("wimg1"), the page in a grid panel
//! on the right, and a button bar with "Back", "Next" and "Cancel" below it. The wizard sets
//! the three notifications; closing the dialog in any way closes the whole wizard.
class TWizardDlg : public QDialog, public TObject {
    Q_OBJECT
public:
    explicit TWizardDlg(QWidget *parent = nullptr);

    //! Fills the step list, marks step current and makes its title the caption.
    void SetSteps(const QList<TWizardStep> &steps, int current);
    //! Hides "Back" (the first page of a wizard).
    void HideBack();

    std::function<void()> OnBack;
    std::function<void()> OnNext;
    std::function<void()> OnCloseWizard;
    //! Asked before the dialog closes (by the user); false keeps it open.
    std::function<bool()> OnCloseQuery;

    QListWidget *StepImage = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;

    //! Makes a grid with the headers, named for the packages that look it up.
    static QTableWidget *NewGrid(QWidget *parent, const QString &name, const QStringList &headers);
    //! A label naming a control; its mnemonic moves to the control.
    static QLabel *NewLabel(QWidget *parent, const QString &text, QWidget *buddy = nullptr, const QString &name = {});

protected:
    //! The page's grid panel, filled by each dialog.
    QGridLayout *PageLayout() const { return page_; }
    //! The button bar, for dialogs with buttons of their own.
    QHBoxLayout *ButtonBar() const { return buttons_; }

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QGridLayout *page_;
    QHBoxLayout *buttons_;
};
