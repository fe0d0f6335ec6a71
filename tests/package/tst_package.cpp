/*
 * Builds the Debian package from this build with cpack, unpacks it with dpkg -x into a temporary
 * root, and checks what an administrator would get. The checks cover the file list and modes, the
 * control fields against the libraries the programs link, the desktop entry, metainfo, lintian
 * errors, manual pages, bash completion and the installed programs' --help and --version.
 * initTestCase has to succeed first, because it sets the package path, the unpacked root and the
 * source tree that every later slot reads. The same executable also serves as the first-start
 * test: main runs TestFirstStart when its first argument is --first-start, which
 * firstStartOfANewUser passes after copying the executable into the unpacked usr/bin. The helpers
 * run and describe wrap QProcess so that each external tool's outcome can go straight into a
 * failure message.
 */
#include "ModalScript.h"

#include "app/StartUp.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "settings/DirectoryEdit.h"
#include "settings/TSettings.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "mainwindow/TForm1.h"

#include <QApplication>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <vector>

using namespace morvale;

namespace {

// The outcome of one child process, with both output streams decoded as UTF-8.
struct Run
{
    int exit = -1; // -1: did not start, crashed or did not finish
    QString out;
    QString err;
};

// Formats a Run for QVERIFY2 messages, so a failed check shows the exit value and both streams in
// full.
QString describe(const Run& r)
{
    return QStringLiteral("exit %1\n--- standard output:\n%2\n--- standard error:\n%3").arg(r.exit).arg(r.out, r.err);
}

// Allows 10 s for the start and timeoutMs (120 s by default) for the run; the caller's environment
// and working directory are used as given, and an empty directory keeps the current one.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QString& workingDirectory = {}, int timeoutMs = 120000)
{
    Run r;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // A program that cannot start returns at once, with empty standard output and Qt's reason in
    // err.
    if (!process.waitForStarted(10000)) {
        r.err = program + QStringLiteral(": ") + process.errorString();
        return r;
    }
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        // Kills the process and waits until it has ended, so the output it wrote so far can still
        // be read below.
        process.kill();
        process.waitForFinished();
    }
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    // Only a normal exit sets exit; a timeout or a crash leaves -1, so every check of exit == 0
    // fails on those too.
    if (!finished)
        r.err += QStringLiteral("\n(did not finish within %1 s)").arg(timeoutMs / 1000);
    else if (process.exitStatus() == QProcess::NormalExit)
        r.exit = process.exitCode();
    return r;
}

// An unreadable or missing file yields an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user's environment without any XDG variable: the defaults under $HOME apply.
QProcessEnvironment withoutXdg(QProcessEnvironment environment)
{
    // Loops over a list of keys taken before any removal, so removing entries cannot disturb the
    // iteration.
    const QStringList keys = environment.keys();
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("XDG_")))
            environment.remove(key);
    }
    return environment;
}

// Without a display: the programs' --help and --version must not need one.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    return environment;
}

// The pixel sizes of the PNG icons, each expected under hicolor/NxN; fileList uses them both to
// build the expected list and to check each image's dimensions.
const QList<int> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};
// Relative to the unpacked root, like every path passed to installed().
const QString kMetainfo = QStringLiteral("usr/share/metainfo/com.velmorasoftware.morvale.metainfo.xml");

// The commands morvalectl's help lists: lines of two blanks and a lower-case word.
QStringList helpCommands(const QString& help)
{
    // A command is a line that starts with exactly two blanks and a lower-case letter, followed by
    // a space or the end of the line; "  check-in  ..." gives check-in, while "  --data-dir" does
    // not match. Duplicates are dropped and the result is sorted, so it compares directly with the
    // sorted output of completions().
    QStringList commands;
    static const QRegularExpression line(QStringLiteral("^  ([a-z][a-z-]*)( |$)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help); it.hasNext();) {
        const QString command = it.next().captured(1);
        if (!commands.contains(command))
            commands << command;
    }
    commands.sort();
    return commands;
}

} // namespace

