/*
 * Exercises IniFile, a reader and writer of sectioned key=value settings files, against real files
 * in a fresh temporary folder. Each test writes bytes with putFile, runs IniFile reads or writes,
 * then reads the file back with fileBytes and compares it byte for byte, so layout, line ends and
 * unknown content are all checked. Data-driven tests pair a _data method that builds rows with a
 * method that fetches each row's columns. POSIX stat and chmod are used to check and force file
 * modes, so these tests assume a Unix-like file system.
 */
#include "config/AppError.h"
#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace morvale;

namespace {

// One write of a test case: "section|key|value", or "section||k1=v1;k2=v2" for a writeSection call.
using Writes = QStringList;

// Writes the exact bytes, truncating any earlier file; a failure is recorded in the running test,
// but the check macros return only from this void helper, so the caller keeps going.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content instead of failing here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Text with NUL bytes in it.
template <std::size_t N>
QByteArray raw(const char (&text)[N])
{
    // Takes the length from the literal's array type instead of stopping at the first NUL; N
    // counts the terminating NUL, hence the minus one, e.g. raw("a\0b") has N of 4 and gives 3
    // bytes.
    return QByteArray(text, qsizetype(N) - 1);
}

mode_t modeOf(const QString& path)
{
    // Zero-initialised so that a failed stat yields mode 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Masking with 07777 keeps only permission, setuid, setgid and sticky bits, so file type bits
    // do not disturb comparisons such as 0600.
    return st.st_mode & 07777;
}

} // namespace

// Each private slot is a test function; QTest first runs a slot ending in _data to build rows for
// the slot of the same name without that suffix.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every test function and before every data row.
    void init();

    void read_data();
    void read();
    void missingFileReadsDefaultsAndCreatesNothing();
    void namesAndKeys();

    void write_data();
    void write();
    void severalSectionsInOneWrite();
    void permissions();
    void refusedWrite_data();
    void refusedWrite();
    void damagedFiles_data();
    void damagedFiles();
    void otherWritersAreSeen();
    void nameDifferingInCaseIsTheSameFile();
    void unreadableReason_data();
    void unreadableReason();

private:
    // Reassigned in init, which destroys the previous QTemporaryDir and so removes that folder
    // with everything left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the settings file inside m_dir; init does not create it, so each test starts with no
    // file unless it makes one.
    QString m_path;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Morvale.ini"));
}

