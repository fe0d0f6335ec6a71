/*
 * Checks that TEPInfoExe reads a program's version entries from a named section of its ELF file,
 * and that shortVersion cuts a file version to a short form. Helpers build minimal ELF images
 * around a given string block, in 32- or 64-bit form and with an ordinary or extended section
 * count, so the parsing can be driven case by case. Fields are preset to "old" before a read,
 * which shows which ones the read overwrites, clears or leaves alone. The built program's entries
 * are checked against those parsed from the version source that the build generates.
 */
#include "app/core/verinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <elf.h>

#include <cstring>

using namespace morvale;

namespace {

// Joins the ten string fields in a fixed order with '|', so one comparison covers them all and an
// empty field shows as two adjacent bars.
QString entries(const TEPInfoExe& info)
{
    return QStringList{info.CompanyName,    info.FileDescription, info.FileVersion,
                       info.InternalName,   info.LegalCopyright,  info.LegalTradeMarks,
                       info.OriginalFilename, info.ProductName,   info.ProductVersion,
                       info.Comments}
        .join(QLatin1Char('|'));
}

// Marks every field so a comparison shows what a read touched: a failed read leaves all ten, while
// OriginalFilename and ProductVersion stay "old" even after a successful one.
void presetFields(TEPInfoExe& info)
{
    for (QString* field : {&info.CompanyName, &info.FileDescription, &info.FileVersion, &info.InternalName,
                           &info.LegalCopyright, &info.LegalTradeMarks, &info.OriginalFilename,
                           &info.ProductName, &info.ProductVersion, &info.Comments})
        *field = QStringLiteral("old");
}

// The entries() text of an object left untouched since presetFields.
const QString kAllOld = QStringLiteral("old|old|old|old|old|old|old|old|old|old");

template <typename T>
void append(QByteArray& out, const T& value)
{
    // Copies a header struct's raw bytes in the machine's byte order, which matches the EI_DATA
    // flag that elfFile sets.
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// A minimal file of the machine's byte order: the header, the section name table, the block and three
// section headers (none, the name table, the named section). With extendedCount the section count is
// stored the way files with very many sections store it.
template <typename Ehdr, typename Shdr>
QByteArray elfFile(const QByteArray& block, const QByteArray& sectionName, bool extendedCount)
{
    // The table opens with an empty name at offset 0, so ".shstrtab" sits at offset 1 and the
    // section name at 11 (1 + 9 characters + terminator), the sh_name values used below.
    const QByteArray names = QByteArray("\0.shstrtab\0", 11) + sectionName + '\0';
    const auto namesOffset = sizeof(Ehdr);
    const auto blockOffset = namesOffset + size_t(names.size());
    // The layout is header, name table, block, then the three section headers. For example, a
    // 64-byte Elf64 header with ".morvale_version" (16 characters) gives a 28-byte table, so the
    // block starts at 92.
    const auto headersOffset = blockOffset + size_t(block.size());

    Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = sizeof(Ehdr) == sizeof(Elf64_Ehdr) ? ELFCLASS64 : ELFCLASS32;
    eh.e_ident[EI_DATA] = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_EXEC;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Ehdr);
    eh.e_shoff = headersOffset;
    eh.e_shentsize = sizeof(Shdr);
    // In extended form the count is 0 and the name index SHN_XINDEX, so a reader must take the
    // real count from section 0's sh_size and the index from its sh_link, which are set just
    // below.
    eh.e_shnum = extendedCount ? 0 : 3;
    eh.e_shstrndx = extendedCount ? SHN_XINDEX : 1;

    Shdr none{};
    if (extendedCount) {
        none.sh_size = 3;
        none.sh_link = 1;
    }
    Shdr nameTable{};
    nameTable.sh_name = 1;
    nameTable.sh_type = SHT_STRTAB;
    nameTable.sh_offset = namesOffset;
    nameTable.sh_size = decltype(nameTable.sh_size)(names.size());
    Shdr version{};
    // Offset 11 in the name table is the requested section name.
    version.sh_name = 11;
    version.sh_type = SHT_PROGBITS;
    version.sh_flags = SHF_ALLOC;
    version.sh_offset = blockOffset;
    version.sh_size = decltype(version.sh_size)(block.size());

    QByteArray out;
    append(out, eh);
    out += names;
    out += block;
    append(out, none);
    append(out, nameTable);
    append(out, version);
    return out;
}

// Each entry ends in a NUL and one more NUL ends the block, so the reader meets an empty entry as
// the end.
QByteArray block(const QStringList& entries)
{
    QByteArray out;
    for (const QString& e : entries)
        out += e.toUtf8() + '\0';
    return out + '\0';
}

} // namespace

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void creation();
    void builtProgram();
    void otherLanguageReadsEmpty();
    void filesWithoutBlock_data();
    void filesWithoutBlock();
    void craftedFiles_data();
    void craftedFiles();
    void shortVersions_data();
    void shortVersions();