// The package as an administrator installs it: made from this build with cpack, unpacked with dpkg -x into
// a temporary root, checked with the desktop's own tools, and started there by a new user.
class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fileList();
    void dependencies();
    void desktopEntry();
    void metainfo();
    void lintian();
    void manualPages_data();
    void manualPages();
    void bashCompletion_data();
    void bashCompletion();
    void installedPrograms_data();
    void installedPrograms();
    void firstStartOfANewUser();

private:
    // The relative path must not start with a slash; the result is a path inside the unpacked
    // tree, not under the system's /usr.
    QString installed(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    QStringList completions(const QStringList& words) const;

    // Holds the cpack output in "out" and the unpacked tree in "root"; QTemporaryDir removes it
    // all when the test object goes away.
    QTemporaryDir m_work;
    // The single .deb that initTestCase found in the output folder.
    QString m_deb;
    QString m_root;
    // The source tree named by MORVALE_TEST_SOURCE_DIR; fileList compares the installed copies
    // with its files.
    QString m_source;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_source = qEnvironmentVariable("MORVALE_TEST_SOURCE_DIR");
    QVERIFY(!m_source.isEmpty());
    const QString out = m_work.filePath(QStringLiteral("out"));
    // cpack runs in the build folder with a 10-minute limit; -B sends the package into the
    // temporary "out" folder, so packages from earlier builds cannot be picked up.
    const Run cpack = run(QStringLiteral(MORVALE_CPACK),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
                           QStringLiteral("--config"), QStringLiteral(MORVALE_BUILD_DIR "/CPackConfig.cmake")},
                          QProcessEnvironment::systemEnvironment(), QStringLiteral(MORVALE_BUILD_DIR), 600000);
    QVERIFY2(cpack.exit == 0, qPrintable(describe(cpack)));
    // Exactly one matching package is allowed, so m_deb is never chosen arbitrarily from several.
    const QStringList debs = QDir(out).entryList({QStringLiteral("morvale_*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = out + QLatin1Char('/') + debs.constFirst();

    m_root = m_work.filePath(QStringLiteral("root"));
    // dpkg -x only extracts the file tree: nothing is installed and no maintainer script runs.
    const Run unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(unpack.exit == 0, qPrintable(describe(unpack)));
}

void TestPackage::fileList()
{
    QStringList expected{
        QStringLiteral("usr/bin/morvale"),
        QStringLiteral("usr/bin/morvalectl"),
        QStringLiteral("usr/share/morvale/Morvale.ini"),
        QStringLiteral("usr/share/applications/morvale.desktop"),
        kMetainfo,
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/morvale.svg"),
        QStringLiteral("usr/share/man/man1/morvale.1.gz"),
        QStringLiteral("usr/share/man/man1/morvalectl.1.gz"),
        QStringLiteral("usr/share/bash-completion/completions/morvalectl"),
        QStringLiteral("usr/share/doc/morvale/copyright"),
        QStringLiteral("usr/share/doc/morvale/changelog.gz"),
    };
    for (int size : kIconSizes)
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/morvale.png").arg(size);
    // The expected reports come from the source tree's share/reports, and their number is pinned
    // at 4, so a report added there without being packaged fails here.
    const QStringList reports = QDir(m_source + QStringLiteral("/share/reports")).entryList({QStringLiteral("*.qr2")});
    QCOMPARE(reports.size(), 4);
    for (const QString& report : reports)
        expected << QStringLiteral("usr/share/morvale/reports/") + report;
    expected.sort();

    QStringList files;
    // Regular and hidden files only: directories are not listed, so the comparison is over files
    // alone, and a stray dot-file in the package shows up as a difference.
    for (QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(m_root).relativeFilePath(it.next());
    files.sort();
    QCOMPARE(files, expected);

    // The installed copies are the tree's own.
    QCOMPARE(fileBytes(installed(QStringLiteral("usr/share/morvale/Morvale.ini"))),
             fileBytes(m_source + QStringLiteral("/src/app/Morvale.default.ini")));
    for (const QString& report : reports)
        QCOMPARE(fileBytes(installed(QStringLiteral("usr/share/morvale/reports/") + report)),
                 fileBytes(m_source + QStringLiteral("/share/reports/") + report));
    for (int size : kIconSizes) {
        // QImageReader reports the size from the image header, without decoding the whole image.
        QImageReader icon(installed(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/morvale.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    // Owned by root; folders and programs rwxr-xr-x, everything else rw-r--r--.
    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
    QVERIFY2(contents.exit == 0, qPrintable(describe(contents)));
    const QStringList lines = contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing also holds the directories, so it must be longer than the list of files.
    QVERIFY(lines.size() > expected.size());
    for (const QString& line : lines) {
        // simplified() collapses runs of blanks, so splitting on single spaces gives the columns
        // in order.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        QVERIFY2(fields.size() >= 6, qPrintable(line));
        QCOMPARE(fields.at(1), QStringLiteral("root/root"));
        const QString path = fields.at(5);
        const bool executable = path.endsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("./usr/bin/"));
        QVERIFY2(fields.at(0).mid(1) == (executable ? QLatin1String("rwxr-xr-x") : QLatin1String("rw-r--r--")),
                 qPrintable(line));
    }
}

void TestPackage::dependencies()
{
    QHash<QString, QString> control;
    const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb});
    QVERIFY2(fields.exit == 0, qPrintable(describe(fields)));
    // Continuation lines start with a space (the body of Description, for instance) and are
    // skipped; every other line is split at its first colon into key and value.
    for (const QString& line : fields.out.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && !line.startsWith(QLatin1Char(' ')))
            control.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    QCOMPARE(control.value(QStringLiteral("Package")), QStringLiteral("morvale"));
    QCOMPARE(control.value(QStringLiteral("Version")), QStringLiteral(MORVALE_FILE_VERSION));
    const Run architecture = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    // The package's architecture must be the one this host's dpkg reports.
    QCOMPARE(control.value(QStringLiteral("Architecture")), architecture.out.trimmed());

    // Depends names every package that holds a library the programs link, as found on this system.
    QStringList depends;
    // Every alternative of an entry counts, with any version constraint cut off at the first
    // space: "libfoo (>= 1.2) | libbar" gives libfoo and libbar.
    for (const QString& entry : control.value(QStringLiteral("Depends")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const QString& alternative : entry.split(QLatin1Char('|')))
            depends << alternative.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    for (const char* program : {"usr/bin/morvale", "usr/bin/morvalectl"}) {
        const QString file = installed(QLatin1String(program));
        // The libraries the program names itself, and where the loader finds them here.
        const Run dynamic = run(QStringLiteral("objdump"), {QStringLiteral("-p"), file});
        QVERIFY2(dynamic.exit == 0, qPrintable(describe(dynamic)));
        const Run loader = run(QStringLiteral("ldd"), {file});
        QVERIFY2(loader.exit == 0, qPrintable(describe(loader)));
        // Maps each soname to the path that ldd resolved; lines without "=>", such as the one for
        // the dynamic loader, do not match.
        QHash<QString, QString> found;
        static const QRegularExpression resolved(QStringLiteral("^\\s*(\\S+) => (\\S+) \\("),
                                                 QRegularExpression::MultilineOption);
        for (auto it = resolved.globalMatch(loader.out); it.hasNext();) {
            const auto match = it.next();
            found.insert(match.captured(1), match.captured(2));
        }
        static const QRegularExpression needed(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"),
                                               QRegularExpression::MultilineOption);
        int libraries = 0;
        // libraries counts the NEEDED lines in the loop header, so every soname checked is
        // counted.
        for (auto it = needed.globalMatch(dynamic.out); it.hasNext(); ++libraries) {
            const QString soname = it.next().captured(1);
            const QString path = found.value(soname);
            QVERIFY2(!path.isEmpty(), qPrintable(soname + QStringLiteral(" not found by ldd")));
            // dpkg knows a file by the path its package put it at: as found, or with the links resolved.
            QString package;
            // The first candidate that dpkg-query accepts wins. Its output reads "name:arch: path"
            // or "name: path", so the text before the first colon is the package name in either
            // form.
            for (const QString& candidate : {path, QFileInfo(path).canonicalFilePath()}) {
                const Run owner = run(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), candidate});
                if (owner.exit == 0) {
                    package = owner.out.section(QLatin1Char(':'), 0, 0);
                    break;
                }
            }
            QVERIFY2(!package.isEmpty(), qPrintable(QStringLiteral("no package holds ") + path));
            QVERIFY2(depends.contains(package), qPrintable(soname + QStringLiteral(" from ") + package
                                                           + QStringLiteral(" is missing in Depends: ")
                                                           + control.value(QStringLiteral("Depends"))));
        }
        // More than five libraries per program proves the NEEDED pattern really matched objdump's
        // output; without this check, output in another format would let the loop pass without
        // checking anything.
        QVERIFY(libraries > 5);
    }
    // The database drivers are plugins: no link shows them, yet without them nothing opens.
    for (const char* plugin : {"libqt6sql6-sqlite", "libqt6sql6-mysql"})
        QVERIFY2(depends.contains(QLatin1String(plugin)), qPrintable(control.value(QStringLiteral("Depends"))));
}

// desktop-file-validate must print nothing at all, so its warnings fail the test just as its
// errors do.
void TestPackage::desktopEntry()
{
    const QString entry = installed(QStringLiteral("usr/share/applications/morvale.desktop"));
    const Run validate = run(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.exit == 0 && validate.out.isEmpty() && validate.err.isEmpty(), qPrintable(describe(validate)));

    QHash<QString, QString> keys;
    // Every line with an '=' becomes a key; a localized key such as Name[xx] stays a separate key,
    // and a key that repeats keeps its last value.
    for (const QString& line : QString::fromUtf8(fileBytes(entry)).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Morvale"));
    const QStringList categories = keys.value(QStringLiteral("Categories")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(categories.contains(QStringLiteral("Office")) && categories.contains(QStringLiteral("Database")));
    // What it starts and shows is in the package.
    QVERIFY(QFileInfo(installed(QStringLiteral("usr/bin/") + keys.value(QStringLiteral("Exec")))).isExecutable());
    QVERIFY(QFileInfo(installed(QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + keys.value(QStringLiteral("Icon"))
                                + QStringLiteral(".svg")))
                .isFile());
}

void TestPackage::metainfo()
{
    // --no-net keeps the validation from reaching the network, so the result does not depend on
    // connectivity.
    const Run validate = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                              installed(kMetainfo)});
    QVERIFY2(validate.exit == 0, qPrintable(describe(validate)));

    QXmlStreamReader xml(fileBytes(installed(kMetainfo)));
    QString launchable;
    QStringList releases;
    QStringList binaries;
    // Only start elements are inspected. readElementText moves on to the matching end element, the
    // last launchable seen wins, and releases are kept in document order.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
        else if (xml.name() == QLatin1String("binary"))
            binaries << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(QFileInfo(installed(QStringLiteral("usr/share/applications/") + launchable)).isFile());
    // Both programs must be listed, in this order and with no others.
    QCOMPARE(binaries, (QStringList{QStringLiteral("morvale"), QStringLiteral("morvalectl")}));
    // The newest release and the package's changelog are this version: a new version needs both written.
    QVERIFY(!releases.isEmpty());
    // The first release element in the document must name the build's version.
    QCOMPARE(releases.constFirst(), QStringLiteral(MORVALE_FILE_VERSION));
    // The first line of a Debian changelog reads "name (version) distribution; ...", so the prefix
    // checks both the name and the version.
    const Run changelog = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("usr/share/doc/morvale/changelog.gz"))});
    QVERIFY2(changelog.out.startsWith(QStringLiteral("morvale (" MORVALE_FILE_VERSION ") ")), qPrintable(changelog.out));
}

