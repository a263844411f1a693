#include "ui/main/dialogs/StartTaskDlg.h"

#include "platform/ProcessFlags.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "ui/widgets/WizardKind.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *NewLink(QWidget *parent, const QString &text, const QIcon &icon)
{
    auto *link = new QToolButton(parent);
    link->setText(text);
    link->setIcon(icon);
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setAutoRaise(true);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

} // namespace

TStartTaskDlg::TStartTaskDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Start a task - Ferrymark"));
    auto *layout = new QVBoxLayout(this);
    auto *wizards = new QGroupBox(QStringLiteral("Wizard"), this);
    auto *wizardLayout = new QVBoxLayout(wizards);
    auto *sessions = new QGroupBox(QStringLiteral("Open Saved Session"), this);
    auto *sessionLayout = new QVBoxLayout(sessions);
    for (const TWizardKind &kind : WizardKinds()) {
        QToolButton *wizard = NewLink(wizards, kind.StartCaption, style()->standardIcon(QStyle::SP_ArrowForward));
        wizard->setObjectName(QStringLiteral("lnk") + kind.ConvertType);
        connect(wizard, &QToolButton::clicked, this, [this, kind] {
            Act([this, kind] {
                if (OnWizard)
                    OnWizard(kind.ConvertType);
            });
        });
        wizardLayout->addWidget(wizard);
        WizardLinks << wizard;

        QToolButton *session = NewLink(sessions, kind.SessionCaption, style()->standardIcon(QStyle::SP_DialogOpenButton));
        session->setObjectName(QStringLiteral("lnk") + kind.ConvertType + QStringLiteral("Session"));
        session->setPopupMode(QToolButton::MenuButtonPopup);
        auto *recent = new QMenu(session);
        // The recent files are read when the list opens, so a file saved meanwhile shows.
        connect(recent, &QMenu::aboutToShow, this, [this, recent, kind] {
            recent->clear();
            const QStringList files = RecentSessionFiles(kind.ConvertType);
            if (files.isEmpty())
                recent->addAction(QStringLiteral("(none)"))->setEnabled(false);
            for (const QString &file : files)
                recent->addAction(file, this, [this, kind, file] {
                    Act([this, kind, file] {
                        if (OnOpenSession)
                            OnOpenSession(kind.ConvertType, file);
                    });
                });
        });
        session->setMenu(recent);
        connect(session, &QToolButton::clicked, this, [this, kind] {
            Act([this, kind] {
                if (OnOpenSession)
                    OnOpenSession(kind.ConvertType, QString());
            });
        });
        sessionLayout->addWidget(session);
        SessionLinks << session;
    }
    layout->addWidget(wizards);
    layout->addWidget(sessions);

    chkNotShow = new QCheckBox(QStringLiteral("&Do not show on start"), this);
    chkNotShow->setObjectName(QStringLiteral("chkNotShow"));
    chkNotShow->setChecked(!TProcessFlags::ShowLaunchDialog);
    connect(chkNotShow, &QCheckBox::clicked, this, [](bool notShow) {
        TProcessFlags::ShowLaunchDialog = !notShow;
        WriteUserSetting(QStringLiteral("Software\\Ombrelle\\Ferrymark"), QStringLiteral("NotShowLaunch"), BoolToText(notShow));
    });
    auto *buttons = new QDialogButtonBox(this);
    btnClose = buttons->addButton(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkNotShow);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

void TStartTaskDlg::Act(const std::function<void()> &action)
{
    accept();
    action();
}
