// morvalectl convert-access as a user runs it, on a real Access file (node-adodb.mdb, written by Access; see
// SampleAccessFile): converted into a SQLite file and into a database of the test server, every row compared
// value by value with what the Access library itself reads from the file, the result opened by Morvale's own
// connection and Dataset; the refusals (not an Access file, damaged, protected by a password, an existing
// target, an unreachable server) with their exit status, message and nothing left behind; and the file back
// end's refusal of an Access file, whose advice is followed to the letter.

#include "ConvertFixture.h"
#include "CtlDemo.h"
#include "SampleAccessFile.h"
#include "TestDatabases.h"
#include "convert/AccessHeader.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "data/TableSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <mdbtools.h>

using namespace morvale;
using namespace morvale::test;

namespace {

// The server database every server case drops before it starts; the same name also appears
// literally in the SQL and in the expected refusal message, so a change here must be made there
// too.
const QString kDatabase = QStringLiteral("convert_access");
// A copy of the sample cut after this many whole pages (of 49) loses pages the table needs.
constexpr int kCutPages = 40;

using Result = CtlResult;

// Runs morvalectl with this process's own environment, so the child sees the same settings as the
// test.
Result ctl(const QStringList& arguments)
{
    return runCtl(arguments, QProcessEnvironment::systemEnvironment());
}

// A table as the Access library reads it through its own binding API: column names and types, and every value
// as the library formats it (dates as "yyyy-mm-dd hh:mm:ss", Yes/No as 0 and 1).
struct LibraryTable
{
    // Column names in the library's column order; types and each row's values use the same index.
    QStringList columns;
    // The library's column type codes, used by asLibraryPrints to choose how a Dataset value is
    // printed.
    QVector<int> types;
    // One list of strings per row, in the order the library fetches rows from the file.
    QVector<QStringList> rows;
};

// Returns an empty list if the file does not open. If the catalog cannot be read, the handle is
// still closed and the list stays empty.
QStringList libraryUserTables(const QString& path)
{
    QStringList names;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return names;
    if (mdb_read_catalog(mdb, MDB_TABLE)) {
        for (guint i = 0; i < mdb->catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (mdb_is_user_table(entry))
                names << QString::fromUtf8(entry->object_name);
        }
    }
    mdb_close(mdb);
    return names;
}

// Yields an empty LibraryTable if the file does not open or the table is not found, so a
// comparison against it fails on the field names rather than crashing.
LibraryTable libraryTable(const QString& path, const QString& name)
{
    LibraryTable result;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return result;
    // The formats are set before any row is fetched, so the bound buffers already hold dates and
    // Yes/No values in the forms asLibraryPrints reproduces.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    QByteArray tableName = name.toUtf8();
    if (mdb_read_catalog(mdb, MDB_TABLE)) {
        if (MdbTableDef* table = mdb_read_table_by_name(mdb, tableName.data(), MDB_TABLE)) {
            mdb_read_columns(table);
            // One zero-filled buffer per column, bound to the 1-based column number. The library
            // writes into these addresses on each fetch, so the vector must not be resized after
            // binding.
            QVector<QByteArray> buffers(int(table->num_cols), QByteArray(MDB_BIND_SIZE, '\0'));
            for (guint i = 0; i < table->num_cols; ++i) {
                const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
                result.columns << QString::fromUtf8(col->name);
                result.types << col->col_type;
                mdb_bind_column(table, int(i) + 1, buffers[int(i)].data(), nullptr);
            }
            // Fetching starts from the first row only after the rewind.
            mdb_rewind_table(table);
            while (mdb_fetch_row(table)) {
                QStringList row;
                // Read through std::as_const so nothing detaches the buffers whose addresses the
                // library holds.
                for (const QByteArray& buffer : std::as_const(buffers))
                    row << QString::fromUtf8(buffer.constData());
                result.rows << row;
            }
            // The table definition is freed before the handle that owns it is closed.
            mdb_free_tabledef(table);
        }
    }
    mdb_close(mdb);
    return result;
}

// A value the Dataset reads, in the form the library prints it, by the library's column type.
QString asLibraryPrints(const Dataset& dataset, const QString& field, int type)
{
    // A null becomes "0" for a Yes/No column and an empty string otherwise; these are the forms it
    // is compared against.
    const QVariant value = dataset.value(field);
    if (value.isNull())
        return type == MDB_BOOL ? QStringLiteral("0") : QString();
    switch (type) {
    case MDB_DATETIME:
        // Uses the same pattern as the date format set in libraryTable.
        return dataset.asDateTime(field).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        // Going through a number makes a true Yes/No print as "1" rather than "true", and an
        // integer print without any fraction.
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// RC4 with a fixed four-byte key: the key schedule shuffles a 256-entry state, then each data byte
// is XORed in place with the next keystream byte. XOR with the same keystream undoes itself, so
// two runs over the same bytes restore them.
void rc4(unsigned char* data, int size)
{
    const std::array<unsigned char, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// The sample with a database password set as Access 2000-2003 keeps it: in the masked header at 0x42, UTF-16,
// each byte also XORed with the whole days of the creation date at 0x72.
QByteArray withPassword(QByteArray file, const QString& password)
{
    // The file is taken by value, so only this copy changes.
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    // The first rc4 call unmasks the 128 header bytes from offset 0x18, so the fields inside can
    // be read and written in plain form.
    rc4(bytes + 0x18, 128);
    double created = 0;
    // The double is copied out with memcpy rather than read through a cast pointer, because offset
    // 0x72 need not be aligned for a double.
    std::memcpy(&created, bytes + 0x72, sizeof created);
    // The conversion truncates toward zero, keeping whole days only.
    const qint32 days = qint32(created);
    unsigned char mask[4];
    // The four mask bytes follow the host's byte order of the day count.
    std::memcpy(mask, &days, 4);
    // The raw UTF-16 code units in host order. For "secret" that is 12 bytes, so slots 12 to 39
    // XOR 0 and end up holding just the mask.
    const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    for (int i = 0; i < 40; ++i)
        bytes[0x42 + i] = static_cast<unsigned char>((i < utf16.size() ? utf16[i] : 0) ^ mask[i % 4]);
    // Masks the header again, so the result has the layout the converter reads.
    rc4(bytes + 0x18, 128);
    return file;
}

// True only if the file opened and every byte was written; WriteOnly truncates an existing file.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Gives an empty array on failure; initTestCase's size check turns that into a failure.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits a command line as a POSIX shell does for words of bare characters, single quotes and backslashes.
QStringList shellWords(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    bool escaped = false;
    for (QChar c : line) {
        if (escaped) {
            word += c;
            escaped = false;
        } else if (quoted) {
            if (c == u'\'')
                quoted = false;
            else
                word += c;
        } else if (c == u'\\') {
            escaped = true;
            inWord = true;
        } else if (c == u'\'') {
            quoted = true;
            inWord = true;
        } else if (c == u' ') {
            // A space ends a word only if one was begun, so a run of spaces yields no empty words.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Flushes the last word, which no trailing space has ended.
    if (inWord)
        words << word;
    return words;
}

} // namespace

// QTest runs the slots in declaration order. initTestCase runs first and loads the sample every
// later slot uses. convert and replace run once for each back end row that addBackendRows adds;
// backendFromTag reads the row's tag.
class ConvertAccessTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theLibraryReadsTheSample();
    void convert_data() { addBackendRows(); }
    void convert();
    void refused_data();
    void refused();
    void replace_data() { addBackendRows(); }
    void replace();
    void fileBackEndNamesTheWay();

private:
    QStringList serverArguments(const ServerDestination& server) const;
    bool compareWithLibrary(DbConnection& connection, QString& error) const;

    // The path of the sample. Later tests write altered copies of m_sampleBytes elsewhere and
    // never touch this file.
    QString m_sample;
    QByteArray m_sampleBytes;
};

// If the sample cannot be found, the whole run stops here, with the reason in the message.
void ConvertAccessTest::initTestCase()
{
    QString error;
    m_sample = SampleAccessFile::path(error);
    QVERIFY2(!m_sample.isEmpty(), qPrintable(error));
    m_sampleBytes = readFile(m_sample);
    // 200704 bytes is exactly 49 pages of 4096 bytes, the page count kCutPages is measured
    // against.
    QCOMPARE(m_sampleBytes.size(), 200704);
}

// Checks the library's reading of the sample before other tests trust it as the reference.
void ConvertAccessTest::theLibraryReadsTheSample()
{
    QCOMPARE(libraryUserTables(m_sample), QStringList{QStringLiteral("Users")});
    const LibraryTable users = libraryTable(m_sample, QStringLiteral("Users"));
    QCOMPARE(users.columns,
             (QStringList{QStringLiteral("UserId"), QStringLiteral("UserName"), QStringLiteral("UserSex"),
                          QStringLiteral("UserBirthday"), QStringLiteral("UserMarried")}));
    QCOMPARE(users.rows.size(), 3);
    // The row written in Chinese, as the library reads it.
    QCOMPARE(users.rows[2], (QStringList{QStringLiteral("3"), QStringLiteral("张三"), QStringLiteral("男"),
                                         QStringLiteral("1986-12-18 00:00:00"), QStringLiteral("1")}));
    const AccessHeader header = AccessHeader::read(m_sample);
    // The same format name the convert test expects in the command's report on stderr.
    QCOMPARE(header.formatName(), QStringLiteral("Access 2000-2003 (Jet 4)"));
}

QStringList ConvertAccessTest::serverArguments(const ServerDestination& server) const
{
    // The port is joined to the host as host:port. The order matters: refused keeps the first six
    // entries to drop --database and its name.
    return {QStringLiteral("--server"),   QStringLiteral("%1:%2").arg(server.host).arg(server.port),
            QStringLiteral("--user"),     server.user,
            QStringLiteral("--password"), server.password,
            QStringLiteral("--database"), server.database};
}

// Every table of the sample, every row and value, against what the library reads; through Morvale's Dataset.
bool ConvertAccessTest::compareWithLibrary(DbConnection& connection, QString& error) const
{
    // For each user table: the field names in order, then the row count, then each value as text.
    // It stops at the first difference and describes it in error.
    for (const QString& name : libraryUserTables(m_sample)) {
        const LibraryTable source = libraryTable(m_sample, name);
        // The Dataset is created on each pass, so each table gets a fresh one.
        Dataset dataset(connection, QStringLiteral("Converted"));
        dataset.setTableName(name);
        dataset.open();
        if (dataset.fieldNames() != source.columns) {
            error = QStringLiteral("%1: fields %2, not %3")
                        .arg(name, dataset.fieldNames().join(u','), source.columns.join(u','));
            return false;
        }
        if (dataset.recordCount() != source.rows.size()) {
            error = QStringLiteral("%1: %2 rows, not %3")
                        .arg(name)
                        .arg(dataset.recordCount())
                        .arg(source.rows.size());
            return false;
        }
        // The Dataset reads in key order; the library in the file's order.
        QVector<QStringList> expected = source.rows;
        // Sorts numerically on the first column, which the sample's key UserId occupies. A text
        // sort would put "10" before "9".
        std::sort(expected.begin(), expected.end(), [](const QStringList& a, const QStringList& b) {
            return a[0].toLongLong() < b[0].toLongLong();
        });
        dataset.first();
        for (const QStringList& row : std::as_const(expected)) {
            for (int i = 0; i < source.columns.size(); ++i) {
                const QString have = asLibraryPrints(dataset, source.columns[i], source.types[i]);
                if (have != row[i]) {
                    error = QStringLiteral("%1, row %2, %3: \"%4\", the library reads \"%5\"")
                                .arg(name, row[0], source.columns[i], have, row[i]);
                    return false;
                }
            }
            // Advances only after a row's columns all match, so the Dataset stays in step with
            // expected.
            dataset.next();
        }
    }
    return true;
}

void ConvertAccessTest::convert()
{
    QFETCH(QString, backend);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<DbConnection> connection;
    std::unique_ptr<DbConnection> look;
    Result result;
    // The folder, whose name has a space, does not exist yet; the command has to create it.
    const QString targetFile = dir.filePath(QStringLiteral("crib data/Corveth.mdb"));
    if (backendFromTag(backend) == Backend::File) {
        result = ctl({QStringLiteral("convert-access"), m_sample, targetFile});
        QVERIFY2(result.exit == 0, qPrintable(describe(result)));
        // The file, and nothing else, in a folder made for it.
        QCOMPARE(folderContents(dir.path()),
                 (QStringList{QStringLiteral("crib data"), QStringLiteral("crib data/Corveth.mdb")}));
        connection = std::make_unique<DbConnection>(QStringLiteral("tst-convertaccess"), Backend::File);
        connection->openFile(targetFile);
    } else {
        QString error;
        const std::optional<ServerDestination> server = convertServer(kDatabase, error);
        QVERIFY2(server, qPrintable(error));
        look = serverConnection(*server, QStringLiteral("tst-convertaccess-look"));
        // Dropped first, so a database left by an earlier run cannot make the conversion be
        // refused or pass.
        look->run(QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase);
        result = ctl(QStringList{QStringLiteral("convert-access"), m_sample} + serverArguments(*server));
        QVERIFY2(result.exit == 0, qPrintable(describe(result)));
        // After a successful run, serverDatabases must report nothing for morvale_convert.
        QCOMPARE(serverDatabases(*look, QStringLiteral("morvale_convert")), QStringList());
        connection = std::make_unique<DbConnection>(QStringLiteral("tst-convertaccess"), Backend::MySQL);
        connection->openMySQL(server->host, server->port, server->user, server->password, kDatabase);
    }
    // stdout is a tab-separated table: a header, then one line per table with its row count.
    QCOMPARE(result.out, QStringLiteral("TABLE\tROWS\nUsers\t3\n"));
    QVERIFY2(
        result.err.contains(QStringLiteral("(Access 2000-2003 (Jet 4)) into ")) &&
            result.err.endsWith(QStringLiteral(": 1 table, 3 rows; every table holds as many rows as the "
                                               "source.\n")),
        qPrintable(result.err));

    QString error;
    QVERIFY2(compareWithLibrary(*connection, error), qPrintable(error));
    // The AutoNumber primary key stays the key, and goes on counting.
    const TableSchema users = TableSchema::read(*connection, QString(), QStringLiteral("Users"));
    QCOMPARE(users.key, QStringList{QStringLiteral("UserId")});
    QCOMPARE(users.kinds.value(QStringLiteral("userbirthday")), FieldKind::DateTime);
    QCOMPARE(users.kinds.value(QStringLiteral("usermarried")), FieldKind::Integer);
    // UserId is left out, so the server or SQLite assigns it.
    connection->run(QStringLiteral("INSERT INTO Users (UserName, UserSex, UserMarried) VALUES (?, ?, ?)"),
                    {QStringLiteral("Bill"), QStringLiteral("Male"), 0});
    QSqlQuery bill = connection->run(QStringLiteral("SELECT UserId FROM Users WHERE UserName = 'Bill'"));
    QVERIFY(bill.next());
    // The sample holds ids 1 to 3, so a key that goes on counting gives 4 to the fourth row.
    QCOMPARE(bill.value(0).toLongLong(), qlonglong(4));
}

// The message column holds placeholders and is matched only as a prefix of stderr. Refusals exit
// 1, a missing --database exits 2 and an unreachable server exits 3.
void ConvertAccessTest::refused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message"); // %1: the source, %2: the target; the start of the message

    QTest::newRow("a text file") << "text" << 1 << "%1 is not a Microsoft Access database file.";
    QTest::newRow("a missing file") << "missing" << 1 << "%1 does not exist.";
    QTest::newRow("a copy cut part-way through a page")
        << "cut" << 1 << "%1 is damaged: it is 100000 bytes long, not a whole number of 4096-byte pages";
    QTest::newRow("a copy cut after a page") << "cut-pages" << 1 << "%1 is damaged: ";
    QTest::newRow("a password") << "password" << 1
                                << "%1 is protected by a database password; remove the password";
    QTest::newRow("an existing target")
        << "existing" << 1 << "%2 already exists; add --replace to replace it (what it holds is lost).";
    QTest::newRow("the target is the source") << "same" << 1 << "%1 is the Access file itself";
    QTest::newRow("an existing server table")
        << "server-table" << 1
        << "the database convert_access on the MySQL server %3 already holds the table Users; add --replace";
    QTest::newRow("an unreachable server")
        << "unreachable" << 3 << "Cannot connect to the MySQL server 127.0.0.1:1: ";
    QTest::newRow("no database named") << "no-database" << 2 << "--server needs --database NAME";
}

void ConvertAccessTest::refused()
{
    QFETCH(QString, setup);
    QFETCH(int, exit);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString source = dir.filePath(QStringLiteral("gages.mdb"));
    QString target = dir.filePath(QStringLiteral("sqlite/gages.mdb"));
    QStringList serverArgs;
    std::unique_ptr<DbConnection> look;
    std::optional<ServerDestination> server;
    // Only these two cases need the test server. "unreachable" builds its own arguments and leaves
    // look and server empty.
    const bool onServer = setup.startsWith(QLatin1String("server")) || setup == QLatin1String("no-database");
    if (onServer) {
        QString error;
        server = convertServer(kDatabase, error);
        QVERIFY2(server, qPrintable(error));
        look = serverConnection(*server, QStringLiteral("tst-convertaccess-refused"));
        look->run(QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase);
        serverArgs = serverArguments(*server);
    }

    // Each case starts from a copy of the whole sample.
    QByteArray content = m_sampleBytes;
    if (setup == QLatin1String("text"))
        content = "[Databases]\nUseMySQL=0\n";
    else if (setup == QLatin1String("cut"))
        content.truncate(100000);
    else if (setup == QLatin1String("cut-pages"))
        content.truncate(kCutPages * 4096);
    else if (setup == QLatin1String("password"))
        content = withPassword(content, QStringLiteral("secret"));
    // For "missing" the source is never written.
    if (setup != QLatin1String("missing"))
        QVERIFY(writeFile(source, content));
    if (setup == QLatin1String("existing")) {
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sqlite"))));
        // The old target content is checked after the run to prove the refusal left it untouched.
        QVERIFY(writeFile(target, "keep me"));
    } else if (setup == QLatin1String("same")) {
        target = source;
    } else if (setup == QLatin1String("server-table")) {
        look->run(QStringLiteral("CREATE DATABASE convert_access"));
        look->run(QStringLiteral("CREATE TABLE convert_access.Users (kept INT) ENGINE=InnoDB"));
        look->run(QStringLiteral("INSERT INTO convert_access.Users VALUES (7)"));
    } else if (setup == QLatin1String("no-database")) {
        // Keeps --server, host:port, --user, name, --password and password; drops --database and
        // its name.
        serverArgs = serverArgs.mid(0, 6);
    } else if (setup == QLatin1String("unreachable")) {
        // Port 1 and no password; nothing is expected to answer there.
        serverArgs = {QStringLiteral("--server"), QStringLiteral("127.0.0.1:1"), QStringLiteral("--user"),
                      QStringLiteral("nobody"),   QStringLiteral("--database"),  kDatabase};
    }
    // The folder as it was before the run, compared afterwards so that any file left behind fails
    // the test.
    const QStringList before = folderContents(dir.path());

    QStringList arguments{QStringLiteral("convert-access"), source};
    // The command is given either a target path or the server arguments, never both.
    arguments += serverArgs.isEmpty() ? QStringList{target} : serverArgs;
    const Result result = ctl(arguments);
    QVERIFY2(result.exit == exit, qPrintable(describe(result)));
    QString expected = QStringLiteral("morvalectl: ") + message;
    // %1 and %2 become real paths; %3 is replaced only when a server was set up.
    expected.replace(QStringLiteral("%1"), source).replace(QStringLiteral("%2"), target);
    if (server)
        expected.replace(QStringLiteral("%3"), QStringLiteral("%1:%2").arg(server->host).arg(server->port));
    QVERIFY2(result.err.startsWith(expected),
             qPrintable(QStringLiteral("expected %1\n%2").arg(expected, describe(result))));
    // A refusal writes nothing to stdout.
    QCOMPARE(result.out, QString());

    // Nothing left behind, nothing changed.
    QCOMPARE(folderContents(dir.path()), before);
    if (setup == QLatin1String("existing"))
        QCOMPARE(readFile(target), QByteArray("keep me"));
    // Only the server cases have a look connection.
    if (look) {
        QCOMPARE(serverDatabases(*look, QStringLiteral("morvale_convert")), QStringList());
        if (setup == QLatin1String("server-table")) {
            QSqlQuery kept = look->run(QStringLiteral("SELECT kept FROM convert_access.Users"));
            QVERIFY(kept.next());
            // The row inserted in setup must still be there, so the refusal did not touch the
            // existing table.
            QCOMPARE(kept.value(0).toInt(), 7);
        } else {
            QCOMPARE(serverDatabases(*look, kDatabase), QStringList());
        }
    }
}

void ConvertAccessTest::replace()
{
    QFETCH(QString, backend);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<DbConnection> connection;
    if (backendFromTag(backend) == Backend::File) {
        // A non-database file stands in the target's place; the first run must refuse it, and only
        // --replace overwrites it.
        const QString target = dir.filePath(QStringLiteral("Corveth.mdb"));
        QVERIFY(writeFile(target, "an older conversion"));
        const Result refused = ctl({QStringLiteral("convert-access"), m_sample, target});
        QVERIFY2(refused.exit == 1, qPrintable(describe(refused)));
        const Result result =
            ctl({QStringLiteral("convert-access"), m_sample, target, QStringLiteral("--replace")});
        QVERIFY2(result.exit == 0, qPrintable(describe(result)));
        // Only the target remains, so nothing else is left beside it.
        QCOMPARE(folderContents(dir.path()), QStringList{QStringLiteral("Corveth.mdb")});
        connection =
            std::make_unique<DbConnection>(QStringLiteral("tst-convertaccess-replace"), Backend::File);
        connection->openFile(target);
    } else {
        QString error;
        const std::optional<ServerDestination> server = convertServer(kDatabase, error);
        QVERIFY2(server, qPrintable(error));
        std::unique_ptr<DbConnection> look =
            serverConnection(*server, QStringLiteral("tst-convertaccess-look"));
        look->run(QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase);
        // A Users table of a different shape, and a table the Access file lacks.
        look->run(QStringLiteral("CREATE DATABASE convert_access"));
        look->run(QStringLiteral("CREATE TABLE convert_access.Users (kept INT) ENGINE=InnoDB"));
        look->run(QStringLiteral("CREATE TABLE convert_access.programs (P_ID INT) ENGINE=InnoDB"));
        const Result result = ctl(QStringList{QStringLiteral("convert-access"), m_sample} +
                                  serverArguments(*server) + QStringList{QStringLiteral("--replace")});
        QVERIFY2(result.exit == 0, qPrintable(describe(result)));
        QCOMPARE(serverDatabases(*look, QStringLiteral("morvale_convert")), QStringList());
        // A table the Access file does not hold stays.
        QSqlQuery other =
            look->run(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                     "table_schema = 'convert_access' AND table_name = 'programs'"));
        QVERIFY(other.next());
        QCOMPARE(other.value(0).toInt(), 1);
        connection =
            std::make_unique<DbConnection>(QStringLiteral("tst-convertaccess-replace"), Backend::MySQL);
        connection->openMySQL(server->host, server->port, server->user, server->password, kDatabase);
    }
    QString error;
    QVERIFY2(compareWithLibrary(*connection, error), qPrintable(error));
}

void ConvertAccessTest::fileBackEndNamesTheWay()
{
    // A folder whose name needs quoting in a shell.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A space and an apostrophe, so the command in the message needs quoting for a shell.
    const QString folder = dir.filePath(QStringLiteral("Gage crib's data"));
    QVERIFY(QDir().mkpath(folder));
    const QString access = QDir(folder).filePath(QStringLiteral("Corveth.mdb"));
    QVERIFY(writeFile(access, m_sampleBytes));

    QString message;
    {
        DbConnection connection(QStringLiteral("tst-convertaccess-refusal"), Backend::File);
        try {
            // Opening an Access file through the file back end is expected to throw DataError;
            // getting past this line fails the test.
            connection.openFile(access);
            QFAIL("the Access file was opened");
        } catch (const DataError& e) {
            message = e.message();
        }
    }
    QVERIFY2(message.startsWith(access +
                                QStringLiteral(" is a Microsoft Access database file; Morvale opens SQLite "
                                               "database files only. Convert it once with \"morvalectl "
                                               "convert-access ")),
             qPrintable(message));
    // The command as the message gives it, run as a shell would run it.
    const QRegularExpression command(
        QStringLiteral("\"morvalectl (convert-access [^\"]*)\", then set the database "
                       "folder to (.*) \\(CorvethDBPath or GageLibraryDBPath in "
                       "Morvale.ini\\)$"));
    const QRegularExpressionMatch match = command.match(message);
    QVERIFY2(match.hasMatch(), qPrintable(message));
    const QStringList words = shellWords(match.captured(1));
    // convert-access, the source and the target. The leading morvalectl lies outside the captured
    // group.
    QCOMPARE(words.size(), 3);
    QCOMPARE(words[1], access);
    // The words are passed straight to the process, as a shell would pass them after removing the
    // quoting.
    const Result result = ctl(words);
    QVERIFY2(result.exit == 0, qPrintable(describe(result)));
    // The folder the message names now holds a Corveth.mdb that the file back end opens.
    const QString newFolder = match.captured(2);
    // The folder must end in a slash, since the path opened below is built by plain concatenation.
    QVERIFY2(newFolder.endsWith(u'/'), qPrintable(newFolder));
    QCOMPARE(QDir(newFolder).filePath(QStringLiteral("Corveth.mdb")), words[2]);
    DbConnection converted(QStringLiteral("tst-convertaccess-converted"), Backend::File);
    converted.openFile(newFolder + QStringLiteral("Corveth.mdb"));
    QString error;
    // Reopens the converted file through the file back end, which this time must succeed, and
    // checks its contents against the library.
    QVERIFY2(compareWithLibrary(converted, error), qPrintable(error));
}

// Runs without a GUI. The .moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(ConvertAccessTest)
#include "tst_convertaccess.moc"