// Each row puts content in the file and reads one key; type picks readString, readInteger or
// readBool, and for bool rows both defaultValue and expected use "1" for true.
void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type"); // string, integer or bool
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("expected");

    // The 2047-character value fits; long2048 adds a 'b' as character 2048, and the row below
    // expects it dropped, so read values are cut at 2047 characters.
    const QByteArray long2047 = "[M]\nK=" + QByteArray(2047, 'a') + "\n";
    const QByteArray long2048 = "[M]\nK=" + QByteArray(2047, 'a') + "b\n";

    // Section and key names match without regard to case, and the stored 0 wins over the default
    // 1.
    QTest::newRow("names without case") << QByteArray("[databases]\nusemysql=0\n") << "bool" << "Databases"
                                        << "UseMySQL" << "1" << "0";
    QTest::newRow("blanks around names and =") << QByteArray("[ Morvale ]\n  Height =  300 \n") << "integer"
                                               << "Morvale" << "Height" << "480" << "300";
    QTest::newRow("missing section") << QByteArray("[Other]\nHeight=1\n") << "integer" << "Morvale" << "Height"
                                     << "480" << "480";
    QTest::newRow("missing key") << QByteArray("[Morvale]\nWidth=1\n") << "integer" << "Morvale" << "Height"
                                 << "480" << "480";
    // Hex 0CEA is 12*256 + 14*16 + 10 = 3072 + 224 + 10 = 3306.
    QTest::newRow("hex") << QByteArray("[D]\nMySQLPort=0x0CEA\n") << "integer" << "D" << "MySQLPort" << "1"
                         << "3306";
    QTest::newRow("hex upper X") << QByteArray("[D]\nP=0X0cea\n") << "integer" << "D" << "P" << "1" << "3306";
    // All 32 bits set reads as -1, so hex is taken as a 32-bit pattern; one more digit in the next
    // row exceeds 32 bits and falls back to the default 7.
    QTest::newRow("hex all bits") << QByteArray("[D]\nP=0xFFFFFFFF\n") << "integer" << "D" << "P" << "1" << "-1";
    QTest::newRow("hex too wide") << QByteArray("[D]\nP=0x100000000\n") << "integer" << "D" << "P" << "7" << "7";
    QTest::newRow("hex bad digit") << QByteArray("[D]\nP=0x1G\n") << "integer" << "D" << "P" << "7" << "7";
    QTest::newRow("0x alone") << QByteArray("[D]\nP=0x\n") << "integer" << "D" << "P" << "7" << "7";
    QTest::newRow("not a number") << QByteArray("[D]\nMySQLPort=abc\n") << "integer" << "D" << "MySQLPort"
                                  << "3306" << "3306";
    QTest::newRow("trailing junk") << QByteArray("[D]\nP=12abc\n") << "integer" << "D" << "P" << "7" << "7";
    QTest::newRow("empty integer") << QByteArray("[D]\nP=\n") << "integer" << "D" << "P" << "7" << "7";
    QTest::newRow("negative") << QByteArray("[D]\nP=-1\n") << "integer" << "D" << "P" << "7" << "-1";
    QTest::newRow("plus sign") << QByteArray("[D]\nP=+12\n") << "integer" << "D" << "P" << "7" << "12";
    // 2147483648 is one past the largest signed 32-bit value, so decimal overflow gives the
    // default, unlike hex 0xFFFFFFFF.
    QTest::newRow("beyond 32 bits") << QByteArray("[D]\nP=2147483648\n") << "integer" << "D" << "P" << "7" << "7";
    // Any nonzero integer, including 2 and -1, reads as true; text that is not an integer yields
    // the default, as the two "yes" rows show.
    QTest::newRow("bool 2") << QByteArray("[M]\nReadOnly=2\n") << "bool" << "M" << "ReadOnly" << "0" << "1";
    QTest::newRow("bool -1") << QByteArray("[M]\nReadOnly=-1\n") << "bool" << "M" << "ReadOnly" << "0" << "1";
    QTest::newRow("bool 0") << QByteArray("[M]\nReadOnly=0\n") << "bool" << "M" << "ReadOnly" << "1" << "0";
    QTest::newRow("bool yes, default false") << QByteArray("[M]\nReadOnly=yes\n") << "bool" << "M" << "ReadOnly"
                                             << "0" << "0";
    QTest::newRow("bool yes, default true") << QByteArray("[M]\nReadOnly=yes\n") << "bool" << "M" << "ReadOnly"
                                            << "1" << "1";
    QTest::newRow("2047 characters") << long2047 << "string" << "M" << "K" << "" << QString(2047, u'a');
    QTest::newRow("2048 characters cut") << long2048 << "string" << "M" << "K" << "" << QString(2047, u'a');
    QTest::newRow("= inside value") << QByteArray("[M]\nK=a=b\n") << "string" << "M" << "K" << "" << "a=b";
    QTest::newRow("quotes kept") << QByteArray("[M]\nK=\"p w\"\n") << "string" << "M" << "K" << "" << "\"p w\"";
    // A present key with an empty value returns the empty string, not the default d.
    QTest::newRow("empty value is not the default") << QByteArray("[M]\nK=\n") << "string" << "M" << "K" << "d"
                                                    << "";
    // Of two keys that differ only in case, the first one in the file wins.
    QTest::newRow("first duplicate key") << QByteArray("[M]\nK=1\nk=2\n") << "string" << "M" << "K" << "" << "1";
    // Only the first of the sections M and m is searched, so K in the second is not found and the
    // default is returned.
    QTest::newRow("first duplicate section") << QByteArray("[M]\nA=1\n[m]\nK=2\n") << "string" << "M" << "K"
                                             << "none" << "none";
    QTest::newRow("comment is no key") << QByteArray("[M]\n;K=1\n#K=2\n") << "string" << "M" << "K" << "d" << "d";
    // A key above the first section header belongs to no section.
    QTest::newRow("key before any section") << QByteArray("K=1\n[M]\n") << "string" << "M" << "K" << "d" << "d";
    QTest::newRow("CRLF") << QByteArray("[M]\r\nK=v\r\n") << "string" << "M" << "K" << "" << "v";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[M]\nK=v\n") << "string" << "M" << "K" << ""
                                     << "v";
    QTest::newRow("UTF-8") << QByteArray("[M]\nK=M\xC3\xBCller\n") << "string" << "M" << "K" << ""
                           << QString::fromUtf8("M\xC3\xBCller");
    // Content that is not valid UTF-8 is still read; this row expects the same string as the UTF-8
    // row above.
    QTest::newRow("ANSI from Windows") << QByteArray("[M]\nK=M\xFCller\n") << "string" << "M" << "K" << ""
                                       << QString::fromUtf8("M\xC3\xBCller");
    QTest::newRow("no line end at the end") << QByteArray("[M]\nK=v") << "string" << "M" << "K" << "" << "v";
}

