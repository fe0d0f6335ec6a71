/*
 * Checks the fixture databases that TestDatabases creates on each back end. The tests cover their
 * row counts, that creating them again restores the fixture rows, that text compares without
 * regard to case, and that date-times keep their milliseconds.
 */
#include "TestDatabases.h"

#include "schema/DemoSchema.h"

#include <QTest>

using namespace morvale;
using namespace morvale::test;

class SchemaTest : public QObject
{
    Q_OBJECT
private slots:
    void fixtureRows_data() { addBackendRows(); }
    void fixtureRows();
    void textComparesWithoutCase_data() { addBackendRows(); }
    void textComparesWithoutCase();
    void datesKeepMilliseconds_data() { addBackendRows(); }
    void datesKeepMilliseconds();
};

void SchemaTest::fixtureRows()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    using D = TestDatabases::Database;
    // The fixture has 4 programs, 7 kit lines and 8 gage library rows.
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select count(*) from programs")).toInt(), 4);
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select count(*) from %1")
                                            .arg(DemoSchema::kitLineTable(db.backend())))
                 .toInt(),
             7);
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select count(*) from %1")
                                           .arg(DemoSchema::libraryTable(db.backend())))
                 .toInt(),
             8);
    // A second create starts from the same rows again.
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("update programs set P_CHECKED_OUT = 99")));
    // Had the second create kept the update, the maximum would be 99. The 16 expected is the
    // highest status among the fixture programs.
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select max(P_CHECKED_OUT) from programs")).toInt(), 16);
}

void SchemaTest::textComparesWithoutCase()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    const QString table = DemoSchema::libraryTable(db.backend());
    // Serial 'sn-2' is matched by two library rows; the value is passed as a bound parameter.
    QCOMPARE(db.scalar(TestDatabases::Database::GageLibrary,
                       QStringLiteral("select count(*) from %1 where GageSN = ?").arg(table), {QStringLiteral("sn-2")})
                 .toInt(),
             2);
    // A value holding a quote and a backslash is bound as is, with no escaping, and matches one
    // row.
    QCOMPARE(db.scalar(TestDatabases::Database::GageLibrary,
                       QStringLiteral("select count(*) from %1 where GageSN = ?").arg(table),
                       {QStringLiteral("12'a\\b")})
                 .toInt(),
             1);
}

void SchemaTest::datesKeepMilliseconds()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    const QVariant stored = db.scalar(TestDatabases::Database::PartPrograms,
                                      QStringLiteral("select p_checked_out_date from programs where P_ID = 2"));
    // Some back ends return the column as a QDateTime and others as text. Text is parsed with a
    // millisecond field so that the 250 ms survive the comparison.
    const QDateTime value = stored.typeId() == QMetaType::QDateTime
                                ? stored.toDateTime()
                                : QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QCOMPARE(value, QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0, 250)));
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