// Only lines tagged "E: " fail the test; warnings and the rest are passed to qInfo, so they appear
// in the test log.
void TestPackage::lintian()
{
    const Run check = run(QStringLiteral("lintian"), {QStringLiteral("--no-tag-display-limit"), m_deb},
                          QProcessEnvironment::systemEnvironment(), {}, 600000);
    // Any exit value of 0 or more is accepted, so lintian may return non-zero for the tags it
    // reports; only a crash, a timeout or a failed start fails here.
    QVERIFY2(check.exit >= 0, qPrintable(describe(check)));
    QStringList errors;
    for (const QString& line : check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("E: ")))
            errors << line;
        else
            qInfo("%s", qPrintable(line));
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestPackage::manualPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    // The name column is the NAME section's line, as man renders it in plain text.
    QTest::newRow("morvale") << "usr/share/man/man1/morvale.1.gz" << "morvale - gage crib program";
    QTest::newRow("morvalectl") << "usr/share/man/man1/morvalectl.1.gz" << "morvalectl - command-line companion";
}

void TestPackage::manualPages()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A width of 200 keeps man from wrapping, so an entry's heading stays on one line for the
    // checks below.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    environment.insert(QStringLiteral("MANROFFSEQ"), QString());
    // As lintian reads them: no complaint of groff's. The text below is plain ASCII.
    const Run warnings = run(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                                                     QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"),
                                                     installed(page)},
                             environment);
    QVERIFY2(warnings.exit == 0 && warnings.err.isEmpty(), qPrintable(describe(warnings)));

    // The second rendering is plain text in the C locale, which the name, the version and the
    // command entries are searched in.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const Run text = run(QStringLiteral("man"), {QStringLiteral("-l"), installed(page)}, environment);
    QVERIFY2(text.exit == 0, qPrintable(describe(text)));
    QVERIFY2(text.out.contains(name), qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("Morvale " MORVALE_FILE_VERSION)), qPrintable(text.out));
    if (page.endsWith(QLatin1String("morvalectl.1.gz"))) {
        // Every command of the program's own help has its entry.
        const Run help = run(installed(QStringLiteral("usr/bin/morvalectl")), {QStringLiteral("--help")}, withoutDisplay());
        const QStringList commands = helpCommands(help.out);
        QVERIFY(commands.size() > 15);
        for (const QString& command : commands)
            QVERIFY2(text.out.contains(QStringLiteral("\n       ") + command + QLatin1Char(' '))
                         || text.out.contains(QStringLiteral("\n       ") + command + QLatin1Char('\n')),
                     qPrintable(command));
    }
}

