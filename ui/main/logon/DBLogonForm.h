#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TDBLogon;
class TDBLogonOption;

//! How a logon form is used: a settings page, a dialog of its own, a page of the two-sided
//! logon dialog, or values only (no connect button, help or status).
enum class TFormUseMode : std::uint8_t { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

//! The logon form of one database kind: edits that kind's logon option and connects. Every kind's
//! form holds controls named "lblConnect", "btnConnect", "btnHelp" and "cbbRecentDatabases".
class TDBLogonForm : public QWidget {
    Q_OBJECT
public:
    explicit TDBLogonForm(QWidget *parent = nullptr);

    //! Binds the logon (not owned) and the role its connection plays ("Source", "Dest"); fills
    //! the form from the recent entries.
    void SetLogon(TDBLogon *logon, const QString &role);
    TDBLogon *Logon() const { return logon_; }
    void SetFormUseMode(TFormUseMode mode);
    TFormUseMode FormUseMode() const { return mode_; }
    //! The status label from the connection's state.
    void ShowStatus();
    //! The connect button: checks, connects, remembers the entry. False when it did not connect.
    bool Connect();
    //! Whether the form holds what a connect needs (nothing is shown).
    bool HasInput();
    //! The provider name of the form's kind ("Access", "Oracle").
    QString ProviderName() const;
    //! "logon/" + provider name in lower case + "_logon.html".
    QString HelpTopic() const;

signals:
    //! A connect attempt ended (connected or not).
    void ConnectFinished(bool connected);

protected:
    void showEvent(QShowEvent *event) override;
    //! The kind's own set-up; calls FillRecentDatabases at its end.
    virtual void InitForm() = 0;
    virtual void LoadFromOption(const TDBLogonOption &option) = 0;
    virtual void SaveToOption(TDBLogonOption &option) = 0;
    //! Kind checks beyond the option's own (the Access engine notice); false stops the connect.
    virtual bool CheckKindInput() { return true; }
    //! Shows the control a message is about (a kind may switch pages first).
    virtual void FocusControl(const QString &name);
    //! Fills "cbbRecentDatabases" and loads the selected entry.
    void FillRecentDatabases();
    //! The bottom row every kind shows: the status label, "Help" and "Connect".
    QHBoxLayout *NewConnectRow();
    //! Finds the four common controls by name.
    void BindControls();
    void SetStatus(const QString &text, const QColor &color);

    TDBLogon *logon_ = nullptr;
    QString role_;
    TFormUseMode mode_ = TFormUseMode::fumMultiLogon;
    QLabel *lblConnect_ = nullptr;
    QPushButton *btnConnect_ = nullptr;
    QPushButton *btnHelp_ = nullptr;
    QComboBox *cbbRecentDatabases_ = nullptr;

private:
    void LoadRecent(const QString &name);
    bool filling_ = false;
};

//! Makes a kind's logon form by class name ("UAccessLogonForm.TAccessLogonForm").
using TLogonFormCreator = std::function<TDBLogonForm *(QWidget *parent)>;
void RegisterLogonForm(const QString &className, TLogonFormCreator creator);
//! The logon form of a kind; fails with "Can not find class type: " + class name.
TDBLogonForm *CreateLogonForm(const QString &kind, QWidget *parent = nullptr);
//! Registers the Access and Oracle logon forms.
void RegisterLogonForms();
