#include "ui/wizard/pages/SaveSessionDlg.h"

#include "session/SessionSaver.h"
#include "ui/widgets/FileNameEdit.h"
#include "ui/wizard/WizardMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSaveSessionDlg::TSaveSessionDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Session"));
    auto *layout = new QVBoxLayout(this);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    edtFileName = new TFileNameEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->SaveDialog = true;
    lblText->setBuddy(edtFileName);
    layout->addWidget(lblText);
    layout->addWidget(edtFileName);
    layout->addStretch(1);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnSaveAndBatch = buttons->addButton(QStringLiteral("Save && Make Batch File"), QDialogButtonBox::AcceptRole);
    btnSaveAndBatch->setObjectName(QStringLiteral("btnSaveAndBatch"));
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    layout->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(false); });
    connect(btnSaveAndBatch, &QPushButton::clicked, this, [this] { Confirm(true); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 150);
}

void TSaveSessionDlg::SetRequest(const TSessionSaveRequest &request)
{
    setWindowTitle(request.Caption);
    lblText->setText(request.Text);
    edtFileName->Edit()->setText(request.FileName);
    edtFileName->Filter = request.Filter;
    edtFileName->DefaultExt = request.DefaultExt;
    defaultExt_ = request.DefaultExt;
}

QString TSaveSessionDlg::FileName() const
{
    return edtFileName->FileName();
}

void TSaveSessionDlg::Confirm(bool makeBatch)
{
    QString name = FileName();
    QString message;
    const bool usable = CheckSessionFileName(name, defaultExt_, message);
    if (!message.isEmpty() || !usable) {
        TWizardMessages::PageMessage(edtFileName, message);
        return;
    }
    edtFileName->Edit()->setText(name);
    makeBatch_ = makeBatch;
    accept();
}

bool TSaveSessionDlg::Choose(TSessionSaveRequest &request)
{
    TSaveSessionDlg dialog(QApplication::activeWindow());
    dialog.SetRequest(request);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.FileName = dialog.FileName();
    request.MakeBatchFile = dialog.MakeBatchFile();
    return true;
}
