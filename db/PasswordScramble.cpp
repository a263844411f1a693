#include "db/PasswordScramble.h"

#include "platform/AppConfig.h"
#include "platform/Error.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <nettle/des.h>

namespace {

// The key: the first eight hex digits (upper case) of the MD5 of the phrase's first n bytes of
// UTF-16LE text, n being its length in characters.
des_ctx KeyContext()
{
    const QString phrase = TAppConfig::Instance().PassPhrase;
    const QByteArray utf16(reinterpret_cast<const char *>(phrase.utf16()), phrase.size() * 2);
    const QByteArray digest = QCryptographicHash::hash(utf16.left(phrase.size()), QCryptographicHash::Md5).toHex().toUpper();
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(digest.constData()));
    return ctx;
}

// One byte per character as the stored format has it; text with characters beyond Latin-1 is
// kept as UTF-8 so that it comes back whole.
QByteArray PasswordBytes(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text.toUtf8();
    return text.toLatin1();
}

QString PasswordText(const QByteArray &bytes)
{
    bool beyondLatin1 = false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        for (QChar c : decoded)
            beyondLatin1 = beyondLatin1 || c.unicode() > 0xFF;
    return beyondLatin1 ? decoded : QString::fromLatin1(bytes);
}

} // namespace

QString ScramblePassword(const QString &text)
{
    if (!text.isEmpty() && text.back() == QChar(0))
        throw Error(QStringLiteral("Error: the last char is NULL char."));
    QByteArray plain = PasswordBytes(text);
    while (plain.size() % DES_BLOCK_SIZE != 0)
        plain.append('\0');
    QByteArray cipher(plain.size(), '\0');
    des_ctx ctx = KeyContext();
    des_encrypt(&ctx, plain.size(), reinterpret_cast<uint8_t *>(cipher.data()), reinterpret_cast<const uint8_t *>(plain.constData()));
    return QString::fromLatin1(cipher.toHex());
}

QString UnscramblePassword(const QString &hexText)
{
    for (QChar c : hexText)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            throw Error(QStringLiteral("Error: not a Hex String"));
    if (hexText.size() % 2 != 0)
        throw Error(QStringLiteral("Error: not a Hex String"));
    QByteArray cipher = QByteArray::fromHex(hexText.toLatin1());
    // A damaged text that is not whole blocks: decipher what there is.
    cipher.truncate(cipher.size() - cipher.size() % DES_BLOCK_SIZE);
    QByteArray plain(cipher.size(), '\0');
    des_ctx ctx = KeyContext();
    des_decrypt(&ctx, cipher.size(), reinterpret_cast<uint8_t *>(plain.data()), reinterpret_cast<const uint8_t *>(cipher.constData()));
    while (!plain.isEmpty() && plain.back() == '\0')
        plain.chop(1);
    return PasswordText(plain);
}
