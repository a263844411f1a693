#include "platform/data/access/DecryptingStream.h"

#include "platform/jet/JetEncryption.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

//! Decrypted pages kept at once: a table scan alternates between its data page, the long values
//! it points to and the usage map.
constexpr size_t kKeptPages = 8;

struct TCookie {
    int Fd = -1;
    std::shared_ptr<const TJetEncryption> Cipher;
    size_t PageSize = 0;
    off64_t Position = 0;
    struct TKept {
        off64_t Page = -1;
        size_t Valid = 0;
        std::vector<uint8_t> Data;
    };
    std::array<TKept, kKeptPages> Kept;
    size_t NextSlot = 0;
    //! The stream's own buffer, ours so that it is wiped with the kept pages.
    std::vector<char> StreamBuffer;

    //! The decrypted page, read now or kept from before; nullptr past the end of the file.
    const TKept *Page(off64_t page)
    {
        for (const TKept &kept : Kept)
            if (kept.Page == page)
                return &kept;
        TKept &slot = Kept[NextSlot];
        NextSlot = (NextSlot + 1) % kKeptPages;
        slot.Data.resize(PageSize);
        slot.Page = -1;
        size_t got = 0;
        while (got < PageSize) {
            const ssize_t n = ::pread(Fd, slot.Data.data() + got, PageSize - got, off_t(page * off64_t(PageSize) + off64_t(got)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return nullptr;
            if (n == 0)
                break;
            got += size_t(n);
        }
        if (got == 0)
            return nullptr;
        Cipher->DecryptPage(uint32_t(page), slot.Data.data(), got);
        slot.Page = page;
        slot.Valid = got;
        return &slot;
    }
};

ssize_t ReadStream(void *cookie, char *buffer, size_t size)
{
    auto *c = static_cast<TCookie *>(cookie);
    size_t done = 0;
    while (done < size) {
        const off64_t page = c->Position / off64_t(c->PageSize);
        const size_t offset = size_t(c->Position % off64_t(c->PageSize));
        const TCookie::TKept *kept = c->Page(page);
        if (!kept || offset >= kept->Valid)
            break;
        const size_t n = std::min(size - done, kept->Valid - offset);
        std::memcpy(buffer + done, kept->Data.data() + offset, n);
        done += n;
        c->Position += off64_t(n);
    }
    return ssize_t(done);
}

int SeekStream(void *cookie, off64_t *offset, int whence)
{
    auto *c = static_cast<TCookie *>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) {
        base = c->Position;
    } else if (whence == SEEK_END) {
        struct stat st;
        if (::fstat(c->Fd, &st) != 0)
            return -1;
        base = st.st_size;
    } else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    if (base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    c->Position = base + *offset;
    *offset = c->Position;
    return 0;
}

int CloseStream(void *cookie)
{
    auto *c = static_cast<TCookie *>(cookie);
    // Decrypted pages do not outlive the handle.
    for (TCookie::TKept &kept : c->Kept)
        std::fill(kept.Data.begin(), kept.Data.end(), uint8_t(0));
    std::fill(c->StreamBuffer.begin(), c->StreamBuffer.end(), char(0));
    const int result = ::close(c->Fd);
    delete c;
    return result;
}

} // namespace

MdbHandle *TDecryptingStream::Open(const char *path, std::shared_ptr<const TJetEncryption> cipher)
{
    MdbHandle *mdb = mdb_open(path, MDB_NOFLAGS);
    if (!mdb)
        return nullptr;
    auto *cookie = new TCookie;
    cookie->Fd = ::open(path, O_RDONLY | O_CLOEXEC);
    cookie->Cipher = std::move(cipher);
    cookie->PageSize = size_t(mdb->fmt->pg_size);
    FILE *stream = cookie->Fd < 0 ? nullptr : fopencookie(cookie, "r", cookie_io_functions_t{ReadStream, nullptr, SeekStream, CloseStream});
    if (!stream) {
        if (cookie->Fd >= 0)
            ::close(cookie->Fd);
        delete cookie;
        mdb_close(mdb);
        return nullptr;
    }
    // A buffer of one page: an unbuffered cookie stream hands each fread to the read function
    // one byte at a time, which made every page cost thousands of calls. libmdb seeks to a page
    // and reads it whole, so each page read is now one call.
    cookie->StreamBuffer.resize(cookie->PageSize);
    std::setvbuf(stream, cookie->StreamBuffer.data(), _IOFBF, cookie->PageSize);
    std::fclose(mdb->f->stream);
    mdb->f->stream = stream;
    // The header's encoding key is the encryption's block key here, not libmdb's page key.
    mdb->f->db_key = 0;
    return mdb;
}
