/*
 * Tests AppConfig::load, which reads the settings file through IniFile, the defaults it falls back
 * on, and the path helpers withTrailingSeparator, SubstitutePath and toLocalFilePath. fieldsOf
 * flattens every field into one "Name=value" line, so a whole configuration compares as one string
 * and a single field is picked by its line. The rows show that load never writes the file and that
 * directory values gain a separator. They also show that an unreadable file yields the defaults
 * with ReadOnly set plus a message, and that substitution pairs are read only when SubstitutePaths
 * is on. A final check covers the shared Program object and its settings file path.
 */
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "config/SubstitutePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;

class TestAppConfig : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutFile();
    void load_data();
    void load();
    void unreadableFileRunsReadOnlyOnDefaults_data();
    void unreadableFileRunsReadOnlyOnDefaults();
    void substitutionKeysReadOnlyWhenOn();
    void trailingSeparator_data();
    void trailingSeparator();
    void substitutePath_data();
    void substitutePath();
    void localFilePath();
    void programValues();

private:
    QTemporaryDir m_dir;
};

namespace {

// Rows reuse one path, and Truncate removes the previous row's longer text before the load.
AppConfig loadText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
    f.close();
    return AppConfig::load(IniFile(path));
}

QString fieldsOf(const AppConfig& c)
{
    QStringList out;
    out << QStringLiteral("RefreshConnection=%1").arg(c.RefreshConnection)
        << QStringLiteral("UseMySQL=%1").arg(c.UseMySQL) << QStringLiteral("MySQLHost=") + c.MySQLHost
        << QStringLiteral("MySQLUser=") + c.MySQLUser << QStringLiteral("MySQLPassword=") + c.MySQLPassword
        << QStringLiteral("MySQLPort=%1").arg(c.MySQLPort) << QStringLiteral("CorvethDBPath=") + c.CorvethDBPath
        << QStringLiteral("GageLibraryDBPath=") + c.GageLibraryDBPath << QStringLiteral("Height=%1").arg(c.Height)
        << QStringLiteral("Width=%1").arg(c.Width) << QStringLiteral("FindIndex=%1").arg(c.FindIndex)
        << QStringLiteral("Splitter=%1").arg(c.Splitter) << QStringLiteral("DefaultReport=") + c.DefaultReport
        << QStringLiteral("ReadOnly=%1").arg(c.ReadOnly)
        << QStringLiteral("SearchPermanentFirst=%1").arg(c.SearchPermanentFirst)
        << QStringLiteral("SubstitutePaths=%1").arg(c.SubstitutePaths);
    // Pairs print as From>To, so an empty pair shows as ">".
    for (std::size_t n = 0; n < 4; ++n)
        out << QStringLiteral("SubstitutePath%1=%2>%3").arg(n + 1).arg(c.SubstitutePathFrom[n], c.SubstitutePathTo[n]);
    return out.join(QLatin1Char('\n'));
}

} // namespace

void TestAppConfig::defaultsWithoutFile()
{
    // The folder "none" does not exist, and load creates neither the folder nor the file.
    const QString path = m_dir.filePath(QStringLiteral("none/Morvale.ini"));
    const AppConfig c = AppConfig::load(IniFile(path));
    // The defaults are MySQL on port 3306, Height 480, Width 610, FindIndex -1, Splitter 200, and
    // every other field off or empty.
    QCOMPARE(fieldsOf(c), QStringLiteral("RefreshConnection=0\nUseMySQL=1\nMySQLHost=\nMySQLUser=\nMySQLPassword=\n"
                                         "MySQLPort=3306\nCorvethDBPath=\nGageLibraryDBPath=\nHeight=480\nWidth=610\n"
                                         "FindIndex=-1\nSplitter=200\nDefaultReport=\nReadOnly=0\n"
                                         "SearchPermanentFirst=0\nSubstitutePaths=0\nSubstitutePath1=>\n"
                                         "SubstitutePath2=>\nSubstitutePath3=>\nSubstitutePath4=>"));
    QVERIFY(!QFile::exists(path));
}

