#include "platform/jet/JetPageFile.h"

#include "platform/Error.h"
#include "platform/jet/JetEncryption.h"

#include <array>

TJetPageFile::TJetPageFile(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw Error(QStringLiteral("Can not write file \"%1\": %2").arg(path, file_.errorString()));
}

TJetPageFile::~TJetPageFile() = default;

uint32_t TJetPageFile::Allocate()
{
    return next_++;
}

void TJetPageFile::Write(uint32_t page, const uint8_t *data)
{
    const qint64 offset = qint64(page) * jet::PageSize;
    std::array<uint8_t, jet::PageSize> encrypted;
    if (encryption_ && page != 0) {
        std::copy(data, data + jet::PageSize, encrypted.begin());
        encryption_->EncryptPage(page, encrypted.data(), encrypted.size());
        data = encrypted.data();
    }
    if (!file_.seek(offset) || file_.write(reinterpret_cast<const char *>(data), jet::PageSize) != jet::PageSize)
        throw Error(QStringLiteral("Can not write file \"%1\": %2").arg(file_.fileName(), file_.errorString()));
}

void TJetPageFile::Close()
{
    if (!file_.isOpen())
        return;
    // A page handed out but never written (none should be) still has to exist.
    if (file_.size() < qint64(next_) * jet::PageSize && !file_.resize(qint64(next_) * jet::PageSize))
        throw Error(QStringLiteral("Can not write file \"%1\": %2").arg(file_.fileName(), file_.errorString()));
    if (!file_.flush())
        throw Error(QStringLiteral("Can not write file \"%1\": %2").arg(file_.fileName(), file_.errorString()));
    file_.close();
}
