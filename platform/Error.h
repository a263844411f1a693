#pragma once

#include <QString>
#include <exception>
#include <string>

//! The one error type of the program: a message for the user or the log.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

    //! The message as the user sees it.
    const QString &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

//! An error that carries nothing to show: the operation was abandoned on purpose.
class SilentAbort : public Error {
public:
    SilentAbort() : Error(QStringLiteral("Operation aborted")) {}
};

//! A failure after which the current item cannot go on: rows already sent may not have been
//! stored (a failed commit), so the item ends instead of carrying on row by row.
class ItemFailure : public Error {
public:
    using Error::Error;
};

//! The connection to a database is gone: nothing more can be written through it, so the item
//! and the run end with this one error.
class ConnectionLost : public ItemFailure {
public:
    using ItemFailure::ItemFailure;
};

//! The message of any exception, for the places that contain errors.
inline QString ErrorMessage(const std::exception &e)
{
    if (auto *err = dynamic_cast<const Error *>(&e))
        return err->Message();
    return QString::fromUtf8(e.what());
}