void TestAppConfig::load_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("field"); // the line of fieldsOf() to compare
    QTest::addColumn<QString>("expected");

    // The password's leading space is trimmed on load, and CorvethDBPath gains a trailing
    // separator while GageLibraryDBPath already has one.
    const QByteArray all = "[Databases]\nRefreshConnection=1\nUseMySQL=0\nMySQLHost=db1\nMySQLUser=crib\n"
                           "MySQLPassword= s3cret\nMySQLPort=3307\nCorvethDBPath=/srv/corveth\n"
                           "GageLibraryDBPath=/srv/gages/\n[Morvale]\nHeight=700\nWidth=900\nFindIndex=2\n"
                           "Splitter=250\nDefaultReport=Kit.qr2\nReadOnly=1\nSearchPermanentFirst=1\n";
    // SubstitutePaths is absent, so it stays 0 with empty pairs.
    QTest::newRow("every key") << all << "all"
                               << "RefreshConnection=1\nUseMySQL=0\nMySQLHost=db1\nMySQLUser=crib\n"
                                  "MySQLPassword=s3cret\nMySQLPort=3307\nCorvethDBPath=/srv/corveth/\n"
                                  "GageLibraryDBPath=/srv/gages/\nHeight=700\nWidth=900\nFindIndex=2\nSplitter=250\n"
                                  "DefaultReport=Kit.qr2\nReadOnly=1\nSearchPermanentFirst=1\nSubstitutePaths=0\n"
                                  "SubstitutePath1=>\nSubstitutePath2=>\nSubstitutePath3=>\nSubstitutePath4=>";
    QTest::newRow("port in hex") << QByteArray("[Databases]\nMySQLPort=0x0CEA\n") << "MySQLPort" << "3306";
    // A port that is no number keeps the default 3306.
    QTest::newRow("port not a number") << QByteArray("[Databases]\nMySQLPort=abc\n") << "MySQLPort" << "3306";
    // Any nonzero number turns ReadOnly on, and the word "yes" reads as 0.
    QTest::newRow("ReadOnly 2") << QByteArray("[Morvale]\nReadOnly=2\n") << "ReadOnly" << "1";
    QTest::newRow("ReadOnly yes") << QByteArray("[Morvale]\nReadOnly=yes\n") << "ReadOnly" << "0";
    // "yes" gives the default in both rows, 0 for ReadOnly and 1 for UseMySQL.
    QTest::newRow("UseMySQL yes keeps true") << QByteArray("[Databases]\nUseMySQL=yes\n") << "UseMySQL" << "1";
    // Section and key names match without regard to case.
    QTest::newRow("names without case") << QByteArray("[databases]\nusemysql=0\n") << "UseMySQL" << "0";
    // A directory without a final separator gets '/', even after a backslash path, and one ending
    // in a backslash is kept as it is.
    QTest::newRow("Windows directory") << QByteArray("[Databases]\nCorvethDBPath=D:\\Data\n") << "CorvethDBPath"
                                       << "D:\\Data/";
    QTest::newRow("Windows directory with separator") << QByteArray("[Databases]\nGageLibraryDBPath=D:\\Data\\\n")
                                                      << "GageLibraryDBPath" << "D:\\Data\\";
    // Keys count only in their own section, so both misplaced values are ignored and every field
    // keeps its default.
    QTest::newRow("keys in the wrong section") << QByteArray("[Morvale]\nMySQLHost=db1\n[Databases]\nHeight=1\n")
                                               << "all"
                                               << "RefreshConnection=0\nUseMySQL=1\nMySQLHost=\nMySQLUser=\n"
                                                  "MySQLPassword=\nMySQLPort=3306\nCorvethDBPath=\n"
                                                  "GageLibraryDBPath=\nHeight=480\nWidth=610\nFindIndex=-1\n"
                                                  "Splitter=200\nDefaultReport=\nReadOnly=0\n"
                                                  "SearchPermanentFirst=0\nSubstitutePaths=0\nSubstitutePath1=>\n"
                                                  "SubstitutePath2=>\nSubstitutePath3=>\nSubstitutePath4=>";
}

void TestAppConfig::load()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    const QString path = m_dir.filePath(QStringLiteral("Morvale.ini"));
    const QString fields = fieldsOf(loadText(path, text));
    // "all" compares the whole text; any other name selects the one line that starts with "Name=".
    if (field == QLatin1String("all")) {
        QCOMPARE(fields, expected);
    } else {
        const QStringList lines = fields.split(QLatin1Char('\n'));
        const auto it = std::find_if(lines.cbegin(), lines.cend(),
                                     [&](const QString& l) { return l.startsWith(field + QLatin1Char('=')); });
        QVERIFY(it != lines.cend());
        // mid skips the name and its '=' to leave only the value.
        QCOMPARE(it->mid(field.size() + 1), expected);
    }
    // The load never writes: a directory value keeps its text in the file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
}

