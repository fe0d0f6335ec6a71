/*
 * Tests how UserDataDir::resolve picks the folder for the user's data, both through injected
 * Sources lambdas and through the real lookup. The decision table stubs the documents-folder
 * lookup, the system-wide setting and directory existence, then compares the answer. The subfolder
 * of the documents folder wins when it exists. The system-wide setting is consulted only when the
 * documents lookup returns empty. The executable folder is the fallback, unless the program counts
 * as installed. main prepares a temporary root holding a system-wide settings file and XDG
 * variables, then hands the root to the test object for its expected paths.
 */
#include "app/core/UserDataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;

// The environment points the user's data folder and the system-wide settings at temporary folders before
// the application object exists, so the real ones are never read or written.
class TestUserDataDir : public QObject
{
    Q_OBJECT

public:
    // m_root is the temporary root from main, used to build the expected real folders.
    explicit TestUserDataDir(const QString& root) : m_root(root) {}

private slots:
    void decision_data();
    void decision();
    void settingsAskedOnlyWhenFolderLookupFails();
    void documentsFolderIsTheDataHome();
    void realLookup();
    void systemWideSetting_data();
    void systemWideSetting();

private:
    QString m_root;
};

void TestUserDataDir::decision_data()
{
    QTest::addColumn<QString>("documents");     // empty: the lookup fails
    QTest::addColumn<QString>("userFilesPath"); // the system-wide setting
    QTest::addColumn<QStringList>("existing");  // directories that exist
    QTest::addColumn<bool>("ownFolder");        // the executable's folder holds the program's files
    QTest::addColumn<QString>("expected");

    // The Sources value in decision() gives this folder without the separator, so every row
    // expecting exe shows that resolve appends it.
    const QString exe = QStringLiteral("/opt/morvale/bin/");
    QTest::newRow("documents folder with the subfolder")
        << "/home/u/.local/share" << "/srv/shared" << QStringList{"/home/u/.local/share/Velmora/Morvale/", exe}
        << true << "/home/u/.local/share/Velmora/Morvale/";
    // The documents lookup succeeded, so the existing folder under the setting is ignored and the
    // answer falls to the executable folder.
    QTest::newRow("documents folder without the subfolder")
        << "/home/u/.local/share" << "/srv/shared" << QStringList{"/srv/shared/Velmora/Morvale/", exe} << true << exe;
    QTest::newRow("lookup fails, setting names an existing folder")
        << "" << "/srv/shared" << QStringList{"/srv/shared/Velmora/Morvale/", exe} << true
        << "/srv/shared/Velmora/Morvale/";
    // A setting that already ends in a separator yields the same folder, without a doubled slash.
    QTest::newRow("lookup fails, setting ends with a separator")
        << "" << "/srv/shared/" << QStringList{"/srv/shared/Velmora/Morvale/", exe} << true
        << "/srv/shared/Velmora/Morvale/";
    QTest::newRow("lookup fails, setting names a missing folder")
        << "" << "/srv/shared" << QStringList{exe} << true << exe;
    // An empty setting is never joined into a path, even though the bare subfolder path is listed
    // as existing.
    QTest::newRow("lookup fails, no setting") << "" << "" << QStringList{"/Velmora/Morvale/", exe} << true << exe;
    // The executable folder's own existence is not checked: with nothing existing, exe is still
    // returned.
    QTest::newRow("executable folder that no longer exists") << "" << "" << QStringList{} << true << exe;

    // Installed in a folder shared with other programs: the per-user folder stands, made by the first Save.
    QTest::newRow("installed, subfolder missing")
        << "/home/u/.local/share" << "" << QStringList{exe} << false << "/home/u/.local/share/Velmora/Morvale/";
    QTest::newRow("installed, subfolder there")
        << "/home/u/.local/share" << "" << QStringList{"/home/u/.local/share/Velmora/Morvale/", exe} << false
        << "/home/u/.local/share/Velmora/Morvale/";
    // When installed and the lookup fails, the setting's subfolder is the answer even though it
    // does not exist.
    QTest::newRow("installed, lookup fails, setting names a missing folder")
        << "" << "/srv/shared" << QStringList{exe} << false << "/srv/shared/Velmora/Morvale/";
    // With neither a lookup result nor a setting, even an installed program falls back to the
    // executable folder.
    QTest::newRow("installed, lookup fails, no setting") << "" << "" << QStringList{exe} << false << exe;
}

void TestUserDataDir::decision()
{
    QFETCH(QString, documents);
    QFETCH(QString, userFilesPath);
    QFETCH(QStringList, existing);
    QFETCH(bool, ownFolder);
    QFETCH(QString, expected);

    UserDataDir::Sources sources;
    sources.documentsFolder = [&] { return documents; };
    sources.userFilesPath = [&](const QString&) { return userFilesPath; };
    // Existence is an exact string match, so listed paths must carry the trailing separator that
    // resolve asks about.
    sources.directoryExists = [&](const QString& d) { return existing.contains(d); };
    sources.executableDirectory = QStringLiteral("/opt/morvale/bin");
    // False makes the program count as installed, so a missing per-user subfolder still stands as
    // the answer.
    sources.executableDirectoryIsOwn = ownFolder;
    QCOMPARE(UserDataDir::resolve(QStringLiteral("1.0"), sources), expected);
}