// Dispatches on type and converts the text columns: integers through toInt, bools by comparing
// with "1".
void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, expected);

    putFile(m_path, content);
    const IniFile ini(m_path);
    if (type == QLatin1String("string"))
        QCOMPARE(ini.readString(section, key, defaultValue), expected);
    else if (type == QLatin1String("integer"))
        QCOMPARE(ini.readInteger(section, key, defaultValue.toInt()), expected.toInt());
    else
        QCOMPARE(ini.readBool(section, key, defaultValue == QLatin1String("1")), expected == QLatin1String("1"));
    // Reading must leave the file's bytes untouched.
    QCOMPARE(fileBytes(m_path), content);
}

void TestIniFile::missingFileReadsDefaultsAndCreatesNothing()
{
    // With no file, each reader returns its default and no sections are reported.
    const IniFile ini(m_path);
    QVERIFY(!ini.exists());
    QCOMPARE(ini.readString(QStringLiteral("M"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.readInteger(QStringLiteral("M"), QStringLiteral("K"), 42), 42);
    QCOMPARE(ini.readBool(QStringLiteral("M"), QStringLiteral("K"), true), true);
    QVERIFY(!ini.hasSection(QStringLiteral("M")));
    QVERIFY(ini.sectionNames().isEmpty());
    // Hidden is included so even a dot file left behind would make the list non-empty; reading
    // must create nothing.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void TestIniFile::namesAndKeys()
{
    // The file holds a line made of just "=", a second footer key differing in case, and a later
    // [databases] duplicating [Databases].
    putFile(m_path, "; comment\n[Databases]\nUseMySQL=1\n\n[Form1.cxGrid1DBTableView1: TcxGridDBTableView]\n"
                    "=\nFooter=False\nfooter=True\nGroupByBox=True\n[databases]\nMore=1\n");
    const IniFile ini(m_path);
    // Section names keep the spelling of their first occurrence; the later [databases] is not
    // listed again.
    QCOMPARE(ini.sectionNames(),
             QStringList({QStringLiteral("Databases"), QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView")}));
    QVERIFY(ini.hasSection(QStringLiteral("form1.CXGRID1DBTABLEVIEW1: tcxgriddbtableview")));
    // keys drops the empty key from the "=" line and the case-duplicate footer, keeping first
    // occurrences in file order.
    QCOMPARE(ini.keys(QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView")),
             QStringList({QStringLiteral("Footer"), QStringLiteral("GroupByBox")}));
    // The lowercase lookup finds the first Footer line, so the answer is False, not True.
    QCOMPARE(ini.readString(QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView"), QStringLiteral("footer"),
                            {}),
             QStringLiteral("False"));
    // Only the first Databases section's keys are listed; More from the later [databases] is
    // absent.
    QCOMPARE(ini.keys(QStringLiteral("Databases")), QStringList({QStringLiteral("UseMySQL")}));
    QVERIFY(ini.keys(QStringLiteral("Missing")).isEmpty());
}

void TestIniFile::write_data()
{
    // A null before means no file is put; writes run in order on one IniFile and after is the
    // exact expected file.
    QTest::addColumn<QByteArray>("before"); // a null array: no file
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << Writes{"Morvale|Height|480", "Morvale|Width|610"}
                              << QByteArray("[Morvale]\nHeight=480\nWidth=610\n");
    // Replacing one value leaves the comment, its CRLF, blank lines, the "=" line and the unknown
    // section byte for byte.
    QTest::newRow("replace keeps every other line")
        << QByteArray("; made by hand\r\n[Databases]\nUseMySQL=1\n\n[Form1.cxGrid1DBTableView1: TcxGridDBTableView]\n"
                      "=\nFooter=False\n[Unknown]\nx = y\n")
        << Writes{"Databases|UseMySQL|0"}
        << QByteArray("; made by hand\r\n[Databases]\nUseMySQL=0\n\n[Form1.cxGrid1DBTableView1: TcxGridDBTableView]\n"
                      "=\nFooter=False\n[Unknown]\nx = y\n");
    // The replaced line is rewritten in canonical form: the key takes the writer's spelling and
    // the blanks around the name and = are dropped.
    QTest::newRow("replace found without case") << QByteArray("[databases]\n usemysql = 1 \n")
                                                 << Writes{"Databases|UseMySQL|0"}
                                                 << QByteArray("[databases]\nUseMySQL=0\n");
    // A new key goes after the section's last line that is neither blank nor a comment, here the
    // junk line, so trailing blank lines and comments stay ahead of the next section.
    QTest::newRow("new key before trailing blank lines and comments")
        << QByteArray("[Morvale]\nHeight=1\n; Width comes later\nJunk line\n\n; grids\n\n[Grid]\n=\n")
        << Writes{"Morvale|Width|2"}
        << QByteArray("[Morvale]\nHeight=1\n; Width comes later\nJunk line\nWidth=2\n\n; grids\n\n[Grid]\n=\n");
    QTest::newRow("new key in an empty section") << QByteArray("[Morvale]\n\n[Grid]\n")
                                                 << Writes{"Morvale|Width|2"}
                                                 << QByteArray("[Morvale]\nWidth=2\n\n[Grid]\n");
    // When the last line has no line end, one is added before the new key and none after it.
    QTest::newRow("new key at the end without a line end") << QByteArray("[Morvale]\nHeight=1")
                                                           << Writes{"Morvale|Width|2"}
                                                           << QByteArray("[Morvale]\nHeight=1\nWidth=2");
    QTest::newRow("replace last line without a line end") << QByteArray("[Morvale]\nHeight=1")
                                                          << Writes{"Morvale|Height|300"}
                                                          << QByteArray("[Morvale]\nHeight=300");
    // A new section is appended at the end; a missing final line end is added first, and the new
    // lines each end with one.
    QTest::newRow("new section at the end") << QByteArray("[Grid]\n=\nVersion=1")
                                            << Writes{"Morvale|FindIndex|-1"}
                                            << QByteArray("[Grid]\n=\nVersion=1\n[Morvale]\nFindIndex=-1\n");
    // Added lines use CRLF when the file already does.
    QTest::newRow("CRLF file gets CRLF lines") << QByteArray("[Grid]\r\n=\r\n") << Writes{"Morvale|Height|1"}
                                               << QByteArray("[Grid]\r\n=\r\n[Morvale]\r\nHeight=1\r\n");
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBF[Morvale]\nHeight=1\n")
                                          << Writes{"Morvale|Height|2"}
                                          << QByteArray("\xEF\xBB\xBF[Morvale]\nHeight=2\n");
    // NUL and other non-text bytes survive a write unchanged; raw keeps the NUL in both arrays.
    QTest::newRow("binary junk kept") << raw("\x01\xFF\xFE\x00zz\n[Morvale]\n\x80\x81=\x82\n")
                                      << Writes{"Morvale|Height|2"}
                                      << raw("\x01\xFF\xFE\x00zz\n[Morvale]\n\x80\x81=\x82\nHeight=2\n");
    // Each CR or LF inside a value becomes a space, so a value cannot start a new line or section.
    QTest::newRow("line break in a value") << QByteArray() << Writes{"Morvale|DefaultReport|a.qr2\n[Databases]\r"}
                                           << QByteArray("[Morvale]\nDefaultReport=a.qr2 [Databases] \n");
    QTest::newRow("UTF-8 value") << QByteArray() << Writes{QString::fromUtf8("Databases|MySQLUser|J\xC3\xBCrgen")}
                                 << QByteArray("[Databases]\nMySQLUser=J\xC3\xBCrgen\n");
    // A writeSection row: the entry "=" gives an empty key and empty value, written as a bare "="
    // line.
    QTest::newRow("layout section with an empty key")
        << QByteArray("[Morvale]\nHeight=1\n") << Writes{"Form1.V: TcxGridDBTableView||=;Footer=False;Version=1"}
        << QByteArray("[Morvale]\nHeight=1\n[Form1.V: TcxGridDBTableView]\n=\nFooter=False\nVersion=1\n");
    // Rewriting a whole section replaces its lines in place and leaves the following section where
    // it was.
    QTest::newRow("layout section rewritten in place")
        << QByteArray("[Form1.V: TcxGridDBTableView]\n=\nFooter=False\n[Morvale]\nHeight=1\n")
        << Writes{"Form1.V: TcxGridDBTableView||=;Footer=True;GroupByBox=True"}
        << QByteArray("[Form1.V: TcxGridDBTableView]\n=\nFooter=True\nGroupByBox=True\n[Morvale]\nHeight=1\n");
    // Both writes land in the first [M]; the second [M] keeps A=2.
    QTest::newRow("first of duplicate sections") << QByteArray("[M]\nA=1\n[M]\nA=2\n") << Writes{"M|A|3", "M|B|4"}
                                                 << QByteArray("[M]\nA=3\nB=4\n[M]\nA=2\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(Writes, writes);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        putFile(m_path, before);
    IniFile ini(m_path);
    for (const QString& w : writes) {
        // Each write must split into exactly three parts, so values used here cannot contain a
        // '|'.
        const QStringList parts = w.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 3);
        // An empty key marks a writeSection row; the value is split on ';' into key=value entries.
        if (parts.at(1).isEmpty()) {
            QList<QPair<QString, QString>> entries;
            for (const QString& entry : parts.at(2).split(QLatin1Char(';'))) {
                // Splits at the first '=' only, so an entry of just "=" yields an empty key and an
                // empty value.
                const qsizetype eq = entry.indexOf(QLatin1Char('='));
                entries.append({entry.left(eq), entry.mid(eq + 1)});
            }
            ini.writeSection(parts.at(0), entries);
        } else {
            ini.writeString(parts.at(0), parts.at(1), parts.at(2));
        }
    }
    QCOMPARE(fileBytes(m_path), after);
    // What was written reads back, through a fresh reader as well.
    const QStringList last = writes.constLast().split(QLatin1Char('|'));
    // Read-back is skipped for writeSection rows and for values with a line break, since those are
    // stored altered.
    if (!last.at(1).isEmpty() && !last.at(2).contains(QLatin1Char('\n'))) {
        QCOMPARE(ini.readString(last.at(0), last.at(1), QStringLiteral("missing")), last.at(2));
        // A separate IniFile on the same path must also read the value from the file.
        QCOMPARE(IniFile(m_path).readString(last.at(0), last.at(1), QStringLiteral("missing")), last.at(2));
    }
}

void TestIniFile::severalSectionsInOneWrite()
{
    putFile(m_path, "[Morvale]\nHeight=1\n[A]\n=\nX=1\n");
    IniFile ini(m_path);
    // Section a matches the existing [A] without case and is rewritten under its existing
    // spelling; B is new and appended after it.
    ini.writeSections({{QStringLiteral("a"), {{QString(), QString()}, {QStringLiteral("X"), QStringLiteral("2")}}},
                       {QStringLiteral("B"), {{QString(), QString()}, {QStringLiteral("Y"), QStringLiteral("3")}}}});
    QCOMPARE(fileBytes(m_path), QByteArray("[Morvale]\nHeight=1\n[A]\n=\nX=2\n[B]\n=\nY=3\n"));
}

void TestIniFile::permissions()
{
    IniFile ini(m_path);
    ini.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), -5);
    ini.writeBool(QStringLiteral("Morvale"), QStringLiteral("ReadOnly"), true);
    ini.writeBool(QStringLiteral("Morvale"), QStringLiteral("SubstitutePaths"), false);
    // A new file gets a section header, and bools are written as 1 and 0.
    QCOMPARE(fileBytes(m_path), QByteArray("[Morvale]\nHeight=-5\nReadOnly=1\nSubstitutePaths=0\n"));
    // It may hold the database password.
    QCOMPARE(modeOf(m_path), mode_t(0600));

    // A mode set by the user on an existing file survives later writes; only the newly created
    // file got 0600.
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0640) == 0);
    ini.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 610);
    QCOMPARE(modeOf(m_path), mode_t(0640));

    // Through a link the file it points at is written and the link stays.
    const QString link = m_dir->filePath(QStringLiteral("link.ini"));
    QVERIFY(QFile::link(m_path, link));
    // Writing through the link must leave link.ini a symlink and put the change in the file it
    // points at.
    IniFile(link).writeInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 200);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 0), 200);

    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             QStringList({QStringLiteral("Morvale.ini"), QStringLiteral("link.ini")}));
}