void TestAppConfig::unreadableFileRunsReadOnlyOnDefaults_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: a folder takes the file's place
    QTest::addColumn<QString>("reason");
    // A damaged file that still holds ReadOnly=0 and other values: none of them is trusted.
    const QByteArray damaged = QByteArray("[Databases]\nUseMySQL=0\n[Morvale]\nReadOnly=0\nHeight=700\n")
                               + QByteArray(3, '\0');
    QTest::newRow("not text") << damaged << "it is not a text file";
    QTest::newRow("a folder") << QByteArray() << "it is a folder, not a file";
}

void TestAppConfig::unreadableFileRunsReadOnlyOnDefaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvale.ini"));
    // An empty text puts a folder with the file's name at the path.
    if (text.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Morvale.ini")));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The holder starts with stale text to show that load replaces it.
    QString unreadable = QStringLiteral("stale");
    const AppConfig c = AppConfig::load(IniFile(path), &unreadable);
    QCOMPARE(unreadable, QStringLiteral("The settings file %1 cannot be read: %2.").arg(path, reason));
    AppConfig expected;
    // Only ReadOnly is switched on: the file's ReadOnly=0, UseMySQL=0 and Height=700 are all
    // dropped.
    expected.ReadOnly = true;
    QCOMPARE(fieldsOf(c), fieldsOf(expected));

    // A file that reads clears the text; a missing one too.
    AppConfig::load(IniFile(m_dir.filePath(QStringLiteral("none.ini"))), &unreadable);
    QCOMPARE(unreadable, QString());
}

void TestAppConfig::substitutionKeysReadOnlyWhenOn()
{
    // Pair 3 is absent, so its slot stays empty, yet pair 4 is still read.
    const QByteArray pairs = "SubstitutePathFrom1=\\\\OLDSRV\\Pics\\\nSubstitutePathTo1=P:\\Pics\\\n"
                             "SubstitutePathFrom2=/mnt/old\nSubstitutePathTo2=/mnt/new\n"
                             "SubstitutePathFrom4=Q:\nSubstitutePathTo4=/q\n";
    const QString path = m_dir.filePath(QStringLiteral("Morvale.ini"));

    // With substitution off, the pairs in the file are not loaded at all and SubstitutePath
    // returns the path unchanged.
    const AppConfig off = loadText(path, "[Morvale]\nSubstitutePaths=0\n" + pairs);
    QVERIFY(!off.SubstitutePaths);
    for (std::size_t n = 0; n < 4; ++n) {
        QVERIFY(off.SubstitutePathFrom[n].isEmpty());
        QVERIFY(off.SubstitutePathTo[n].isEmpty());
    }
    QCOMPARE(SubstitutePath(off, QStringLiteral("/mnt/old/a.bmp")), QStringLiteral("/mnt/old/a.bmp"));

    const AppConfig on = loadText(path, "[Morvale]\nSubstitutePaths=1\n" + pairs);
    QVERIFY(on.SubstitutePaths);
    QCOMPARE(on.SubstitutePathFrom[0], QStringLiteral("\\\\OLDSRV\\Pics\\"));
    QCOMPARE(on.SubstitutePathTo[0], QStringLiteral("P:\\Pics\\"));
    QCOMPARE(on.SubstitutePathFrom[1], QStringLiteral("/mnt/old"));
    QCOMPARE(on.SubstitutePathTo[1], QStringLiteral("/mnt/new"));
    QVERIFY(on.SubstitutePathFrom[2].isEmpty());
    QCOMPARE(on.SubstitutePathFrom[3], QStringLiteral("Q:"));
    QCOMPARE(on.SubstitutePathTo[3], QStringLiteral("/q"));
    // The prefix matches regardless of ASCII case, and the rest of the path is kept as written.
    QCOMPARE(SubstitutePath(on, QStringLiteral("\\\\oldsrv\\pics\\G1.bmp")), QStringLiteral("P:\\Pics\\G1.bmp"));
}

void TestAppConfig::trailingSeparator_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("no separator") << "/srv/data" << "/srv/data/";
    QTest::newRow("slash") << "/srv/data/" << "/srv/data/";
    QTest::newRow("backslash") << "D:\\Data\\" << "D:\\Data\\";
    QTest::newRow("Windows path without one") << "D:\\Data" << "D:\\Data/";
    // The root already ends in a separator, so none is added.
    QTest::newRow("root") << "/" << "/";
}

void TestAppConfig::trailingSeparator()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(withTrailingSeparator(value), expected);
}

