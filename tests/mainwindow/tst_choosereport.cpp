/*
 * Tests the report chooser. It covers how reportFileList lists the report files of a folder, how
 * reportFilePath and reportDisplayName turn a typed name into a file and a caption, what the
 * TPrintReport dialog shows when created and how it refuses an empty name, and how ReportCommands
 * hands the chosen name to a ReportEngine. Tests that open the modal dialog queue ModalScript
 * steps before the call that opens it. Steps run in order, one per opening, and each one ends by
 * pressing a button or rejecting the dialog so the call can return. RecordingEngine replaces the
 * real engine so each test can compare the exact calls made.
 */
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

// Opens nothing: each call is recorded as its kind followed by the file name, and preview always
// reports success.
class RecordingEngine final : public ReportEngine
{
public:
    bool preview(const QString& reportFile) override
    {
        calls.append(QStringLiteral("preview ") + reportFile);
        return true;
    }
    void design(const QString& reportFile) override { calls.append(QStringLiteral("design ") + reportFile); }
    // In call order; the tests expect either one entry or none.
    QStringList calls;
};

// Creates an empty file at the path. If the open fails, QVERIFY records the failure and returns
// from this helper only, not from the calling test.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Looks the name box up by object name; findChild gives null if no such child exists.
QComboBox* comboOf(TPrintReport& dialog)
{
    return dialog.findChild<QComboBox*>(QStringLiteral("TeComboBox1"));
}

// A step that types a report name and presses the OK button; records the button's caption.
ModalScript::Step typeAndPress(const QString& name, QString* caption = nullptr)
{
    // Captures the name by value so the step can still run later, when the dialog opens. The
    // caption is read before the click because the click closes the dialog.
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
    void reportNamesFindTheirFile_data();
    void reportNamesFindTheirFile();
    void creationOffersDefaultReport_data();
    void creationOffersDefaultReport();
    void emptyNameIsRefusedAndDialogStaysOpen();
    void commandsHandTheChosenFileOn_data();
    void commandsHandTheChosenFileOn();
    void cancelRunsNothingAndKeepsTheTypedName();
};

// Only a file whose suffix is .qr2, in any case, counts: kit.qr2.bak and a bare qr2 are left out.
// Sorting ignores case, so A, b, c.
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
    // A folder that does not exist gives an empty list, not an error.
    QCOMPARE(reportFileList(dir.filePath(QStringLiteral("missing"))), QStringList{});
}

void TestChooseReport::reportNamesFindTheirFile_data()
{
    QTest::addColumn<QStringList>("files"); // in the user data folder, "other/" in a folder beside it
    QTest::addColumn<QString>("typed");     // "<other>" stands for that folder
    QTest::addColumn<QString>("file");      // "<data>" for the user data folder; "" for the typed name itself
    QTest::addColumn<QString>("caption");

    const QStringList kit{QStringLiteral("Kit.qr2")};
    QTest::newRow("exact") << kit << "Kit.qr2" << "<data>/Kit.qr2" << "Kit.qr2";
    QTest::newRow("other case") << kit << "kit.QR2" << "<data>/Kit.qr2" << "Kit.qr2";
    QTest::newRow("bare name") << kit << "kit" << "<data>/Kit.qr2" << "Kit.qr2";
    // With no file to match, a bare name gets the upper-case .QR2 extension, and the caption shows
    // it too.
    QTest::newRow("bare name, new") << QStringList{} << "Kit" << "<data>/Kit.QR2" << "Kit.QR2";
    QTest::newRow("no match") << kit << "Gages.qr2" << "<data>/Gages.qr2" << "Gages.qr2";
    QTest::newRow("no match, other extension") << kit << "Kit.txt" << "<data>/Kit.txt" << "Kit.txt";
    // A file matching the exact case wins even though another matches when case is ignored.
    QTest::newRow("exact before other case")
        << QStringList{QStringLiteral("KIT.QR2"), QStringLiteral("Kit.qr2")} << "KIT.QR2" << "<data>/KIT.QR2" << "KIT.QR2";
    // KIT.qr2 is expected although it was created second, so first listed means the order of the
    // lookup's own listing.
    QTest::newRow("several in other case: the first listed")
        << QStringList{QStringLiteral("kit.qr2"), QStringLiteral("KIT.qr2")} << "Kit.QR2" << "<data>/KIT.qr2" << "KIT.qr2";
    // A file named exactly as typed is taken before adding the extension is tried.
    QTest::newRow("a file named as typed, without extension")
        << QStringList{QStringLiteral("Kit"), QStringLiteral("Kit.qr2")} << "Kit" << "<data>/Kit" << "Kit";
    // A name with a folder part is looked up under the data folder, ignoring case. The caption
    // keeps the folder part relative to the data folder.
    QTest::newRow("in a folder of the user data folder") << QStringList{QStringLiteral("sub/Kit.qr2")} << "sub/kit"
                                                         << "<data>/sub/Kit.qr2" << "sub/Kit.qr2";
    // A full path is matched in its own folder, and the caption is the whole resolved path.
    QTest::newRow("typed full path") << QStringList{QStringLiteral("other/Kit.qr2")} << "<other>/kit.qr2"
                                     << "<other>/Kit.qr2" << "<other>/Kit.qr2";
    QTest::newRow("typed full path, no match") << kit << "<other>/Kit.qr2" << "<other>/Kit.qr2" << "<other>/Kit.qr2";
}

