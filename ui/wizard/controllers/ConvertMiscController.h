#pragma once
// The summary page's error limit and log file.

#include "ui/wizard/DataConvertController.h"
#include "ui/wizard/DataConvertView.h"
#include "ui/wizard/UIPackage.h"

class QComboBox;
class QSpinBox;
class TConvertMiscOptions;
class TFileNameEdit;

class TConvertMiscUIPackage : public TUIPackage {
public:
    void Bind(QWidget *form) override;

    QSpinBox *edtErrorsToAllow = nullptr;
    TFileNameEdit *edtLogFile = nullptr;
    //! Optional: a form without them leaves the options as they are.
    QComboBox *cbbVerify = nullptr;
    TFileNameEdit *edtSummaryFile = nullptr;
};

//! The log file is chosen through its browse dialog only. Every name chosen is checked by
//! opening the file for appending, so a log that exists keeps its lines.
class TConvertMiscView : public TDataConvertView {
    Q_OBJECT
public:
    explicit TConvertMiscView(TConvertMiscUIPackage *package);

    int ErrorsToAllow() const;
    void SetErrorsToAllow(int count);
    QString LogFile() const;
    //! Shows the name without checking it (a loaded session's log file).
    void SetLogFile(const QString &name);
    //! Checks that the file can be written (created when missing); on failure shows the
    //! message and clears the name. True when the name is usable or empty.
    bool CheckLogFile();
    //! "off", "count" or "full"; empty when the form has no such list.
    QString Verify() const;
    void SetVerify(const QString &level);
    QString SummaryFile() const;
    void SetSummaryFile(const QString &name);

private:
    TConvertMiscUIPackage *package_;
};

class TConvertMiscController : public TDataConvertController {
public:
    void SaveToOptions() override;
    void LoadFromOptions() override;
    std::unique_ptr<TDataConvertView> CreateView() override;

    TConvertMiscOptions *MiscOptions() const;
    TConvertMiscView *MiscView() const { return static_cast<TConvertMiscView *>(View.get()); }
};
