#pragma once

#include <QString>
#include <functional>

class QWidget;

//! The messages of the wizard pages: a page check's short message (then the focus moves to
//! the offending control), errors, and yes/no questions. Tests and scripted runs replace the
//! boxes through the hooks.
struct TWizardMessages {
    //! Shows a page check's message, then focuses the control (when given).
    static void PageMessage(QWidget *focus, const QString &text);
    //! Shows an error of a command.
    static void ErrorMessage(QWidget *parent, const QString &text);
    //! Asks a question with Yes and No; true for Yes.
    static bool AskYesNo(QWidget *parent, const QString &text);

    //! When set, receives every message (kind "info", "error") in place of a box.
    static std::function<void(const QString &kind, const QString &text)> OnMessage;
    //! When set, answers every question in place of a box.
    static std::function<bool(const QString &text)> OnQuestion;
};
