/*
 * Tests how DbConnection opens a local database file or a MySQL server session, and how it
 * refuses. Each refusal must throw a DataError whose message starts with the expected text, leave
 * the connection closed, and leave the file system as it was. Successful opens are checked by
 * querying through the connection's database(). The file and server databases come from
 * TestDatabases, which must be created before any connection is made.
 */
#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/DbConnection.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

class DbConnectionTest : public QObject
{
    Q_OBJECT
private slots:
    void fileRefused_data();
    void fileRefused();
    void fileOpens();
    void serverSession();
    void serverRefused();
};

void DbConnectionTest::fileRefused_data()
{
    // Besides file contents, the column carries two marker values, "missing" and "folder", which
    // fileRefused turns into a path with no entry and a directory.
    QTest::addColumn<QByteArray>("content"); // "missing": no file; "folder": a folder of that name
    QTest::addColumn<QString>("expected");
    // The Jet and ACE rows build a small header from the same four leading bytes and a readable
    // signature. Zero padding gives the file a plausible size.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(200, '\0');
    const QByteArray ace = QByteArray("\x00\x01\x00\x00", 4) + "Standard ACE DB" + QByteArray(200, '\0');
    QTest::newRow("missing") << QByteArray("missing") << "The database file %1 does not exist";
    QTest::newRow("folder") << QByteArray("folder") << "%1 is not a database file: it is a folder";
    QTest::newRow("jet file") << jet << "%1 is a Microsoft Access database file";
    QTest::newRow("ace file") << ace << "%1 is a Microsoft Access database file";
    QTest::newRow("text file") << QByteArray("[Databases]\nUseMySQL=0\n") << "%1 is not a database file";
    QTest::newRow("empty file") << QByteArray() << "%1 is not a database file";
    // 16 header bytes plus 4080 filler bytes make a 4096-byte file. It carries the SQLite
    // signature but nothing readable after it, so the expected message ends at ": " and the
    // driver's reason follows.
    QTest::newRow("damaged sqlite file")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a') << "Cannot read the database file %1: ";
}

void DbConnectionTest::fileRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corveth.mdb"));
    if (content == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (content != "missing") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The bytes the file must still hold after the refusal. For "missing" and "folder" nothing is
    // written, and this value is never compared.
    const QByteArray before = content == "missing" || content == "folder" ? QByteArray() : content;
    {
        DbConnection connection(QStringLiteral("c"), Backend::File);
        try {
            connection.openFile(path);
            QFAIL("the file was opened");
        } catch (const DataError& e) {
            // The expected text is checked as a prefix because a reason may follow, as in the
            // damaged SQLite row.
            QVERIFY2(e.message().startsWith(expected.arg(path)), qPrintable(e.message()));
        }
        QVERIFY(!connection.isOpen());
    }
    // Nothing was created or changed.
    if (content == "missing") {
        // A refused open of a missing path must not leave a new file behind.
        QVERIFY(!QFile::exists(path));
    } else if (content != "folder") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

void DbConnectionTest::fileOpens()
{
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    DbConnection connection(QStringLiteral("c"), Backend::File);
    connection.openFile(db.databaseFilePath(TestDatabases::Database::PartPrograms));
    QVERIFY(connection.isOpen());
    QSqlQuery query(connection.database());
    QVERIFY(query.exec(QStringLiteral("select count(*) from programs")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 4);
    // A writer elsewhere is waited for, not failed at once.
    QVERIFY(query.exec(QStringLiteral("PRAGMA busy_timeout")));
    QVERIFY(query.next());
    // busy_timeout is in milliseconds, so this asks for a wait of at least five seconds.
    QVERIFY(query.value(0).toInt() >= 5000);
}

void DbConnectionTest::serverSession()
{
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("mysql")), qPrintable(db.errorText()));
    auto connection = db.connect(TestDatabases::Database::PartPrograms, QStringLiteral("c"));
    QSqlQuery query(connection->database());
    QVERIFY(query.exec(QStringLiteral("select @@SESSION.sql_mode")));
    QVERIFY(query.next());
    // sql_mode is a comma-separated list. Splitting it and matching whole entries keeps a longer
    // mode name that merely contains this one from counting.
    QVERIFY2(query.value(0).toString().split(QLatin1Char(',')).contains(QStringLiteral("NO_BACKSLASH_ESCAPES")),
             qPrintable(query.value(0).toString()));
    // A backslash is an ordinary character in a text literal.
    QVERIFY(query.exec(QStringLiteral("select 'a\\b'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("a\\b"));
}

void DbConnectionTest::serverRefused()
{
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("mysql")), qPrintable(db.errorText()));
    const AppConfig& config = db.config();
    struct Case
    {
        int port;
        QString user;
        QString database;
    };
    // Each case breaks exactly one thing: the port (1), the user ("nobody") or the database name
    // ("nothere"). The password is always empty.
    for (const Case& c : {Case{1, config.MySQLUser, QStringLiteral("corveth")},
                          Case{config.MySQLPort, QStringLiteral("nobody"), QStringLiteral("corveth")},
                          Case{config.MySQLPort, config.MySQLUser, QStringLiteral("nothere")}}) {
        DbConnection connection(QStringLiteral("c"), Backend::MySQL);
        try {
            connection.openMySQL(config.MySQLHost, c.port, c.user, QString(), c.database);
            QFAIL("the connection was made");
        } catch (const DataError& e) {
            // For the port case this reads "Cannot connect to the database "corveth" on the MySQL
            // server <host>:1: ".
            const QString prefix = QStringLiteral("Cannot connect to the database \"%1\" on the MySQL server %2:%3: ")
                                       .arg(c.database, config.MySQLHost)
                                       .arg(c.port);
            // The message must be longer than the prefix, so the server's or driver's reason has
            // to follow it.
            QVERIFY2(e.message().startsWith(prefix) && e.message().size() > prefix.size(), qPrintable(e.message()));
        }
        QVERIFY(!connection.isOpen());
    }
}

QTEST_GUILESS_MAIN(DbConnectionTest)
#include "tst_dbconnection.moc"