private:
    QTemporaryDir m_dir;
};

void TestVersionInfo::creation()
{
    const TEPInfoExe info;
    // A fresh object asks for language "0409" and has no file name and no entries.
    QCOMPARE(info.LangId, QStringLiteral("0409"));
    QVERIFY(info.ExeName.isEmpty());
    QCOMPARE(entries(info), QStringLiteral("|||||||||"));
}

// The entries the build wrote, taken from the generated source of the block: one string literal a line,
// "StringFileInfo\\040904E4\\<Entry>=<text>\0".
QHash<QString, QString> builtEntries()
{
    QHash<QString, QString> entries;
    QFile source(QStringLiteral(MORVALE_VERSION_SOURCE));
    // A missing source yields an empty hash, which builtProgram's count of 10 then catches.
    if (!source.open(QIODevice::ReadOnly))
        return entries;
    // Backslashes are escaped in the source text, so the pattern matches two where the block holds
    // one; group 1 is the entry name and group 2 the text up to the literal \0.
    const QRegularExpression line(QStringLiteral(R"re("StringFileInfo\\\\040904E4\\\\(\w+)=(.*)\\0")re"));
    const QString text = QString::fromUtf8(source.readAll());
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Doubled backslashes in the captured text become single ones, as the compiled string
        // holds them.
        entries.insert(m.captured(1), m.captured(2).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    }
    return entries;
}

void TestVersionInfo::builtProgram()
{
    const QHash<QString, QString> built = builtEntries();
    QCOMPARE(built.size(), 10);

    TEPInfoExe info;
    info.ExeName = QStringLiteral(MORVALE_EXECUTABLE);
    // The path comes from the build, so this reads the actual program file.
    info.ReadVersionInfo();
    QCOMPARE(info.CompanyName, QStringLiteral("Velmora Software"));
    QCOMPARE(info.FileVersion, QStringLiteral(MORVALE_FILE_VERSION));
    QCOMPARE(info.FileDescription, built.value(QStringLiteral("FileDescription")));
    QCOMPARE(info.InternalName, built.value(QStringLiteral("InternalName")));
    QCOMPARE(info.LegalCopyright, built.value(QStringLiteral("LegalCopyright")));
    QCOMPARE(info.LegalTradeMarks, built.value(QStringLiteral("LegalTradeMarks")));
    QCOMPARE(info.ProductName, built.value(QStringLiteral("ProductName")));
    QCOMPARE(info.Comments, built.value(QStringLiteral("Comments")));
    QVERIFY(!info.FileDescription.isEmpty() && !info.Comments.isEmpty());
    // In the block, but never read.
    QVERIFY(!built.value(QStringLiteral("OriginalFilename")).isEmpty());
    QVERIFY(info.OriginalFilename.isEmpty());
    QVERIFY(info.ProductVersion.isEmpty());
    // shortVersion keeps the first three characters, as the shortVersions rows show.
    QCOMPARE(shortVersion(info.FileVersion), QStringLiteral(MORVALE_FILE_VERSION).left(3));
}

void TestVersionInfo::otherLanguageReadsEmpty()
{
    TEPInfoExe info;
    presetFields(info);
    info.ExeName = QStringLiteral(MORVALE_EXECUTABLE);
    info.LangId = QStringLiteral("0407");
    info.ReadVersionInfo();
    // No entry matches language "0407", yet the section is found, so the eight fields the reader
    // handles are cleared and the other two keep "old".
    QCOMPARE(entries(info), QStringLiteral("||||||old||old|"));
}