void TestAppConfig::substitutePath_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("pairs"); // From1, To1, From2, To2, ...
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QStringList oldSrv{"\\\\OLDSRV\\Pics\\", "P:\\Pics\\"};
    QTest::newRow("letters without case") << true << oldSrv << "\\\\oldsrv\\pics\\G1.bmp" << "P:\\Pics\\G1.bmp";
    // From must be a prefix: a match later in the path is not replaced.
    QTest::newRow("prefix not at the start") << true << oldSrv << "X:\\\\OLDSRV\\Pics\\G1.bmp"
                                             << "X:\\\\OLDSRV\\Pics\\G1.bmp";
    QTest::newRow("substitution off") << false << oldSrv << "\\\\OLDSRV\\Pics\\G1.bmp" << "\\\\OLDSRV\\Pics\\G1.bmp";
    QTest::newRow("empty path") << true << QStringList{"", "/x"} << "" << "";
    // Pairs are tried in order and the first match wins even when a later From is longer:
    // "/mnt/old/g.png" becomes "/a/" + "old/g.png".
    QTest::newRow("first pair wins") << true << QStringList{"/mnt/", "/a/", "/mnt/old/", "/b/"}
                                     << "/mnt/old/g.png" << "/a/old/g.png";
    // An empty From matches nothing, so the next pair is tried.
    QTest::newRow("empty From skipped") << true << QStringList{"", "/never/", "/mnt/", "/b/"} << "/mnt/g.png"
                                        << "/b/g.png";
    // "D:" matches "d:" by case folding and only the prefix is swapped: "d:\x.bmp" becomes "/d" +
    // "\x.bmp", keeping the backslash.
    QTest::newRow("fourth pair") << true << QStringList{"a", "1", "b", "2", "c", "3", "D:", "/d"} << "d:\\x.bmp"
                                 << "/d\\x.bmp";
    QTest::newRow("no pair matches") << true << QStringList{"/mnt/", "/a/"} << "/srv/g.png" << "/srv/g.png";
    // A From longer than the path cannot match.
    QTest::newRow("From longer than the path") << true << QStringList{"/mnt/pictures/", "/a/"} << "/mnt/"
                                               << "/mnt/";
    // Non-ASCII letters are compared exactly, so the path stays unchanged.
    QTest::newRow("only ASCII letters fold") << true << QStringList{QString::fromUtf8("/\xC3\x84/"), "/a/"}
                                             << QString::fromUtf8("/\xC3\xA4/g.png") << QString::fromUtf8("/\xC3\xA4/g.png");
    // A From equal to the whole path, in any ASCII case, replaces all of it.
    QTest::newRow("whole path replaced") << true << QStringList{"/mnt/g.png", "/x.png"} << "/MNT/G.PNG" << "/x.png";
}

void TestAppConfig::substitutePath()
{
    QFETCH(bool, on);
    QFETCH(QStringList, pairs);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    AppConfig c;
    c.SubstitutePaths = on;
    // The condition i + 1 < size skips a lone last element; pair k fills slot k - 1.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        c.SubstitutePathFrom[std::size_t(i / 2)] = pairs.at(i);
        c.SubstitutePathTo[std::size_t(i / 2)] = pairs.at(i + 1);
    }
    QCOMPARE(SubstitutePath(c, path), expected);
}

void TestAppConfig::localFilePath()
{
    AppConfig c;
    // With substitution off, backslashes still become slashes.
    QCOMPARE(toLocalFilePath(c, QStringLiteral("pics\\G1.bmp")), QStringLiteral("pics/G1.bmp"));
    c.SubstitutePaths = true;
    c.SubstitutePathFrom[0] = QStringLiteral("\\\\OLDSRV\\Pics\\");
    c.SubstitutePathTo[0] = QStringLiteral("/srv/pics/");
    // Substitution runs on the backslash form first, and the remaining backslashes then become
    // slashes; in the other order this From could not match.
    QCOMPARE(toLocalFilePath(c, QStringLiteral("\\\\oldsrv\\PICS\\sub\\G1.bmp")), QStringLiteral("/srv/pics/sub/G1.bmp"));
    // An empty path stays empty.
    QCOMPARE(toLocalFilePath(c, QString()), QString());
}

void TestAppConfig::programValues()
{
    Program& p = program();
    // program() returns one shared instance, shown by the same address on both calls.
    QCOMPARE(&p, &program());
    QVERIFY(!p.mainWindowReady);
    p.userDataDir = QStringLiteral("/home/crib/Velmora/Morvale/");
    // The settings file lies directly in userDataDir, which here ends in a separator.
    QCOMPARE(p.configFilePath(), QStringLiteral("/home/crib/Velmora/Morvale/Morvale.ini"));
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_AppConfig.moc"
