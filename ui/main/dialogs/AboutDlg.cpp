#include "ui/main/dialogs/AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>
#include <libssh/libssh.h>

TAboutDlg::TAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Ferrymark"));
    auto *title = new QLabel(QStringLiteral("<h2>Ferrymark %1</h2>"
                                            "<p>Copies tables and query results from Microsoft Access databases into Oracle.</p>")
                                 .arg(QStringLiteral(FERRYMARK_VERSION)),
                             this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setWordWrap(true);
    auto *libraries = new QTextBrowser(this);
    libraries->setObjectName(QStringLiteral("memLicences"));
    // Nothing is fetched from the network: links open only when the user follows them.
    libraries->setOpenLinks(false);
    libraries->setHtml(QStringLiteral("<p>Built with these libraries, each under its own licence:</p><table cellpadding='3'>"
                                      "<tr><td><b>Qt</b> %1</td><td>GNU LGPL version 3</td></tr>"
                                      "<tr><td><b>mdbtools</b> (libmdb)</td><td>GNU LGPL version 2 or later</td></tr>"
                                      "<tr><td><b>unixODBC</b></td><td>GNU LGPL version 2.1</td></tr>"
                                      "<tr><td><b>libssh</b> %2</td><td>GNU LGPL version 2.1</td></tr>"
                                      "<tr><td><b>nettle</b></td><td>GNU LGPL version 3 or GNU GPL version 2</td></tr>"
                                      "</table><p>The Oracle ODBC driver a user installs comes under its maker's licence.</p>")
                              .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(ssh_version(0))));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(libraries, 1);
    layout->addWidget(buttons);
    resize(480, 380);
}
