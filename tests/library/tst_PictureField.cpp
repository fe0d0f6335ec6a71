/*
 * Checks PictureField::filePathOfCurrentRow against real tables on each back end. Each data row
 * creates its own table with the given text columns and an optional single row, opens a Dataset on
 * it, and sets path substitution in AppConfig. The expected paths show backslashes turned into
 * forward slashes, and a configured prefix replaced without regard to letter case when
 * substitution is on.
 */
#include "workflow/PictureField.h"

#include "TestDatabases.h"
#include "config/AppConfig.h"
#include "data/Dataset.h"

#include <QTest>

#include <map>
#include <memory>

using morvale::AppConfig;
using morvale::Dataset;
using morvale::PictureField;
using morvale::test::TestDatabases;

// The picture of a row comes from the first field whose name holds "picture" in any letter case.
class TestPictureField : public QObject
{
    Q_OBJECT
private slots:
    void filePathOfCurrentRow_data();
    void filePathOfCurrentRow();

private:
    // One fixture per back end, created by the first row that needs it and kept for the rest.
    std::map<QString, std::unique_ptr<TestDatabases>> m_fixtures;
    // Numbers each created table so that rows sharing a back end's fixture never collide on a
    // table name.
    int m_tableNumber = 0;
};

void TestPictureField::filePathOfCurrentRow_data()
{
    morvale::test::addBackendColumn();
    QTest::addColumn<QStringList>("fields");
    // Values of the picture-search columns, in the order of the fields column; the id column is
    // added separately.
    QTest::addColumn<QVariantList>("row"); // empty: the table has no row
    QTest::addColumn<bool>("substitute");
    QTest::addColumn<QString>("expected");

    using morvale::test::newBackendRow;
    const QStringList link{"PictureLink"};
    for (const QString& b : morvale::test::backendTags()) {
        // Without substitution the path keeps its drive and case, and only the separators change:
        // "G:\Pics\A1.JPG" becomes "G:/Pics/A1.JPG".
        newBackendRow(b, "PictureLink") << link << QVariantList{"G:\\Pics\\A1.JPG"} << false << "G:/Pics/A1.JPG";
        newBackendRow(b, "any case, any place") << QStringList{"Name", "gagePicTureFile"}
                                                << QVariantList{"x", "/p/a.png"} << false << "/p/a.png";
        newBackendRow(b, "first in table order wins") << QStringList{"MyPICTURE", "PictureLink"}
                                                      << QVariantList{"/first.bmp", "/second.bmp"} << false
                                                      << "/first.bmp";
        // "Pic" lacks the full word "picture", so neither column counts and the result is empty.
        newBackendRow(b, "no picture field") << QStringList{"Name", "Pic"} << QVariantList{"/a.bmp", "/b.bmp"}
                                             << false << "";
        newBackendRow(b, "empty link") << link << QVariantList{""} << false << "";
        newBackendRow(b, "null link") << link << QVariantList{QVariant()} << false << "";
        newBackendRow(b, "no current row") << link << QVariantList{} << false << "";
        // The "G:\Pics\" prefix matches lower-case "g:\pics\" and is replaced by "P:\Gages\Pics\",
        // which gives "P:/Gages/Pics/a1.bmp".
        newBackendRow(b, "substituted") << link << QVariantList{"g:\\pics\\a1.bmp"} << true << "P:/Gages/Pics/a1.bmp";
        // The "X:\" prefix is mapped to an empty target, and a path that is only that prefix comes
        // back empty.
        newBackendRow(b, "substituted to nothing") << link << QVariantList{"X:\\"} << true << "";
        newBackendRow(b, "no pair matches") << link << QVariantList{"H:\\a.bmp"} << true << "H:/a.bmp";
    }
}

void TestPictureField::filePathOfCurrentRow()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, row);
    QFETCH(bool, substitute);
    QFETCH(QString, expected);

    auto& db = m_fixtures[backend];
    if (!db) {
        db = std::make_unique<TestDatabases>();
        QVERIFY2(db->create(backend), qPrintable(db->errorText()));
    }
    const auto which = TestDatabases::Database::PartPrograms;
    const QString table = QStringLiteral("pictures%1").arg(++m_tableNumber);
    QStringList columns{QStringLiteral("id int primary key")};
    for (const QString& field : fields)
        columns << field + QStringLiteral(" varchar(200)");
    // Every field becomes a varchar(200) column after an integer primary key id, for example
    // "create table pictures3 (id int primary key,Name varchar(200),Pic varchar(200))".
    QVERIFY(db->exec(which, QStringLiteral("create table %1 (%2)").arg(table, columns.join(QLatin1Char(',')))));
    if (!row.isEmpty()) {
        QVariantList values{1};
        values += row;
        // One placeholder for the id plus one per value. A two-value row gives "values (?,?,?)"
        // bound to 1 and the two values.
        QVERIFY(db->exec(which, QStringLiteral("insert into %1 values (?%2)").arg(table, QStringLiteral(",?").repeated(row.size())),
                         values));
    }

    const auto connection = db->connect(which, QStringLiteral("picturefield"));
    Dataset dataset(*connection, QStringLiteral("pictures"));
    dataset.setTableName(table);
    dataset.open();

    AppConfig config;
    config.SubstitutePaths = substitute;
    // Only the first two substitution pairs are set; the other two have empty source and target.
    config.SubstitutePathFrom = {QStringLiteral("G:\\Pics\\"), QStringLiteral("X:\\"), QString(), QString()};
    config.SubstitutePathTo = {QStringLiteral("P:\\Gages\\Pics\\"), QString(), QString(), QString()};
    QCOMPARE(PictureField::filePathOfCurrentRow(dataset, config), expected);
}

QTEST_GUILESS_MAIN(TestPictureField)
#include "tst_PictureField.moc"