void TestVersionInfo::filesWithoutBlock_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // written to "file" in the temporary folder unless null

    QFile program(QStringLiteral(MORVALE_EXECUTABLE));
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray whole = program.readAll();
    // The "program cut short" row takes 4096 bytes, so the program must be longer for the cut to
    // drop anything.
    QVERIFY(whole.size() > 4096);

    QByteArray badHeaders = whole;
    const quint64 huge = ~quint64(0) - 8;
    // The offsets are those of the 64-bit header, so these rows take the program to be a 64-bit
    // file in the machine's byte order.
    std::memcpy(badHeaders.data() + offsetof(Elf64_Ehdr, e_shoff), &huge, sizeof(huge));
    QByteArray badNames = whole;
    const quint16 badIndex = 0xfffe;
    // This puts a name table index far beyond the program's section headers.
    std::memcpy(badNames.data() + offsetof(Elf64_Ehdr, e_shstrndx), &badIndex, sizeof(badIndex));

    // The test executable has no version section, so reading it leaves every field as preset.
    QTest::newRow("an executable without one (this test)") << QCoreApplication::applicationFilePath() << QByteArray();
    QTest::newRow("no file") << m_dir.filePath(QStringLiteral("missing")) << QByteArray();
    QTest::newRow("no name") << QString() << QByteArray();
    QTest::newRow("a folder") << m_dir.path() << QByteArray();
    // An empty but non-null array creates a zero-byte file.
    QTest::newRow("empty file") << m_dir.filePath(QStringLiteral("empty")) << QByteArray("");
    // The text holds a well-formed entry but is no ELF file, so no entry may be taken from it.
    QTest::newRow("text file") << m_dir.filePath(QStringLiteral("text"))
                               << QByteArray("StringFileInfo\\040904E4\\FileVersion=9.9") + QByteArray(2, '\0');
    QTest::newRow("program cut short") << m_dir.filePath(QStringLiteral("cut")) << whole.left(4096);
    QTest::newRow("section headers out of the file") << m_dir.filePath(QStringLiteral("headers")) << badHeaders;
    QTest::newRow("name table index out of range") << m_dir.filePath(QStringLiteral("names")) << badNames;
    // The image is well formed, but its only named section has another name.
    QTest::newRow("no section of that name")
        << m_dir.filePath(QStringLiteral("other"))
        << elfFile<Elf64_Ehdr, Elf64_Shdr>(block({"StringFileInfo\\040904E4\\FileVersion=9.9"}), ".rodata", false);
    QTest::newRow("empty section") << m_dir.filePath(QStringLiteral("zero"))
                                   << elfFile<Elf64_Ehdr, Elf64_Shdr>(QByteArray(), ".morvale_version", false);
}

void TestVersionInfo::filesWithoutBlock()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    // isNull, not isEmpty, is what keeps the empty-file row writing a file while the path-only
    // rows write nothing.
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    TEPInfoExe info;
    presetFields(info);
    info.ExeName = file;
    info.ReadVersionInfo();
    QCOMPARE(entries(info), kAllOld);

    TEPInfoExe fresh;
    fresh.ExeName = file;
    fresh.ReadVersionInfo();
    // Without a read version, FileVersion stays empty and so does its short form.
    QCOMPARE(shortVersion(fresh.FileVersion), QString());
}

