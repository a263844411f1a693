#pragma once

#include <memory>
// After the standard headers: glib, which it includes, pulls in <type_traits> inside its C block.
#include <mdbtools.h>

class TJetEncryption;

//! The layer beneath libmdb for encrypted Access files. libmdb reads its pages through a stdio
//! stream; this stream reads the file's pages and decrypts each one in memory as it is asked
//! for, so the file never exists anywhere in the clear. A few pages are kept decrypted, because
//! libmdb reads the same data and long-value pages again and again.
class TDecryptingStream {
public:
    //! Opens the file with libmdb (its header page is readable as it is) and puts the decrypting
    //! stream under the handle in place of libmdb's own. nullptr when libmdb cannot open the
    //! file or the stream cannot be made. Clones of the handle share the stream.
    static MdbHandle *Open(const char *path, std::shared_ptr<const TJetEncryption> cipher);
};