void TestUserDataDir::settingsAskedOnlyWhenFolderLookupFails()
{
    QStringList asked;
    UserDataDir::Sources sources;
    QString documents = QStringLiteral("/home/u/.local/share");
    sources.documentsFolder = [&] { return documents; };
    sources.userFilesPath = [&](const QString& version) {
        asked.append(version);
        return QString();
    };
    sources.directoryExists = [](const QString&) { return true; };
    sources.executableDirectory = QStringLiteral("/opt/morvale/bin/");

    UserDataDir::resolve(QStringLiteral("1.0"), sources);
    // With a documents folder found, the system-wide setting is never asked.
    QVERIFY(asked.isEmpty());
    documents.clear();
    UserDataDir::resolve(QStringLiteral("1.0"), sources);
    UserDataDir::resolve(QString(), sources);
    // Once the lookup returns empty, the setting is asked with the version given to resolve, even
    // an empty one.
    QCOMPARE(asked, QStringList({QStringLiteral("1.0"), QString()}));

    // The key sits under the version group, or stands bare when there is no version.
    QCOMPARE(UserDataDir::userFilesPathKey(QStringLiteral("1.0")), QStringLiteral("1.0/UserFilesPath"));
    QCOMPARE(UserDataDir::userFilesPathKey(QString()), QStringLiteral("UserFilesPath"));
}

void TestUserDataDir::documentsFolderIsTheDataHome()
{
    // XDG_DATA_HOME, set in main, makes the temporary root's data folder the documents folder.
    QCOMPARE(UserDataDir::documentsFolder(), m_root + QStringLiteral("/data"));
    QCOMPARE(UserDataDir::executableDirectory(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void TestUserDataDir::realLookup()
{
    const QString subfolder = m_root + QStringLiteral("/data/Velmora/Morvale/");
    const QString exe = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString besideExe = exe + QStringLiteral("Morvale.ini");

    // Once the real subfolder exists, resolve returns it; it is then removed so the later steps
    // see it missing.
    QVERIFY(QDir().mkpath(subfolder));
    QCOMPARE(UserDataDir::resolve(QStringLiteral("1.0")), subfolder);
    QVERIFY(QDir(subfolder).removeRecursively());

    // A folder of the program's own (the default-layout copy beside the executable) stands in.
    QFile copy(besideExe);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.close();
    // The answer is kept and the file removed before comparing, so a failed comparison leaves no
    // file beside the executable.
    const QString withCopy = UserDataDir::resolve(QStringLiteral("1.0"));
    QVERIFY(QFile::remove(besideExe));
    QCOMPARE(withCopy, exe);

    // Without it the program counts as installed: the subfolder is the answer, still not created.
    QCOMPARE(UserDataDir::resolve(QStringLiteral("1.0")), subfolder);
    // resolve only names the folder and never creates it.
    QVERIFY(!QFileInfo::exists(subfolder));
}

void TestUserDataDir::systemWideSetting_data()
{
    QTest::addColumn<QString>("shortVersion");
    QTest::addColumn<QString>("expected");
    // Each row matches a group that main writes into the system-wide settings file; the version
    // 3.0 has no group, so its value is empty.
    QTest::newRow("under the version") << "1.0" << "/srv/shared";
    QTest::newRow("other version") << "12." << "/srv/twelve";
    QTest::newRow("no version block") << "" << "/srv/no-version";
    // The value contains a comma and must still come back whole as one string.
    QTest::newRow("value with a comma") << "2.0" << "/srv/a,b";
    QTest::newRow("missing") << "3.0" << "";
}

void TestUserDataDir::systemWideSetting()
{
    QFETCH(QString, shortVersion);
    QFETCH(QString, expected);
    QCOMPARE(UserDataDir::userFilesPath(shortVersion), expected);
}

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    // Without a temporary root there is nowhere to redirect the folders, so the run exits with 1.
    if (!root.isValid())
        return 1;
    const QString config = root.filePath(QStringLiteral("xdg-config"));
    // The system-wide settings file sits under XDG_CONFIG_DIRS; its [General] group answers
    // lookups made without a version.
    QDir().mkpath(config + QStringLiteral("/Velmora Software"));
    QDir().mkpath(root.filePath(QStringLiteral("data")));
    QFile conf(config + QStringLiteral("/Velmora Software/Morvale.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write("[General]\nUserFilesPath=/srv/no-version\n\n[1.0]\nUserFilesPath=/srv/shared\n\n"
               "[12.]\nUserFilesPath=/srv/twelve\n\n[2.0]\nUserFilesPath=/srv/a,b\n");
    conf.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config));
    // XDG_CONFIG_HOME points at a folder the test never creates, so no settings of the real user
    // are read.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("user-config"))));

    QCoreApplication app(argc, argv);
    TestUserDataDir test(root.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UserDataDir.moc"