void TestVersionInfo::craftedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("langId");
    QTest::addColumn<QString>("expected");

    const QStringList full{"StringFileInfo\\040904E4\\CompanyName=Acme",
                           "StringFileInfo\\040904E4\\FileDescription=Crib",
                           "StringFileInfo\\040904E4\\FileVersion=12.3.0.1",
                           "StringFileInfo\\040904E4\\InternalName=crib",
                           "StringFileInfo\\040904E4\\LegalCopyright=(C) Acme",
                           "StringFileInfo\\040904E4\\LegalTradeMarks=TM",
                           "StringFileInfo\\040904E4\\ProductName=Crib Pro",
                           "StringFileInfo\\040904E4\\Comments=a=b"};
    // OriginalFilename and ProductVersion are not in the block and stay "old", and Comments keeps
    // everything after the first '='.
    const QString fullExpected = QStringLiteral("Acme|Crib|12.3.0.1|crib|(C) Acme|TM|old|Crib Pro|old|a=b");
    QStringList lacking = full;
    // Index 5 is the LegalTradeMarks entry; once the block is found, its field is emptied rather
    // than left "old".
    lacking.removeAt(5);

    QTest::newRow("64-bit") << elfFile<Elf64_Ehdr, Elf64_Shdr>(block(full), ".morvale_version", false) << "0409"
                            << fullExpected;
    QTest::newRow("32-bit") << elfFile<Elf32_Ehdr, Elf32_Shdr>(block(full), ".morvale_version", false) << "0409"
                            << fullExpected;
    QTest::newRow("extended section count") << elfFile<Elf64_Ehdr, Elf64_Shdr>(block(full), ".morvale_version", true)
                                            << "0409" << fullExpected;
    QTest::newRow("32-bit, extended section count")
        << elfFile<Elf32_Ehdr, Elf32_Shdr>(block(full), ".morvale_version", true) << "0409" << fullExpected;
    QTest::newRow("entry missing") << elfFile<Elf64_Ehdr, Elf64_Shdr>(block(lacking), ".morvale_version", false)
                                   << "0409" << "Acme|Crib|12.3.0.1|crib|(C) Acme||old|Crib Pro|old|a=b";
    QTest::newRow("other language asked") << elfFile<Elf64_Ehdr, Elf64_Shdr>(block(full), ".morvale_version", false)
                                          << "0407" << "||||||old||old|";
    QStringList german = full;
    for (QString& e : german)
        e.replace(QStringLiteral("0409"), QStringLiteral("0407"));
    QTest::newRow("other language filed") << elfFile<Elf64_Ehdr, Elf64_Shdr>(block(german), ".morvale_version", false)
                                          << "0407" << fullExpected;
    // Two blocks sit back to back: the first one's empty entry ends the read, so FileDescription
    // from the second is never seen.
    QTest::newRow("block ends at the empty entry")
        << elfFile<Elf64_Ehdr, Elf64_Shdr>(block({full.at(0)}) + block({full.at(1)}), ".morvale_version", false)
        << "0409" << "Acme||||||old||old|";
    // Without a closing empty entry the reader still takes every entry up to the section's end,
    // the last one included.
    QTest::newRow("no terminating entry")
        << elfFile<Elf64_Ehdr, Elf64_Shdr>(full.at(0).toUtf8() + '\0' + full.at(2).toUtf8(), ".morvale_version", false)
        << "0409" << "Acme||12.3.0.1||||old||old|";
    // Entry text is decoded as UTF-8.
    QTest::newRow("UTF-8 text") << elfFile<Elf64_Ehdr, Elf64_Shdr>(
                                       block({QString::fromUtf8("StringFileInfo\\040904E4\\CompanyName=J\xC3\xBCrgen")}),
                                       ".morvale_version", false)
                                << "0409" << QString::fromUtf8("J\xC3\xBCrgen||||||old||old|");
}

void TestVersionInfo::craftedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, langId);
    QFETCH(QString, expected);

    // Every row writes the same file, truncated first, so no bytes from an earlier, longer image
    // remain.
    const QString file = m_dir.filePath(QStringLiteral("crafted"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();

    TEPInfoExe info;
    presetFields(info);
    info.ExeName = file;
    info.LangId = langId;
    info.ReadVersionInfo();
    QCOMPARE(entries(info), expected);
}

void TestVersionInfo::shortVersions_data()
{
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1.0.0.0") << "1.0.0.0" << "1.0";
    QTest::newRow("12.3.0.1") << "12.3.0.1" << "12.";
    QTest::newRow("short text taken whole") << "7" << "7";
    QTest::newRow("empty") << "" << "";
}

void TestVersionInfo::shortVersions()
{
    QFETCH(QString, fileVersion);
    QFETCH(QString, expected);
    QCOMPARE(shortVersion(fileVersion), expected);
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_verinfo.moc"