// Runs the installed completion script in a bash that reads no start-up files: "bash" fills $0,
// the script's path is $1 and is shifted away, and the remaining words become COMP_WORDS with
// COMP_CWORD set to the last index. For {"morvalectl", "che"}, COMP_CWORD is 1. COMPREPLY is then
// printed one entry per line. A failure or any standard error returns the description as a single
// entry, so the comparison fails and shows it.
QStringList TestPackage::completions(const QStringList& words) const
{
    // The words as bash splits a command line, the last one being completed.
    const Run bash = run(QStringLiteral("bash"),
                         QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                                     QStringLiteral("source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) "
                                                    "&& _morvalectl; printf '%s\\n' \"${COMPREPLY[@]}\""),
                                     QStringLiteral("bash"),
                                     installed(QStringLiteral("usr/share/bash-completion/completions/morvalectl"))}
                             + words);
    if (bash.exit != 0 || !bash.err.isEmpty())
        return {describe(bash)};
    // Empty lines are skipped, so an empty COMPREPLY gives an empty list; the result is sorted to
    // match the sorted expectations.
    QStringList result = bash.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.sort();
    return result;
}

void TestPackage::bashCompletion_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected"); // sorted

    QTest::newRow("command") << QStringList{"morvalectl", "che"} << QStringList{"check", "checkin", "checkout"};
    QTest::newRow("command after --data-dir") << QStringList{"morvalectl", "--data-dir", "/tmp", "to-c"}
                                              << QStringList{"to-crib", "to-crib-incomplete"};
    QTest::newRow("options before a command") << QStringList{"morvalectl", "--"}
                                              << QStringList{"--data-dir", "--help", "--version"};
    QTest::newRow("options of find-gage") << QStringList{"morvalectl", "find-gage", "TP-1", "--"}
                                          << QStringList{"--data-dir", "--look-in", "--suffix"};
    QTest::newRow("options of report") << QStringList{"morvalectl", "report", "Kit.qr2", "--p"}
                                       << QStringList{"--pdf", "--program"};
    QTest::newRow("options of a kit command") << QStringList{"morvalectl", "checkout", "7", "--"}
                                              << QStringList{"--data-dir"};
    QTest::newRow("options of make-demo") << QStringList{"morvalectl", "make-demo", "/tmp/crib", "--s"}
                                          << QStringList{"--scale", "--server"};
    QTest::newRow("scales") << QStringList{"morvalectl", "make-demo", "/tmp/crib", "--scale", ""}
                            << QStringList{"large", "shop", "small"};
    // bash splits "--scale=s" at the '=', so the words arrive as "--scale", "=", "s", and the
    // values must still be offered.
    QTest::newRow("scale after =") << QStringList{"morvalectl", "make-demo", "/tmp/crib", "--scale", "=", "s"}
                                   << QStringList{"shop", "small"};
    QTest::newRow("look-in") << QStringList{"morvalectl", "find-gage", "TP-1", "--look-in", ""}
                             << QStringList{"0", "1", "2", "3", "4", "5"};
    // The options may repeat before and after the command, and the value of --suffix gets no
    // suggestions.
    QTest::newRow("a value nothing completes") << QStringList{"morvalectl", "--data-dir", "/tmp", "kit", "--data-dir",
                                                              "/tmp", "gages", "--suffix", ""}
                                               << QStringList{};
}

