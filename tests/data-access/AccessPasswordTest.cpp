// Access files protected by a password: Jet 4 files with a database password in the header,
// .accdb files encrypted with it (RC4 CryptoAPI and the agile AES scheme), and Jet 4 files whose
// pages are RC4-encoded with the header's key. Real files come from the shared samples (all hold
// the same "Table1" of three rows, password "password"); the rest are made by our writer.
#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/MetaData.h"
#include "platform/jet/JetDatabase.h"
#include "platform/jet/JetEncryption.h"
#include "platform/jet/JetTableWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nettle/arcfour.h>

namespace {

const QString kWrongPassword = QStringLiteral("Not a valid password.");

struct TProtectedSample {
    const char *File;
    //! How the pages are encrypted; empty for a password in the header only.
    const char *Encryption;
};

const TProtectedSample kSamples[] = {
    {"password-V2000_with-password.mdb", ""},
    {"password-V2003_with-password.mdb", ""},
    {"password-V2010_with-password.accdb", "agile AES-256"},
    // Named "agile 4.2" where it comes from, but its header is version 4.2 with the RC4
    // algorithm: the older CryptoAPI scheme.
    {"encrypted-office-agile-4.2.accdb", "RC4 CryptoAPI, 128-bit key"},
    {"encrypted-office-agile-4.4.accdb", "agile AES-256"},
};

QStringList UserTables(TConnection &connection)
{
    TMetaData meta(&connection);
    meta.MetaDataKind = QStringLiteral("Tables");
    meta.SetRestriction(QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE"));
    meta.Open();
    QStringList tables;
    for (; !meta.Eof(); meta.Next())
        tables << meta.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    return tables;
}

//! The error text of connecting with a password; empty when it connects.
QString ConnectError(const QString &file, const QString &password)
{
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Password = password;
    try {
        connection.Connect();
    } catch (const Error &e) {
        return e.Message();
    }
    return QString();
}

//! A Jet 4 or ACE file made by our writer: one table "People" of three rows.
void WriteFixture(const QString &path, const QString &password)
{
    TJetDatabase::TOptions options;
    options.Password = password;
    TJetDatabase database(path, TJetDatabase::FormatForPath(path), options);
    TJetTableDef people;
    people.Name = QStringLiteral("People");
    TJetColumn id;
    id.Name = QStringLiteral("Id");
    id.Type = TJetColumnType::LongInteger;
    TJetColumn name;
    name.Name = QStringLiteral("Name");
    name.Type = TJetColumnType::Text;
    name.Size = 40;
    TJetColumn note;
    note.Name = QStringLiteral("Note");
    note.Type = TJetColumnType::Memo;
    people.Columns = {id, name, note};
    TJetTableWriter &writer = database.CreateTable(people);
    writer.AddRow({int64_t(1), QStringLiteral("Ada"), QString(9000, QLatin1Char('a'))});
    writer.AddRow({int64_t(2), QStringLiteral("Grace"), QStringLiteral("short")});
    writer.AddRow({int64_t(3), QStringLiteral("Émilie"), TJetValue()});
    database.Close();
}

const QStringList kFixtureRows{QStringLiteral("1|Ada|") + QString(9000, QLatin1Char('a')), QStringLiteral("2|Grace|short"),
                               QStringLiteral("3|Émilie|NULL")};

QStringList FixtureRows(const QString &file, const QString &password)
{
    TConnection connection;
    connection.ProviderName = QStringLiteral("Access");
    connection.Database = file;
    connection.Password = password;
    connection.Connect();
    return QueryRows(connection, QStringLiteral("select Id, Name, Note from People order by Id"));
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(AccessPassword, EachProtectedSampleOpensWithItsPasswordOnly)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    for (const TProtectedSample &sample : kSamples) {
        const QString file = SamplesDir() + QLatin1Char('/') + QString::fromLatin1(sample.File);
        SCOPED_TRACE(sample.File);
        {
            TConnection connection;
            connection.ProviderName = QStringLiteral("Access");
            connection.Database = file;
            connection.Password = QStringLiteral("password");
            ASSERT_NO_THROW(connection.Connect());
            EXPECT_EQ(UserTables(connection), QStringList{QStringLiteral("Table1")});
            // The same three rows in every protected sample (the samples' README).
            EXPECT_EQ(QueryRows(connection, QStringLiteral("select * from Table1 order by ID")),
                      QStringList({QStringLiteral("1|One"), QStringLiteral("2|Two"), QStringLiteral("3|Three")}));
        }
        // Missing, wrong, and right but for case (Access compares passwords exactly).
        for (const QString &password : {QString(), QStringLiteral("wrong"), QStringLiteral("Password"), QStringLiteral("password ")})
            EXPECT_EQ(ConnectError(file, password), kWrongPassword) << "password \"" << password.toStdString() << "\"";
    }
}

TEST(AccessPassword, WrongPasswordFailsBeforeAnyPageIsRead)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    // Only the header page is left: a reader that went past it would fail on the damage instead.
    QTemporaryDir dir;
    for (const TProtectedSample &sample : kSamples) {
        SCOPED_TRACE(sample.File);
        const QString cut = dir.filePath(QString::fromLatin1(sample.File));
        WriteAll(cut, ReadAll(SamplesDir() + QLatin1Char('/') + QString::fromLatin1(sample.File)).left(4096));
        EXPECT_EQ(ConnectError(cut, QStringLiteral("guess")), kWrongPassword);
        EXPECT_NE(ConnectError(cut, QStringLiteral("password")), kWrongPassword);
    }
}

TEST(AccessPassword, EncryptedSamplesNameTheirScheme)
{
    if (SamplesDir().isEmpty())
        GTEST_SKIP() << "the Access samples folder ../shared/access-samples is not there";
    for (const TProtectedSample &sample : kSamples) {
        SCOPED_TRACE(sample.File);
        const QByteArray header = ReadAll(SamplesDir() + QLatin1Char('/') + QString::fromLatin1(sample.File)).left(4096);
        const auto cipher = TJetEncryption::ForHeader(reinterpret_cast<const uint8_t *>(header.constData()), size_t(header.size()),
                                                      QStringLiteral("password"));
        EXPECT_EQ(cipher ? cipher->Name() : QString(), QString::fromLatin1(sample.Encryption));
    }
}

TEST(AccessPassword, OurJet4FileWithAPasswordOpensOnlyWithIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("protected.mdb"));
    WriteFixture(file, QStringLiteral("Zeb ra9"));
    EXPECT_EQ(FixtureRows(file, QStringLiteral("Zeb ra9")), kFixtureRows);
    for (const QString &password : {QString(), QStringLiteral("zeb ra9"), QStringLiteral("Zeb ra")})
        EXPECT_EQ(ConnectError(file, password), kWrongPassword) << password.toStdString();