void TestIniFile::refusedWrite_data()
{
    // Four ways a write can be refused: unwritable folder, read-only file, nonexistent parent
    // folder, and a directory in the file's place.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("read-only folder") << "folder";
    QTest::newRow("read-only file") << "file";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("a folder in the file's place") << "directory";
}

void TestIniFile::refusedWrite()
{
    QFETCH(QString, refusal);

    QString path = m_path;
    IniFile first(path);
    first.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 300); // stays after the refusal
    const QByteArray before = fileBytes(path);
    if (refusal == QLatin1String("folder")) {
        // 0555 lets the folder be listed but not changed, so no file, new or temporary, can be
        // created in it.
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555) == 0);
    } else if (refusal == QLatin1String("file")) {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    } else if (refusal == QLatin1String("missing")) {
        path = m_dir->filePath(QStringLiteral("gone/Morvale.ini"));
    } else {
        path = m_dir->filePath(QStringLiteral("sub.ini"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub.ini")));
    }

    IniFile ini(path);
    // The write must throw AppError whose message is exactly "Unable to write to " followed by the
    // path as given.
    try {
        ini.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 610);
        QFAIL("the write was not refused");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + path);
    }
    // Gives the folder write permission back in every row so the checks below and the removal of
    // the temporary folder can proceed.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0700) == 0);
    // The earlier file must be byte-identical and lack Width, and nothing new may remain except
    // the directory the last row made itself.
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), -1), -1);
    QStringList expected{QStringLiteral("Morvale.ini")};
    if (refusal == QLatin1String("directory"))
        expected.append(QStringLiteral("sub.ini"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             expected);
}

void TestIniFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("afterWrite"); // after writing Width=610 to "Morvale"

    // A fixed seed makes the junk the same on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    // Uninitialized skips zero-filling, since the loop sets every byte.
    QByteArray junk(256 * 1024, Qt::Uninitialized);
    for (char& c : junk)
        c = char(random.bounded(256));
    junk.replace('\r', 'x'); // keeps the line ends of the added lines predictable
    // The expected bytes assume the junk holds no Morvale section, so the write appends one, after
    // a line end if the junk lacks a final one.
    QTest::newRow("binary junk") << junk
                                 << junk + (junk.endsWith('\n') ? "" : "\n") + "[Morvale]\nWidth=610\n";

    // An 8 MiB value with no line end; reads return at most 2047 characters of it, as damagedFiles
    // checks.
    const QByteArray huge = QByteArray("[Morvale]\nK=") + QByteArray(8 * 1024 * 1024, 'x');
    // The new key goes right after the huge K line, ahead of [Databases].
    QTest::newRow("huge line") << huge + "\n[Databases]\n" << huge + "\nWidth=610\n[Databases]\n";
    // An 8 MiB line of '[' never forms a section header, so Height=5 belongs to no section and a
    // Morvale section is appended.
    const QByteArray brackets = QByteArray(8 * 1024 * 1024, '[') + "\nHeight=5\n";
    QTest::newRow("huge line without = or ]") << brackets << brackets + "[Morvale]\nWidth=610\n";
    // raw keeps the NUL line; a header without ']' and a key without '=' leave no usable Morvale
    // section or key.
    const QByteArray noEquals = raw("[Morvale\nHeight\n]\n[]\n=\n\0\n");
    QTest::newRow("lines without =") << noEquals << noEquals + "[Morvale]\nWidth=610\n";
    // Lines end only in lone CRs; the expectations show Height=5 is not read, while Width is
    // placed after the content, following one added LF and with no line end of its own.
    QTest::newRow("carriage returns only") << QByteArray("[Morvale]\rHeight=5\r")
                                           << QByteArray("[Morvale]\rHeight=5\r\nWidth=610");
}

void TestIniFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, afterWrite);
    putFile(m_path, content);

    IniFile ini(m_path);
    // Whatever the damage, reads stay bounded: Height yields its default, K at most 2047
    // characters, and Morvale at most one key.
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 480), 480);
    QVERIFY(ini.readString(QStringLiteral("Morvale"), QStringLiteral("K"), {}).size() <= 2047);
    QVERIFY(ini.keys(QStringLiteral("Morvale")).size() <= 1);

    // A write adds its line and keeps every byte that was there.
    ini.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 610);
    // The same object reads back what it just wrote, then the bytes must match exactly.
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 0), 610);
    QVERIFY(fileBytes(m_path) == afterWrite);
}

void TestIniFile::otherWritersAreSeen()
{
    putFile(m_path, "[Morvale]\nHeight=300\n");
    // One reader object must see changes made by another IniFile, by a plain file write of the
    // same size, and by deletion.
    IniFile reader(m_path);
    QCOMPARE(reader.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 300);

    IniFile(m_path).writeInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 301);
    QCOMPARE(reader.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 301);

    // An edit that keeps the file's size is still seen.
    putFile(m_path, "[Morvale]\nHeight=302\n");
    QCOMPARE(reader.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 302);

    QVERIFY(QFile::remove(m_path));
    // After removal the reader returns the default, not the last value it saw.
    QCOMPARE(reader.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 0);
}

