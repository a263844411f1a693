#pragma once

#include "platform/jet/JetFormat.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

class TJetEncryption;

//! The database file as a sequence of pages: hands out page numbers and writes whole pages.
//! Pages may be written in any order; a page that is handed out is written before Close.
class TJetPageFile {
public:
    //! Creates (or truncates) the file; an Error names the file when it cannot be written.
    explicit TJetPageFile(const QString &path);
    ~TJetPageFile();

    TJetPageFile(const TJetPageFile &) = delete;
    TJetPageFile &operator=(const TJetPageFile &) = delete;

    //! A new page number at the end of the file.
    uint32_t Allocate();
    //! Writes one page of PageSize bytes (encrypted when the file is).
    void Write(uint32_t page, const uint8_t *data);
    //! Every page after the header is encrypted from now on.
    void SetEncryption(std::shared_ptr<const TJetEncryption> encryption) { encryption_ = std::move(encryption); }
    //! Number of pages handed out so far.
    uint32_t PageCount() const { return next_; }
    //! Flushes and closes; an Error when the data could not be written.
    void Close();
    //! The file name, for messages.
    QString Path() const { return file_.fileName(); }

private:
    QFile file_;
    uint32_t next_ = 0;
    std::shared_ptr<const TJetEncryption> encryption_;
};
