// The compact row store: every value reads back as the value stored, across many rows and blocks.
#include "data/RowStore.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace morvale;

// Each valuesReadBack row stores one value in the middle of a three-value row and reads it back.
// manyRowsAndReplacedRows fills many blocks, then replaces, filters and clears rows.
class RowStoreTest final : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBack_data();
    void valuesReadBack();
    void manyRowsAndReplacedRows();
};

void RowStoreTest::valuesReadBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected"); // what comes back: whole numbers as qlonglong, reals as double

    const QDateTime local(QDate(2024, 3, 1), QTime(8, 30, 0, 250));
    QTest::newRow("null") << QVariant() << QVariant();
    // A null value typed as text comes back as a plain null: only being null is kept, not the
    // type.
    QTest::newRow("typed null text") << QVariant(QMetaType::fromType<QString>()) << QVariant();
    QTest::newRow("int") << QVariant(42) << QVariant(qlonglong(42));
    QTest::newRow("negative") << QVariant(-7) << QVariant(qlonglong(-7));
    QTest::newRow("largest whole") << QVariant(std::numeric_limits<qlonglong>::max())
                                   << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("smallest whole") << QVariant(std::numeric_limits<qlonglong>::min())
                                    << QVariant(std::numeric_limits<qlonglong>::min());
    // The qulonglong maximum lies outside the qlonglong range, so it must come back as qulonglong
    // rather than be forced into qlonglong.
    QTest::newRow("unsigned beyond qlonglong") << QVariant(std::numeric_limits<qulonglong>::max())
                                               << QVariant(std::numeric_limits<qulonglong>::max());
    // 0.1 has no exact binary form, so the double must come back bit for bit to compare equal.
    QTest::newRow("real") << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("bool") << QVariant(true) << QVariant(true);
    QTest::newRow("empty text") << QVariant(QString(u""_qs)) << QVariant(QString(u""_qs));
    QTest::newRow("ascii text") << QVariant(u"TP-0412"_qs) << QVariant(u"TP-0412"_qs);
    QTest::newRow("latin-1 text") << QVariant(u"Mikrometer 0-25 \u00b5m"_qs) << QVariant(u"Mikrometer 0-25 \u00b5m"_qs);
    // This text goes beyond Latin-1 and includes a character outside the basic plane, which takes
    // two UTF-16 units.
    QTest::newRow("other text") << QVariant(u"\u2300 12 \u2014 Ring \U0001F527"_qs)
                                << QVariant(u"\u2300 12 \u2014 Ring \U0001F527"_qs);
    // Four bytes, including a zero byte and 0xff, are given with their length so the zero doesn't
    // end the array.
    QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2\xff", 4)) << QVariant(QByteArray("\0\1\2\xff", 4));
    QTest::newRow("local date-time") << QVariant(local) << QVariant(local);
    QTest::newRow("utc date-time") << QVariant(local.toUTC()) << QVariant(local.toUTC());
    // A fixed offset of 3600 seconds, one hour ahead of UTC.
    QTest::newRow("offset date-time") << QVariant(QDateTime(local.date(), local.time(), QTimeZone(3600)))
                                      << QVariant(QDateTime(local.date(), local.time(), QTimeZone(3600)));
    QTest::newRow("date") << QVariant(QDate(1999, 12, 31)) << QVariant(QDate(1999, 12, 31));
    QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999)) << QVariant(QTime(23, 59, 59, 999));
    // A type that is neither number, text, bytes nor date still has to read back equal.
    QTest::newRow("other type") << QVariant(QStringList{u"a"_qs, u"b"_qs}) << QVariant(QStringList{u"a"_qs, u"b"_qs});
}

void RowStoreTest::valuesReadBack()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    RowStore store;
    // The value between others, so that reading it also has to step over values before it.
    store.append({QVariant(u"before"_qs), value, QVariant(qlonglong(9))});
    const QVariant got = store.value(0, 1);
    // A null read back has no type to compare, so type and value are checked only when a value is
    // expected.
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull()) {
        // The type must match exactly, so 42 read back as int instead of qlonglong fails here.
        QCOMPARE(got.typeId(), expected.typeId());
        QCOMPARE(got, expected);
    }
    // Reading the third value has to step over the tested one and still find 9.
    QCOMPARE(store.value(0, 2), QVariant(qlonglong(9)));
    const QVector<QVariant> row = store.row(0);
    QCOMPARE(row.size(), 3);
    QCOMPARE(row[0], QVariant(u"before"_qs));
    QCOMPARE(row[1].isNull(), expected.isNull());
}

void RowStoreTest::manyRowsAndReplacedRows()
{
    RowStore store;
    const QString description = QString(300, QLatin1Char('x'));
    const int rows = 20000; // well past one block
    for (int i = 0; i < rows; ++i)
        store.append({QVariant(qlonglong(i)), QVariant(description + QString::number(i))});
    QCOMPARE(store.size(), rows);
    // These checks read the first, the second, a middle and the last row.
    for (int i : {0, 1, 4999, rows - 1})
        QCOMPARE(store.value(i, 1).toString(), description + QString::number(i));
    // A replaced row reads its new values; its neighbours keep theirs.
    store.setRow(5, {QVariant(qlonglong(-5)), QVariant(u"five"_qs)});
    QCOMPARE(store.row(5), (QVector<QVariant>{qlonglong(-5), u"five"_qs}));
    QCOMPARE(store.value(6, 0), QVariant(qlonglong(6)));
    // Only the kept rows remain, in their order.
    store.removeRowsUnless([](const QVector<QVariant>& values) { return values[0].toLongLong() % 1000 == 0; });
    QCOMPARE(store.size(), rows / 1000);
    QCOMPARE(store.value(3, 0), QVariant(qlonglong(3000)));
    // Compact: far less than a QVariant a value.
    QVERIFY2(store.bytes() < qint64(rows) * 400, qPrintable(QString::number(store.bytes())));
    store.clear();
    QVERIFY(store.isEmpty());
}

QTEST_GUILESS_MAIN(RowStoreTest)
#include "tst_rowstore.moc"