void TestIniFile::nameDifferingInCaseIsTheSameFile()
{
    // The file is created as morvale.ini while m_path spells it Morvale.ini; IniFile must find,
    // read and write the lowercase file.
    const QString lower = m_dir->filePath(QStringLiteral("morvale.ini"));
    putFile(lower, "[Databases]\nUseMySQL=0\n");
    IniFile ini(m_path);
    QVERIFY(ini.exists());
    QCOMPARE(ini.readBool(QStringLiteral("Databases"), QStringLiteral("UseMySQL"), true), false);
    ini.writeInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 300);
    // Either no file with m_path's exact spelling exists, or it is the very same file as lower, so
    // no second settings file was made.
    QVERIFY(!QFileInfo::exists(m_path) || QFileInfo(m_path).canonicalFilePath() == QFileInfo(lower).canonicalFilePath());
    QCOMPARE(fileBytes(lower), QByteArray("[Databases]\nUseMySQL=0\n[Morvale]\nHeight=300\n"));
}

void TestIniFile::unreadableReason_data()
{
    QTest::addColumn<QString>("kind"); // "file" with content, "none", "folder", "no read permission", "link"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // part of the reason; empty: the file reads

    const QByteArray settings("[Databases]\r\nUseMySQL=0\r\n[Morvale]\r\nReadOnly=1\r\n");
    QTest::newRow("settings") << "file" << settings << "";
    QTest::newRow("no file") << "none" << QByteArray() << "";
    QTest::newRow("empty file") << "file" << QByteArray() << "";
    QTest::newRow("comments and blank lines only") << "file" << QByteArray("; nothing yet\n\n# none\n") << "";
    // Text that is not UTF-8 and a trailing end-of-file mark still count as readable.
    QTest::newRow("ANSI text and an end-of-file mark")
        << "file" << QByteArray("[Morvale]\nDefaultReport=M\xFCller\n\x1A") << "";
    QTest::newRow("a folder") << "folder" << QByteArray() << "it is a folder";
    QTest::newRow("no read permission") << "no read permission" << settings << "no permission to read it";
    // A dangling symlink counts as no file and gives no reason.
    QTest::newRow("a link to nowhere reads as no file") << "link" << QByteArray() << "";
    // Appending these raw bytes makes otherwise valid settings count as not text.
    QTest::newRow("binary") << "file" << settings + raw("\0\x01\x02\xFF") << "not a text file";
    QTest::newRow("UTF-16 text") << "file" << QByteArray("\xFF\xFE[\0M\0]\0") << "UTF-16";
    // Keys with no section header at all are reported as unreadable.
    QTest::newRow("text without a section") << "file" << QByteArray("UseMySQL=0\nReadOnly=1\n")
                                            << "no section such as [Databases] or [Morvale]";
}

void TestIniFile::unreadableReason()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Morvale.ini")));
    } else if (kind == QLatin1String("link")) {
        // The link is made at m_path and points at gone.ini, which is never created.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.ini")), m_path));
    } else if (kind != QLatin1String("none")) {
        putFile(m_path, content);
    }
    // 0200 leaves the owner write permission but no read permission.
    if (kind == QLatin1String("no read permission"))
        QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0200) == 0);

    const IniFile ini(m_path);
    const QString found = ini.unreadableReason();
    // Reasons are matched by substring, so only the key phrase is fixed; the full reason is
    // printed when the check fails.
    if (reason.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(reason), qPrintable(found));
}

// Creates a QCoreApplication without a GUI and runs every test slot of TestIniFile.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
