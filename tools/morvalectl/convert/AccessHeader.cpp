/*
 * Checks the first page of an Access file before any library reads it. read() refuses missing
 * paths and folders, reads up to 4096 bytes, and passes them with the file size to check().
 * check() tests the signature, the format version, that the size is a whole number of pages, and
 * that the password field is empty. The password test unmasks part of the page with RC4 and a
 * fixed key; for Jet 4 and later it also applies a second mask taken from the creation date stored
 * in the same page. Every failure throws ConvertError with the native path.
 */
#include "convert/AccessHeader.h"

#include "convert/ConvertError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cmath>
#include <cstring>

namespace morvale {

namespace {

constexpr int kVersionOffset = 0x14;
constexpr int kMaskedStart = 0x18; // the header bytes from here are RC4-masked with a fixed key
constexpr int kPasswordOffset = 0x42;
constexpr int kCreationDateOffset = 0x72; // Jet 4 and later: masks the password once more
constexpr int kHighestVersion = 0x06;     // Access 2019, the newest the library knows

// Plain RC4: a key schedule over 256 state bytes, then a keystream XORed onto data in place, so
// one call both masks and unmasks.
void rc4(const std::array<unsigned char, 4>& key, unsigned char* data, int size)
{
    std::array<unsigned char, 256> state{};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % key.size()]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        data[n] ^= state[(state[i] + state[j]) & 0xFF];
    }
}

// The database password field, unmasked: all zero when the file has no password.
bool hasPassword(const QByteArray& page, bool jet3)
{
    // Works on a copy, so the caller's page stays as it was read.
    QByteArray header = page.left(kMaskedStart + 128);
    auto* bytes = reinterpret_cast<unsigned char*>(header.data());
    // Jet 3 masks 126 bytes from kMaskedStart, later versions 128.
    rc4({0xC7, 0xDA, 0x39, 0x6B}, bytes + kMaskedStart, jet3 ? 126 : 128);
    // The password field is 20 bytes in Jet 3 and 40 in later versions.
    const int length = jet3 ? 20 : 40;
    std::array<unsigned char, 4> mask{};
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, bytes + kCreationDateOffset, sizeof created);
        created = qFromLittleEndian(created);
        // The whole part of the creation date, stored as a little-endian 32-bit integer, is the
        // second mask; a stored 36526.5 gives 36526. A value that is not finite, or is beyond 2e9
        // in size, gives a zero mask, which also keeps the qint32 cast from overflowing.
        const qint32 whole = std::isfinite(created) && std::fabs(created) < 2.0e9 ? qint32(created) : 0;
        qToLittleEndian(whole, mask.data());
    }
    // The four mask bytes repeat across the field, and any byte still nonzero means a password is
    // set. For Jet 3 the mask stays zero.
    for (int i = 0; i < length; ++i) {
        if ((bytes[kPasswordOffset + i] ^ mask[i % 4]) != 0)
            return true;
    }
    return false;
}

} // namespace

AccessHeader AccessHeader::read(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw ConvertError(QStringLiteral("%1 does not exist").arg(shown));
    if (info.isDir())
        throw ConvertError(QStringLiteral("%1 is a folder, not an Access database file").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConvertError(QStringLiteral("Cannot read %1: %2").arg(shown, file.errorString()));
    // At most 4096 bytes are read, the larger page size, so check() has a whole first page of
    // either format.
    return check(path, file.read(4096), file.size());
}

AccessHeader AccessHeader::check(const QString& path, const QByteArray& header, qint64 fileSize)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Each signature is compared over 16 bytes including its trailing null, and byte 0 must also
    // be zero.
    const bool jet = header.mid(4, 16) == QByteArray("Standard Jet DB\0", 16);
    const bool ace = header.mid(4, 16) == QByteArray("Standard ACE DB\0", 16);
    if (header.isEmpty() || header[0] != '\0' || !(jet || ace)) {
        // A SQLite file gets its own message, since it needs no conversion.
        if (header.startsWith(QByteArrayLiteral("SQLite format 3")))
            throw ConvertError(
                QStringLiteral("%1 is not a Microsoft Access database file: it is a SQLite database already, "
                               "which Morvale opens as it is")
                    .arg(shown));
        throw ConvertError(QStringLiteral("%1 is not a Microsoft Access database file").arg(shown));
    }
    // A page too short to hold the version byte gives -1, which is refused below just like a
    // version above kHighestVersion.
    const int version =
        header.size() > kVersionOffset ? static_cast<unsigned char>(header[kVersionOffset]) : -1;
    if (version < 0 || version > kHighestVersion)
        throw ConvertError(
            QStringLiteral("%1 is an Access database of a format (version %2) that mdbtools cannot "
                           "read; save it in Access as an .accdb or .mdb file of an older version")
                .arg(shown)
                .arg(version));
    const AccessHeader result(version);
    // Access allocates its files in whole pages; a copy that stops part-way through one was cut short.
    if (header.size() < result.pageSize() || fileSize < 3 * result.pageSize())
        throw ConvertError(QStringLiteral("%1 is damaged: it is only %2 bytes long (was the copy cut short?)")
                               .arg(shown)
                               .arg(fileSize));
    // For example, a Jet 4 file of 409700 bytes is 100 pages plus 100 bytes, so it is refused.
    if (fileSize % result.pageSize() != 0)
        throw ConvertError(QStringLiteral("%1 is damaged: it is %2 bytes long, not a whole number of %3-byte "
                                          "pages (was the copy cut short?)")
                               .arg(shown)
                               .arg(fileSize)
                               .arg(result.pageSize()));
    if (hasPassword(header, result.jet3()))
        throw ConvertError(
            QStringLiteral("%1 is protected by a database password; remove the password in Access "
                           "(open the file exclusively, then Unset Database Password, or "
                           "Decrypt Database) and convert it again")
                .arg(shown));
    return result;
}

// Versions 0 to 5 are named one by one; check() admits nothing above kHighestVersion, so the
// default names version 6.
QString AccessHeader::formatName() const
{
    switch (m_version) {
    case 0:
        return QStringLiteral("Access 97 (Jet 3)");
    case 1:
        return QStringLiteral("Access 2000-2003 (Jet 4)");
    case 2:
        return QStringLiteral("Access 2007 (ACE)");
    case 3:
        return QStringLiteral("Access 2010 (ACE)");
    case 4:
        return QStringLiteral("Access 2013 (ACE)");
    case 5:
        return QStringLiteral("Access 2016 (ACE)");
    default:
        return QStringLiteral("Access 2019 (ACE)");
    }
}

} // namespace morvale
