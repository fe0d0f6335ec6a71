/*
 * Reads the version strings the build embeds in the program's own ELF executable and hands them
 * out as texts. readVersionBlock checks the ELF identity, byte order and class, then
 * sectionContents walks the section header table to find the section by name and returns its
 * bytes. parseBlock turns those bytes into a map of case-folded paths to texts, and
 * TEPInfoExe::ReadVersionInfo looks up each field under a prefix built from LangId and code page
 * 04E4. programFileVersion runs this on the running executable, and shortVersion cuts the result
 * to three characters.
 */
#include "app/core/verinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <elf.h>

#include <cstring>
#include <optional>

namespace morvale {

namespace {

// The whole array is compared, terminating NUL included, so a longer name that starts with these
// characters does not match.
constexpr char kSectionName[] = ".morvale_version";
// Bounds that no real version block or section name table comes near; a header claiming more is damaged.
constexpr quint64 kMaxBlockSize = 1 << 20;
constexpr quint64 kMaxNameTableSize = 16 << 20;
constexpr quint64 kMaxSections = 1 << 20;

bool readAt(QFile& file, quint64 offset, quint64 size, QByteArray& out)
{
    const quint64 fileSize = quint64(file.size());
    // Written as a subtraction so that a huge offset plus size cannot wrap around and pass the
    // check.
    if (offset > fileSize || size > fileSize - offset)
        return false;
    if (!file.seek(qint64(offset)))
        return false;
    out = file.read(qint64(size));
    return quint64(out.size()) == size;
}

// Has no bounds check of its own: each caller makes sure that offset plus sizeof(T) lies inside
// bytes.
template <typename T>
T structAt(const QByteArray& bytes, quint64 offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

// The contents of the named section; nothing when the file has no such section or its headers are
// inconsistent. Only the machine's own byte order is read: the program reads its own executable.
template <typename Ehdr, typename Shdr>
std::optional<QByteArray> sectionContents(QFile& file, const QByteArray& header)
{
    if (quint64(header.size()) < sizeof(Ehdr))
        return std::nullopt;
    const auto eh = structAt<Ehdr>(header, 0);
    // Requiring e_shentsize of at least sizeof(Shdr) lets every later structAt on the header table
    // read a whole entry inside the table.
    if (eh.e_shoff == 0 || eh.e_shentsize < sizeof(Shdr))
        return std::nullopt;

    QByteArray first;
    if (!readAt(file, eh.e_shoff, sizeof(Shdr), first))
        return std::nullopt;
    const auto section0 = structAt<Shdr>(first, 0);
    // ELF extended numbering: when e_shnum is 0 the real count is in section 0's sh_size, and when
    // e_shstrndx is SHN_XINDEX the name table's index is in its sh_link.
    const quint64 count = eh.e_shnum != 0 ? eh.e_shnum : quint64(section0.sh_size);
    const quint64 names = eh.e_shstrndx != SHN_XINDEX ? eh.e_shstrndx : quint64(section0.sh_link);
    // The count limit keeps count * e_shentsize far from overflow, and names below count keeps the
    // name section's header inside the table that is read next.
    if (count == 0 || count > kMaxSections || names >= count)
        return std::nullopt;

    QByteArray table;
    if (!readAt(file, eh.e_shoff, count * eh.e_shentsize, table))
        return std::nullopt;
    auto sectionHeader = [&](quint64 i) { return structAt<Shdr>(table, i * eh.e_shentsize); };

    const Shdr nameSection = sectionHeader(names);
    if (nameSection.sh_type == SHT_NOBITS || nameSection.sh_size > kMaxNameTableSize)
        return std::nullopt;
    QByteArray nameTable;
    if (!readAt(file, nameSection.sh_offset, nameSection.sh_size, nameTable))
        return std::nullopt;

    const qsizetype nameLength = qsizetype(sizeof(kSectionName)); // with its NUL
    for (quint64 i = 0; i < count; ++i) {
        const Shdr sh = sectionHeader(i);
        // A name offset must leave room for the full name with its NUL; the subtraction form
        // avoids overflow.
        if (sh.sh_name >= quint64(nameTable.size()) || quint64(nameTable.size()) - sh.sh_name < quint64(nameLength))
            continue;
        if (std::memcmp(nameTable.constData() + sh.sh_name, kSectionName, size_t(nameLength)) != 0)
            continue;
        // A matching section without file bytes gives an empty block, which readVersionBlock's
        // caller treats the same as no section.
        if (sh.sh_type == SHT_NOBITS || sh.sh_size == 0)
            return QByteArray();
        if (sh.sh_size > kMaxBlockSize)
            return std::nullopt;
        QByteArray contents;
        if (!readAt(file, sh.sh_offset, sh.sh_size, contents))
            return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

QByteArray readVersionBlock(const QString& exeName)
{
    if (exeName.isEmpty() || !QFileInfo(exeName).isFile())
        return {};
    QFile file(exeName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The 64-bit header size is read for both classes; sectionContents checks the bytes against
    // the size of its own Ehdr.
    const QByteArray header = file.read(sizeof(Elf64_Ehdr));
    if (header.size() < EI_NIDENT || std::memcmp(header.constData(), ELFMAG, SELFMAG) != 0)
        return {};
    const int ownOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (header.at(EI_DATA) != ownOrder)
        return {};
    std::optional<QByteArray> block;
    if (header.at(EI_CLASS) == ELFCLASS64)
        block = sectionContents<Elf64_Ehdr, Elf64_Shdr>(file, header);
    else if (header.at(EI_CLASS) == ELFCLASS32)
        block = sectionContents<Elf32_Ehdr, Elf32_Shdr>(file, header);
    // A class other than 32 or 64 bit, or any failure, yields an empty block.
    return block.value_or(QByteArray());
}

// "path=text" entries, each ending in a NUL; the first empty entry ends the block. Paths are matched
// without regard to case, as the hexadecimal digits of the language and code page may be written either way.
QHash<QString, QString> parseBlock(const QByteArray& block)
{
    QHash<QString, QString> entries;
    qsizetype start = 0;
    while (start < block.size()) {
        qsizetype end = block.indexOf('\0', start);
        if (end < 0)
            end = block.size();
        // For "a=1\0\0b=2" only "a" is read: the empty entry between the two NULs ends the block.
        if (end == start)
            break;
        const QByteArrayView entry(block.constData() + start, end - start);
        const qsizetype equals = entry.indexOf('=');
        // An entry without "=" or with an empty path before it is skipped.
        if (equals > 0) {
            const QString path = QString::fromUtf8(entry.first(equals)).toCaseFolded();
            // With a duplicate path the first entry wins.
            if (!entries.contains(path))
                entries.insert(path, QString::fromUtf8(entry.sliced(equals + 1)));
        }
        start = end + 1;
    }
    return entries;
}

} // namespace

TEPInfoExe::TEPInfoExe(QObject* parent) : QObject(parent) {}

void TEPInfoExe::ReadVersionInfo()
{
    const QByteArray block = readVersionBlock(ExeName);
    if (block.isEmpty())
        return;
    const QHash<QString, QString> entries = parseBlock(block);
    // With LangId "0409" the prefix is "StringFileInfo\040904E4\"; the lookup key is case-folded
    // to match parseBlock's keys.
    const QString prefix = QStringLiteral("StringFileInfo\\") + LangId + QStringLiteral("04E4\\");
    const std::pair<const char*, QString*> fields[] = {
        {"CompanyName", &CompanyName},       {"FileDescription", &FileDescription},
        {"FileVersion", &FileVersion},       {"InternalName", &InternalName},
        {"LegalCopyright", &LegalCopyright}, {"LegalTradeMarks", &LegalTradeMarks},
        {"ProductName", &ProductName},       {"Comments", &Comments},
    };
    for (const auto& [entry, field] : fields)
        *field = entries.value((prefix + QLatin1String(entry)).toCaseFolded());
}

QString shortVersion(const QString& fileVersion)
{
    return fileVersion.left(3);
}

QString programFileVersion()
{
    TEPInfoExe info;
    // Without an application object, the /proc/self/exe link gives the path of the running
    // executable.
    info.ExeName = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    info.ReadVersionInfo();
    return info.FileVersion;
}

QString programShortVersion()
{
    return shortVersion(programFileVersion());
}

} // namespace morvale
