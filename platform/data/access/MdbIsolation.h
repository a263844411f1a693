#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class TJetEncryption;

//! What keeps a damaged Access file from taking the program down with libmdb, which trusts the
//! file: its catalogue is first read in a child process with a time and memory limit, and its
//! messages on stderr go to our debug log, once per kind.
class TMdbIsolation {
public:
    //! Opens the file, reads its catalogue and every table definition in a child process. Fails
    //! with a message naming the file as damaged when the child crashes, runs out of its time or
    //! memory, or cannot read the catalogue. The child reads an encrypted file through the
    //! cipher, as the program does.
    static void Probe(const QString &path, const std::shared_ptr<const TJetEncryption> &cipher = nullptr);

    //! While it lives, what libmdb writes to stderr is kept aside; at its end each kind of
    //! message goes to the debug log once.
    class TCapture {
    public:
        TCapture();
        ~TCapture();
        TCapture(const TCapture &) = delete;
        TCapture &operator=(const TCapture &) = delete;
        //! What libmdb wrote so far (up to the kept amount); the capture goes on.
        QByteArray Output() const;

    private:
        int saved_ = -1;
        int file_ = -1;
    };

    //! Logs each kind of line of libmdb's output once per process (digits do not make a kind).
    static void LogOutput(const QByteArray &output);
};
