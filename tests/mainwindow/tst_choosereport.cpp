#include "ModalScript.h"

#include "reports/ReportCommands.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFiles.h"
#include "reports/TPrintReport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace morvale;

namespace {

class RecordingEngine final : public ReportEngine
{
public:
    bool preview(const QString& reportFile) override
    {
        calls.append(QStringLiteral("preview ") + reportFile);
        return true;
    }
    void design(const QString& reportFile) override { calls.append(QStringLiteral("design ") + reportFile); }
    QStringList calls;
};

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QComboBox* comboOf(TPrintReport& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("TeComboBox1"));
}

// A step that types a report name and presses the OK button; records the button's caption.
ModalScript::Step typeAndPress(const QString& name, QString* caption = nullptr)
{
    return [name, caption](QWidget* window) {
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("TeButton1"));
        if (caption)
            *caption = ok->text();
        window->findChild<QComboBox*>(QStringLiteral("TeComboBox1"))->setEditText(name);
        ok->click();
    };
}

} // namespace

class TestChooseReport : public QObject
{
    Q_OBJECT
private slots:
    void reportList_data();
    void reportList();
    void creationOffersDefaultReport_data();
    void creationOffersDefaultReport();
    void emptyNameIsRefusedAndDialogStaysOpen();
    void commandsHandTheChosenFileOn_data();
    void commandsHandTheChosenFileOn();
    void cancelRunsNothingAndKeepsTheTypedName();
};

void TestChooseReport::reportList_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QStringList{QStringLiteral("Morvale.ini")} << QStringList{};
    QTest::newRow("any case, sorted without case")
        << QStringList{QStringLiteral("b.QR2"), QStringLiteral("A.qr2"), QStringLiteral("c.Qr2"),
                       QStringLiteral("kit.qr2.bak"), QStringLiteral("qr2")}
        << QStringList{QStringLiteral("A.qr2"), QStringLiteral("b.QR2"), QStringLiteral("c.Qr2")};
}

void TestChooseReport::reportList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    for (const QString& name : files)
        touch(dir.filePath(name));
    QDir(dir.path()).mkdir(QStringLiteral("folder.qr2")); // a folder is not a report
    QCOMPARE(reportFileList(dir.path()), expected);
    QCOMPARE(reportFileList(dir.filePath(QStringLiteral("missing"))), QStringList{});
}

void TestChooseReport::creationOffersDefaultReport_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("defaultReport");
    QTest::addColumn<int>("selected");

    const QStringList reports{QStringLiteral("Gages.qr2"), QStringLiteral("Kit.qr2")};
    QTest::newRow("no reports") << QStringList{} << QStringLiteral("kit.qr2") << -1;
    QTest::newRow("not listed") << reports << QStringLiteral("Other.qr2") << -1;
    QTest::newRow("other case") << reports << QStringLiteral("kit.QR2") << 1;
    QTest::newRow("no default") << reports << QString() << -1;
}

void TestChooseReport::creationOffersDefaultReport()
{
    QFETCH(QStringList, list);
    QFETCH(QString, defaultReport);
    QFETCH(int, selected);
    TPrintReport dialog(list, defaultReport);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Report"));
    QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("TeGroupBox1"))->title(), QStringLiteral("Reports"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("TeButton2"))->text(), QStringLiteral("Cancel"));
    QComboBox* combo = comboOf(dialog);
    QCOMPARE(combo->count(), list.size());
    QCOMPARE(combo->currentIndex(), selected);
    QCOMPARE(combo->currentText(), defaultReport);
    QCOMPARE(dialog.reportName(), defaultReport);
}

void TestChooseReport::emptyNameIsRefusedAndDialogStaysOpen()
{
    TPrintReport dialog({QStringLiteral("Kit.qr2")}, QString());
    QStringList notices;
    dialog.setMessageHandler([&](const QString& text) { notices.append(text); });
    ModalScript script;
    bool stillOpen = false;
    script.then([&](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
        stillOpen = window->isVisible();
        window->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
    });
    QVERIFY(!dialog.choose(QStringLiteral("Print")));
    QVERIFY(stillOpen);
    QCOMPARE(notices, QStringList{QStringLiteral("Need Report Filename")});
}

void TestChooseReport::commandsHandTheChosenFileOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected"); // "<data>" stands for the user data folder

    QTest::newRow("print kit") << "print" << "Kit.qr2" << "Print" << "preview <data>/Kit.qr2";
    QTest::newRow("preview") << "preview" << "Kit.qr2" << "Preview" << "preview <data>/Kit.qr2";
    QTest::newRow("full path as typed") << "preview" << "/srv/reports/A.qr2" << "Preview"
                                        << "preview /srv/reports/A.qr2";
    QTest::newRow("edit a new report") << "edit" << "New.QR2" << "Edit" << "design <data>/New.QR2";
}

void TestChooseReport::commandsHandTheChosenFileOn()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QTemporaryDir dataDir;
    TPrintReport dialog({}, QString());
    ReportCommands commands(dialog, dataDir.path() + QLatin1Char('/'));
    RecordingEngine engine;
    commands.setEngine(&engine);

    ModalScript script;
    QString shownCaption;
    script.then(typeAndPress(typed, &shownCaption));
    if (command == QLatin1String("print"))
        commands.print();
    else if (command == QLatin1String("preview"))
        commands.preview();
    else
        commands.edit();
    QCOMPARE(shownCaption, caption);
    QCOMPARE(engine.calls, QStringList{QString(expected).replace(QLatin1String("<data>"), dataDir.path())});
}

void TestChooseReport::cancelRunsNothingAndKeepsTheTypedName()
{
    TPrintReport dialog({QStringLiteral("Kit.qr2")}, QStringLiteral("Kit.qr2"));
    ReportCommands commands(dialog, QStringLiteral("/data/"));
    RecordingEngine engine;
    commands.setEngine(&engine);
    ModalScript script;
    QString shownText;
    script.then([](QWidget* window) {
        window->findChild<QComboBox*>(QStringLiteral("TeComboBox1"))->setEditText(QStringLiteral("Typed.qr2"));
        window->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
    });
    script.then([&](QWidget* window) {
        shownText = window->findChild<QComboBox*>(QStringLiteral("TeComboBox1"))->currentText();
        static_cast<QDialog*>(window)->reject();
    });
    commands.print();
    commands.edit();
    QVERIFY(engine.calls.isEmpty());
    QCOMPARE(shownText, QStringLiteral("Typed.qr2"));
}

QTEST_MAIN(TestChooseReport)
#include "tst_choosereport.moc"