void TestPackage::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, expected);
    QCOMPARE(completions(words), expected);
}

void TestPackage::installedPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output"); // the start of standard output

    // The version line must be the program's name, a blank and the version, followed by a newline.
    QTest::newRow("morvalectl --version") << "morvalectl" << "--version" << "morvalectl " MORVALE_FILE_VERSION "\n";
    QTest::newRow("morvale --version") << "morvale" << "--version" << "Morvale " MORVALE_FILE_VERSION "\n";
    QTest::newRow("morvale --help") << "morvale" << "--help" << "Usage: ";
    QTest::newRow("morvalectl --help") << "morvalectl" << "--help" << "Usage: morvalectl ";
}

void TestPackage::installedPrograms()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, output);
    // Runs the unpacked program directly, without a display, with the option as its only argument.
    const Run r = run(installed(QStringLiteral("usr/bin/") + program), {option}, withoutDisplay());
    QVERIFY2(r.exit == 0 && r.out.startsWith(output), qPrintable(describe(r)));
    if (program == QLatin1String("morvalectl") && option == QLatin1String("--help")) {
        // The completion offers exactly the commands the program has.
        QCOMPARE(completions({QStringLiteral("morvalectl"), QString()}), helpCommands(r.out));
    }
}

void TestPackage::firstStartOfANewUser()
{
    // This test program runs again from the unpacked usr/bin, beside the installed programs, as a new user:
    // a fresh home, no XDG variables, and an installation nobody may write to.
    const QString copy = installed(QStringLiteral("usr/bin/tst_package"));
    // QFile::copy fails if the target already exists, so a copy left behind from an earlier run
    // fails here.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    // The destructor runs on every exit from this function, including a failed QCOMPARE or
    // QVERIFY, which return early. It makes the tree writable again so that QTemporaryDir can
    // remove it, and it deletes the copy.
    struct Writable
    {
        QString root;
        QString copy;
        ~Writable()
        {
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root});
            QFile::remove(copy);
        }
    } restore{m_root, copy};
    // Takes write permission from everyone on the whole unpacked tree, so the program can write
    // neither beside itself nor into share.
    QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), m_root}), 0);

    QTemporaryDir home;
    QProcessEnvironment environment = withoutXdg(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("HOME"), home.path());
    // The offscreen platform gives the child working windows, focus and activation without a
    // display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // --first-start makes main in the child run TestFirstStart; the child works in the fresh home
    // and has up to 5 minutes.
    const Run firstStart = run(copy, {QStringLiteral("--first-start")}, environment, home.path(), 300000);
    QVERIFY2(firstStart.exit == 0, qPrintable(describe(firstStart)));
    // With no XDG variables set, the child's settings land under $HOME/.local/share, where this
    // check looks.
    QVERIFY(QFileInfo(home.filePath(QStringLiteral(".local/share/Velmora/Morvale/Morvale.ini"))).isFile());
}

