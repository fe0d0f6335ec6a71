#include "config/ProgramFiles.h"
#include "config/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvale;

namespace {

void writeFile(const QString& path, const QByteArray& text = "x")
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Where the files that come with the program are found (beside the executable in a folder of its own, in
// share/morvale when installed), and the user data folder that the first Save makes for a new user.
class TestProgramFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void layouts_data();
    void layouts();
    void newFolderGetsTheStarterReports();
    void existingFolderIsLeftAlone();
    void folderThatCannotBeMade();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString path(const QString& relative) const { return m_root->filePath(relative); }
};

void TestProgramFiles::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void TestProgramFiles::layouts_data()
{
    QTest::addColumn<QStringList>("files"); // under the root; the executable lies in usr/bin
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<QString>("defaultLayout");
    QTest::addColumn<QString>("starterReports");

    QTest::newRow("build tree: copy beside the executable")
        << QStringList{"usr/bin/Morvale.ini"} << true << "usr/bin/Morvale.ini" << "";
    QTest::newRow("installed") << QStringList{"usr/share/morvale/Morvale.ini", "usr/share/morvale/reports/Kit.qr2"}
                               << false << "usr/share/morvale/Morvale.ini" << "usr/share/morvale/reports/";
    QTest::newRow("beside wins over installed")
        << QStringList{"usr/bin/Morvale.ini", "usr/share/morvale/Morvale.ini"} << true << "usr/bin/Morvale.ini" << "";
    QTest::newRow("nothing anywhere") << QStringList{} << false << "usr/bin/Morvale.ini" << "";
}

void TestProgramFiles::layouts()
{
    QFETCH(QStringList, files);
    QFETCH(bool, ownFolder);
    QFETCH(QString, defaultLayout);
    QFETCH(QString, starterReports);
    QVERIFY(QDir().mkpath(path(QStringLiteral("usr/bin"))));
    for (const QString& file : files)
        writeFile(path(file));

    for (const QString& exe : {path(QStringLiteral("usr/bin")), path(QStringLiteral("usr/bin/"))}) {
        const ProgramFiles programFiles(exe);
        QCOMPARE(programFiles.haveOwnFolder(), ownFolder);
        QCOMPARE(programFiles.defaultLayoutFile(), path(defaultLayout));
        QCOMPARE(programFiles.starterReportsFolder(), starterReports.isEmpty() ? QString() : path(starterReports));
        QCOMPARE(programFiles.installedDataFolder(), path(QStringLiteral("usr/share/morvale/")));
    }
}

void TestProgramFiles::newFolderGetsTheStarterReports()
{
    const QString starters = path(QStringLiteral("share/reports/"));
    writeFile(starters + QStringLiteral("Kit Sheet.qr2"), "kit");
    writeFile(starters + QStringLiteral("Gage Library.QR2"), "library");
    writeFile(starters + QStringLiteral("README"), "not a report");
    QVERIFY(QFile::setPermissions(starters + QStringLiteral("Kit Sheet.qr2"), QFile::ReadOwner | QFile::ReadGroup));

    const QString folder = path(QStringLiteral("home/.local/share/Velmora/Morvale/"));
    QVERIFY(UserDataFolder::createIfMissing(folder, starters));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Gage Library.QR2"), QStringLiteral("Kit Sheet.qr2")}));
    QFile copy(folder + QStringLiteral("Kit Sheet.qr2"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("kit"));
    // The copy is the user's own to change in the designer, though the installed file is read-only.
    QVERIFY(copy.permissions() & QFile::WriteOwner);
}

void TestProgramFiles::existingFolderIsLeftAlone()
{
    const QString starters = path(QStringLiteral("share/reports/"));
    writeFile(starters + QStringLiteral("Kit Sheet.qr2"), "kit");
    const QString folder = path(QStringLiteral("data/"));
    writeFile(folder + QStringLiteral("Morvale.ini"), "[Morvale]\n");

    QVERIFY(!UserDataFolder::createIfMissing(folder, starters));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Morvale.ini")});
    // No starter reports where a build has none: the folder is made empty.
    QVERIFY(UserDataFolder::createIfMissing(path(QStringLiteral("fresh/")), QString()));
    QVERIFY(QDir(path(QStringLiteral("fresh"))).isEmpty());
}

void TestProgramFiles::folderThatCannotBeMade()
{
    // A file where a parent folder should be: nothing is made, and the caller's write will say so.
    writeFile(path(QStringLiteral("home")));
    QVERIFY(!UserDataFolder::createIfMissing(path(QStringLiteral("home/.local/share/Velmora/Morvale/")), QString()));
    QVERIFY(QFileInfo(path(QStringLiteral("home"))).isFile());
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_ProgramFiles.moc"