void TestChooseReport::reportNamesFindTheirFile()
{
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, caption);
    // The data folder (with sub inside it) and other sit side by side in the temporary root. The
    // placeholders in each row expand to them, so the rows do not depend on where the root is
    // made.
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString other = root.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/sub")) && QDir().mkpath(other));
    QDir(data).mkdir(QStringLiteral("kit.QR2")); // a folder is never the file meant
    for (const QString& name : files)
        touch(name.startsWith(QLatin1String("other/")) ? root.filePath(name) : data + QLatin1Char('/') + name);
    auto expand = [&](QString text) {
        return text.replace(QLatin1String("<data>"), data).replace(QLatin1String("<other>"), other);
    };
    // The data folder is passed with a trailing slash, as the ReportCommands tests pass it too.
    const QString resolved = reportFilePath(data + QLatin1Char('/'), expand(typed));
    QCOMPARE(resolved, expand(file));
    // The caption comes from the typed text and the resolved path together; for example, typed kit
    // resolves to data/Kit.qr2 and shows Kit.qr2.
    QCOMPARE(reportDisplayName(expand(typed), resolved), expand(caption));
}

void TestChooseReport::creationOffersDefaultReport_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("defaultReport");
    QTest::addColumn<int>("selected");

    const QStringList reports{QStringLiteral("Gages.qr2"), QStringLiteral("Kit.qr2")};
    // The default is picked ignoring case: kit.QR2 selects index 1, Kit.qr2. When nothing matches,
    // the index is -1.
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
    // The edit text keeps the default as given, kit.QR2, even when a listed item of another case
    // is selected.
    QCOMPARE(combo->currentText(), defaultReport);
    QCOMPARE(dialog.reportName(), defaultReport);
}

void TestChooseReport::emptyNameIsRefusedAndDialogStaysOpen()
{
    TPrintReport dialog({QStringLiteral("Kit.qr2")}, QString());
    QStringList notices;
    // Notices are collected here instead of being shown, so they can be compared afterwards.
    dialog.setMessageHandler([&](const QString& text) { notices.append(text); });
    ModalScript script;
    bool stillOpen = false;
    script.then([&](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
        // Read inside the step, after OK and before Cancel closes the dialog.
        stillOpen = window->isVisible();
        window->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
    });
    // The argument is the OK button's caption. choose returns false because the dialog ends with
    // Cancel.
    QVERIFY(!dialog.choose(QStringLiteral("Print")));
    QVERIFY(stillOpen);
    QCOMPARE(notices, QStringList{QStringLiteral("Need Report Filename")});
}

void TestChooseReport::commandsHandTheChosenFileOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected"); // what the engine is handed: the name as it stands in the box
    QTest::addColumn<QString>("file");     // the file it refers to; "<data>" stands for the user data folder

    // Print also uses the engine's preview. The engine gets the name as typed, kit.QR2, while
    // lastReportFile holds the resolved Kit.qr2.
    QTest::newRow("print kit") << "print" << "kit.QR2" << "Print" << "preview kit.QR2" << "<data>/Kit.qr2";
    QTest::newRow("preview") << "preview" << "Kit.qr2" << "Preview" << "preview Kit.qr2" << "<data>/Kit.qr2";
    QTest::newRow("full path as typed") << "preview" << "/srv/reports/A.qr2" << "Preview"
                                        << "preview /srv/reports/A.qr2" << "/srv/reports/A.qr2";
    // No file named New exists, so the engine designs New while the remembered file gets the .QR2
    // extension.
    QTest::newRow("edit a new report") << "edit" << "New" << "Edit" << "design New" << "<data>/New.QR2";
}

void TestChooseReport::commandsHandTheChosenFileOn()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QFETCH(QString, file);
    QTemporaryDir dataDir;
    touch(dataDir.filePath(QStringLiteral("Kit.qr2")));
    TPrintReport dialog({}, QString());
    // Commands resolve names against the data folder, passed with a trailing slash.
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
    QCOMPARE(engine.calls, QStringList{expected});
    // lastReportFile holds the resolved path, unlike the name handed to the engine.
    QCOMPARE(commands.lastReportFile(), QString(file).replace(QLatin1String("<data>"), dataDir.path()));
}

void TestChooseReport::cancelRunsNothingAndKeepsTheTypedName()
{
    // Both commands share this dialog, so the text typed during the first, cancelled opening is
    // still in the box at the second.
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
    // The second step runs at the edit command's opening. It records the box text and rejects the
    // dialog.
    script.then([&](QWidget* window) {
        shownText = window->findChild<QComboBox*>(QStringLiteral("TeComboBox1"))->currentText();
        static_cast<QDialog*>(window)->reject();
    });
    commands.print();
    commands.edit();
    // Neither Cancel nor reject reaches the engine.
    QVERIFY(engine.calls.isEmpty());
    QCOMPARE(shownText, QStringLiteral("Typed.qr2"));
}

QTEST_MAIN(TestChooseReport)
#include "tst_choosereport.moc"