    // A file without a password opens whatever password is typed, as Access does.
    const QString open = dir.filePath(QStringLiteral("open.mdb"));
    WriteFixture(open, QString());
    EXPECT_EQ(FixtureRows(open, QString()), kFixtureRows);
    EXPECT_EQ(FixtureRows(open, QStringLiteral("anything")), kFixtureRows);
}

TEST(AccessPassword, Jet4PagesEncodedWithTheHeaderKeyAreRead)
{
    // No shared sample is encoded; the fixture follows the public description of the Jet header
    // (mdbtools' HACKING: the database key is the 4 bytes at 0x3E of the RC4-decoded header part
    // at 0x18) and encodes every page after the header with RC4, keyed by that key XOR the page
    // number as 4 little-endian bytes, the same block key the encrypted .accdb samples use.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    WriteFixture(plain, QStringLiteral("secret"));
    QByteArray bytes = ReadAll(plain);
    const uint8_t headerKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
    const uint32_t dbKey = 0x5A3C9E17;
    auto *data = reinterpret_cast<uint8_t *>(bytes.data());
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, 4, headerKey);
    arcfour_crypt(&rc4, 128, data + 0x18, data + 0x18);
    for (int i = 0; i < 4; ++i)
        data[0x3E + i] = uint8_t(dbKey >> (8 * i));
    arcfour_set_key(&rc4, 4, headerKey);
    arcfour_crypt(&rc4, 128, data + 0x18, data + 0x18);
    for (qsizetype page = 1; page < bytes.size() / 4096; ++page) {
        const uint32_t key = dbKey ^ uint32_t(page);
        const uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
        arcfour_set_key(&rc4, 4, keyBytes);
        arcfour_crypt(&rc4, 4096, data + page * 4096, data + page * 4096);
    }
    const QString encoded = dir.filePath(QStringLiteral("encoded.mdb"));
    WriteAll(encoded, bytes);
    EXPECT_EQ(FixtureRows(encoded, QStringLiteral("secret")), kFixtureRows);
    EXPECT_EQ(ConnectError(encoded, QStringLiteral("Secret")), kWrongPassword);
}