// ---- run from the unpacked root ----------------------------------------------------------------------

namespace {

// Closes the main window once the program's event loop runs.
void closeWhenRunning(StartUp& startUp)
{
    // A zero-time single shot fires only once startUp.run() is processing events. The main window
    // serves as its context, so the call is dropped if the window is gone, and startUp must
    // outlive run(), as it does in both callers.
    QTimer::singleShot(0, startUp.mainWindow(), [&startUp] { startUp.mainWindow()->close(); });
}

} // namespace

// A new user starts the installed program: no settings anywhere, so it says what is missing; File >
// Settings... > Save creates the user's data folder and writes there; the next start finds it.
class TestFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void saveCreatesTheFolderAndTheNextStartFindsIt();
};

void TestFirstStart::saveCreatesTheFolderAndTheNextStartFindsIt()
{
    // The directory of the copy made by firstStartOfANewUser, that is, the unpacked usr/bin.
    const QString bin = QCoreApplication::applicationDirPath();
    const QString share = QDir::cleanPath(bin + QStringLiteral("/../share/morvale"));
    // The start is as bare as intended: no ini beside the program, the default ini in share, and
    // no XDG_DATA_HOME.
    QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/Morvale.ini")));
    QVERIFY(QFileInfo(share + QStringLiteral("/Morvale.ini")).isFile());
    QVERIFY(qEnvironmentVariableIsEmpty("XDG_DATA_HOME"));

    // Databases for the settings to name, made by the installed morvalectl.
    const QString crib = QDir::homePath() + QStringLiteral("/crib");
    const Run demo = run(bin + QStringLiteral("/morvalectl"),
                         {QStringLiteral("make-demo"), crib, QStringLiteral("--scale"), QStringLiteral("small")});
    QVERIFY2(demo.exit == 0, qPrintable(describe(demo)));

    // The trailing slash is part of the expected value, both for the comparison with userDataDir
    // and for the file paths joined to it below.
    const QString dataDir = QDir::homePath() + QStringLiteral("/.local/share/Velmora/Morvale/");
    const QStringList starters = QDir(share + QStringLiteral("/reports")).entryList({QStringLiteral("*.qr2")}, QDir::Files);
    QCOMPARE(starters.size(), 4);
    {
        Program program;
        StartUp startUp(program);
        startUp.resolveDirectories();
        QCOMPARE(program.userDataDir, dataDir);
        // resolveDirectories only works out the path; the folder does not exist yet.
        QVERIFY(!QFileInfo::exists(dataDir));

        // The notices of a start without settings, each answered with OK.
        ModalScript script;
        startUp.createWindows();
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("Need Host Name for MySQL Server"),
                                              QStringLiteral("Need User Name for MySQL Server")}));
        TForm1* form = startUp.mainWindow();
        // Creation stops short of completion while settings are missing.
        QVERIFY(!form->creationCompleted());
        form->show();
        // Waits until the form is active, so the key presses below reach it.
        QVERIFY(QTest::qWaitForWindowActive(form));

        // File > Settings... from the keyboard: Alt+F opens the menu on its first item, Enter takes it.
        bool saved = false;
        // The step is queued before the key presses, because the dialog they open runs until it is
        // closed, and only then does keyClick return. The step receives the window that opened.
        script.then([&](QWidget* window) {
            auto* settings = qobject_cast<TSettings*>(window);
            QVERIFY(settings);
            QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("Label4"))->text(), dataDir);
            // Selecting this radio button leads to UseMySQL being written as false, which the ini
            // check below confirms; both directory edits point at the demo databases.
            settings->findChild<QRadioButton*>(QStringLiteral("TeRadioButton1"))->click();
            settings->findChild<DirectoryEdit*>(QStringLiteral("AdvDirectoryEdit1"))->setText(crib);
            settings->findChild<DirectoryEdit*>(QStringLiteral("AdvDirectoryEdit2"))->setText(crib);
            settings->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
            // Counts as saved only when the button also closed the dialog.
            saved = !settings->isVisible();
        });
        QTest::keyClick(form, Qt::Key_F, Qt::AltModifier);
        // QTRY_VERIFY polls until the menu opened by Alt+F is visible, since it pops up through
        // the event loop.
        QTRY_VERIFY(form->ui().File1->isVisible());
        QTest::keyClick(form->ui().File1, Qt::Key_Return);
        QVERIFY(script.allStepsRun());
        QVERIFY(saved);
        QCOMPARE(script.texts().size(), 2); // no error box

        const IniFile ini(dataDir + QStringLiteral("Morvale.ini"));
        // The default of true makes a missing key fail the comparison.
        QCOMPARE(ini.readBool(QStringLiteral("Databases"), QStringLiteral("UseMySQL"), true), false);
        // The saved path is the chosen folder with a trailing slash added.
        QCOMPARE(ini.readString(QStringLiteral("Databases"), QStringLiteral("CorvethDBPath"), {}), crib + QLatin1Char('/'));
        // The new folder has the starter reports to print from.
        for (const QString& report : starters)
            QCOMPARE(fileBytes(dataDir + report), fileBytes(share + QStringLiteral("/reports/") + report));

        closeWhenRunning(startUp);
        // run() enters the event loop, where the queued close ends it with 0.
        QCOMPARE(startUp.run(), 0);
    }
    {
        Program program;
        StartUp startUp(program);
        startUp.resolveDirectories();
        QCOMPARE(program.userDataDir, dataDir);
        ModalScript script;
        startUp.createWindows();
        // With settings present, creation shows no notice at all.
        QCOMPARE(script.texts(), QStringList{});
        TForm1* form = startUp.mainWindow();
        QVERIFY(form->creationCompleted());
        // The demo database named in the saved settings is open and holds programs.
        QVERIFY(form->dataStore().programs()->recordCount() > 0);
        QStringList listed = form->reportList();
        listed.sort();
        // The reports the program lists are exactly the starters copied into the new folder.
        QCOMPARE(listed, starters);
        // The default layout comes from share/morvale.
        form->ui().ResetColumns1->trigger();
        // The status message confirms that the reset found the default layout.
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Columns reset to the default layout"));

        closeWhenRunning(startUp);
        QCOMPARE(startUp.run(), 0);
        // Closing the program shows no notice either.
        QCOMPARE(script.texts(), QStringList{});
        // The close-time save wrote into the same folder.
        QVERIFY(IniFile(dataDir + QStringLiteral("Morvale.ini")).readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), -1) > 0);
    }

    // The installed morvalectl reads the same folder without being told.
    const Run programs = run(bin + QStringLiteral("/morvalectl"), {QStringLiteral("programs")});
    // The demo data yields more than ten lines of output, so morvalectl found the databases
    // through the saved settings.
    QVERIFY2(programs.exit == 0 && programs.out.count(QLatin1Char('\n')) > 10, qPrintable(describe(programs)));
}

int main(int argc, char* argv[])
{
    // "--first-start": the run from the unpacked root, started by firstStartOfANewUser.
    const bool firstStart = argc > 1 && qstrcmp(argv[1], "--first-start") == 0;
    // Works on a copy of argv, so the flag can be removed before QApplication and QTest see the
    // arguments.
    std::vector<char*> arguments(argv, argv + argc);
    if (firstStart)
        arguments.erase(arguments.begin() + 1);
    // QApplication takes the count by reference and may remove the options it handles, so the same
    // count and array go on to qExec.
    int count = int(arguments.size());
    QApplication app(count, arguments.data());
    if (firstStart) {
        TestFirstStart test;
        return QTest::qExec(&test, count, arguments.data());
    }
    TestPackage test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "tst_package.moc"
