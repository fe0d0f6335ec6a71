/*
 * Qt Test cases for the settings dialog, checking how it loads, validates and saves the program's
 * configuration. Before every test, init points a fresh Program at an empty temporary folder, and
 * the test may first write an ini file there with writeConfig. The test then builds the dialog
 * over that Program, drives its named child controls, and presses Save, Cancel or a folder's
 * browse button. Results are checked in three places: the controls, m_program.config, and the file
 * read back through IniFile. ModalScript answers the message boxes a failing save raises, but only
 * after the dialog is already shown; FolderAnswer replaces the real folder browser.
 */
#include "ModalScript.h"

#include "config/IniFile.h"
#include "config/Program.h"
#include "settings/DirectoryEdit.h"
#include "settings/FolderPrompt.h"
#include "settings/PasswordEdit.h"
#include "settings/TSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace morvale;

namespace {

// Section names shared by the file checks; kStoredIni spells the same two sections out literally.
const QString kDatabases = QStringLiteral("Databases");
const QString kMorvale = QStringLiteral("Morvale");

// A configuration as a user might have left it: every key the dialog shows, a path without its separator,
// and a grid-layout section that Save must leave alone.
const char* const kStoredIni = "[Databases]\n"
                               "RefreshConnection=0\n"
                               "UseMySQL=0\n"
                               "MySQLHost=oldhost\n"
                               "MySQLUser=olduser\n"
                               "MySQLPassword=oldpass\n"
                               "MySQLPort=3307\n"
                               "CorvethDBPath=/data/corveth\n"
                               "GageLibraryDBPath=/data/gages/\n"
                               "[Morvale]\n"
                               "DefaultReport=Kit.qr2\n"
                               "SearchPermanentFirst=1\n"
                               "ReadOnly=0\n"
                               "[cxGrid1DBTableView1]\n"
                               "=Version 1\n";

// Answers the folder boxes' browser: records what it was asked and gives chosen (empty: cancelled).
class FolderAnswer final : public FolderPrompt
{
public:
    // Counts the calls and keeps each argument, so a test can check the owner widget, the title
    // and the starting folder. Returning an empty string is how the dialog is told the browser was
    // cancelled.
    QString existingDirectory(QWidget* owner, const QString& boxTitle, const QString& start) override
    {
        ++asked;
        parent = owner;
        title = boxTitle;
        startedAt = start;
        return chosen;
    }

    // The folder handed back; left empty, an answer behaves like a cancelled browser.
    QString chosen;
    int asked = 0;
    QWidget* parent = nullptr;
    QString title;
    QString startedAt;
};

} // namespace

// QtTest calls init before and cleanup after every slot, and once per row for slots that have a
// _data partner, so each row starts with an empty folder and a new dialog.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void creationLoadsTheFile();
    void creationWithoutFile();
    void saveWritesEveryKeyInOrder();
    void saveAddsSeparatorAndKeepsEmptyPaths_data();
    void saveAddsSeparatorAndKeepsEmptyPaths();
    void portThatIsNotANumber_data();
    void portThatIsNotANumber();
    void refusedWriteStopsAtTheFirstKey();
    void saveCreatesTheUserDataFolder();
    void refreshOptionSwitchesAtOnce_data();
    void refreshOptionSwitchesAtOnce();
    void cancelKeepsEditsInTheControlsOnly();
    void lastTabKept();
    void browseForFolder_data();
    void browseForFolder();
    void passwordIsMaskedWithoutUndo();

private:
    // Uses qFatal instead of a failed check, so the whole run stops: every test depends on these
    // names existing with these types. A widget with the right name but the wrong type is also
    // null here and is treated the same way.
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = m_dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget named %s", name);
        return widget;
    }
    // Creates or truncates the file and writes the text as it stands; QVERIFY returns from this
    // void function early if the open fails.
    void writeConfig(const char* text);
    void createDialog();
    // A fresh IniFile on every call, so each check sees what is on disk at that moment rather than
    // an earlier snapshot.
    IniFile ini() const { return IniFile(m_program.configFilePath()); }
    QString lineText(const char* name) const { return child<QLineEdit>(name)->text(); }
    QString directoryText(const char* name) const { return child<DirectoryEdit>(name)->text(); }
    // Shows the dialog and presses Save; returns whether it closed.
    bool pressSave();

    std::unique_ptr<QTemporaryDir> m_dir;
    Program m_program;
    // Reset before m_dir in cleanup, so the dialog goes away while its folder still exists.
    std::unique_ptr<TSettings> m_dialog;
};

// Program is rebuilt so config values from one row cannot leak into the next. The folder keeps its
// trailing separator because Label4 is compared with userDataDir verbatim.
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_program = Program{};
    m_program.userDataDir = m_dir->path() + QLatin1Char('/');
}

void TestSettings::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
}

void TestSettings::writeConfig(const char* text)
{
    // The QFile closes, and so flushes, when it leaves scope, before any dialog reads the file.
    QFile file(m_program.configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestSettings::createDialog()
{
    // The dialog works on m_program itself: the tests read m_program.config afterwards to see what
    // it loaded and saved.
    m_dialog = std::make_unique<TSettings>(m_program);
}

// The dialog must be visible first, because the result is judged by visibility: a save that
// succeeds hides the dialog, while one that fails leaves it open. The click is delivered
// synchronously, so the save has finished by the next line.
bool TestSettings::pressSave()
{
    m_dialog->show();
    QTest::mouseClick(child<QPushButton>("AdvGlowButton1"), Qt::LeftButton);
    return !m_dialog->isVisible();
}

// A tab of -1 marks a control that lies outside the tab widget, such as the Save and Cancel
// buttons below the pages.
void TestSettings::controlsAndCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tab");
    QTest::newRow("group") << "cxGroupBox1" << "Database Type" << 0;
    QTest::newRow("access") << "TeRadioButton1" << "Microsoft Access" << 0;
    QTest::newRow("mysql") << "TeRadioButton2" << "MySQL Server" << 0;
    QTest::newRow("permanent") << "cxCheckBox1" << "Use Permanent Gages First" << 0;
    QTest::newRow("user data caption") << "Label5" << "User Data Path:" << 0;
    QTest::newRow("corveth caption") << "Label1" << "Corveth Database Path:" << 1;
    QTest::newRow("library caption") << "Label2" << "Gage Library Database Path:" << 1;
    QTest::newRow("report caption") << "Label3" << "Default Report:" << 1;
    QTest::newRow("refresh") << "CheckBox1" << "Refresh Connection" << 1;
    QTest::newRow("host") << "Label6" << "Host" << 2;
    QTest::newRow("port") << "Label7" << "Port" << 2;
    QTest::newRow("user") << "Label8" << "User" << 2;
    QTest::newRow("password") << "Label9" << "Password" << 2;
    QTest::newRow("save") << "AdvGlowButton1" << "Save" << -1;
    QTest::newRow("cancel") << "AdvGlowButton2" << "Cancel" << -1;
}

void TestSettings::controlsAndCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, tab);
    createDialog();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Settings"));
    m_dialog->show();
    QCOMPARE(m_dialog->size(), QSize(476, 372));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());

    auto* pages = m_dialog->findChild<QTabWidget*>();
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QStringLiteral("General"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Access Database"));
    QCOMPARE(pages->tabText(2), QStringLiteral("MySQL Database"));

    QWidget* widget = m_dialog->findChild<QWidget*>(name);
    QVERIFY(widget);
    QString shown;
    // Labels are tried first, then any button (push, radio or check), then group boxes. A widget
    // of another kind leaves shown empty, so the compare fails.
    if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        shown = group->title();
    QCOMPARE(shown, caption);
    // The control must sit on its own page, or for the buttons, nowhere inside the page control.
    if (tab >= 0)
        QVERIFY(pages->widget(tab)->isAncestorOf(widget));
    else
        QVERIFY(!pages->isAncestorOf(widget));
}

void TestSettings::creationLoadsTheFile()
{
    writeConfig(kStoredIni);
    // A value the file cannot hold, so the compare proves the constructor overwrote config from
    // the file.
    m_program.config.MySQLHost = QStringLiteral("not loaded");
    createDialog();

    QCOMPARE(m_program.config.MySQLHost, QStringLiteral("oldhost"));
    // The stored path lacks its separator; loading adds it in memory while the file keeps the old
    // text, as checked further down.
    QCOMPARE(m_program.config.CorvethDBPath, QStringLiteral("/data/corveth/"));
    QCOMPARE(child<QLabel>("Label4")->text(), m_program.userDataDir);
    QVERIFY(child<QLabel>("Label4")->wordWrap());
    QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
    // UseMySQL=0 selects the Access button and clears the MySQL one.
    QVERIFY(child<QRadioButton>("TeRadioButton1")->isChecked());
    QVERIFY(!child<QRadioButton>("TeRadioButton2")->isChecked());
    QCOMPARE(lineText("AdvEdit1"), QStringLiteral("oldhost"));
    QCOMPARE(lineText("AdvEdit2"), QStringLiteral("3307"));
    QCOMPARE(lineText("AdvEdit3"), QStringLiteral("olduser"));
    QCOMPARE(lineText("AdvEdit4"), QStringLiteral("oldpass"));
    QCOMPARE(directoryText("AdvDirectoryEdit1"), QStringLiteral("/data/corveth/"));
    QCOMPARE(directoryText("AdvDirectoryEdit2"), QStringLiteral("/data/gages/"));
    QCOMPARE(lineText("Edit1"), QStringLiteral("Kit.qr2"));
    QVERIFY(child<QCheckBox>("cxCheckBox1")->isChecked());
    // Loading changes nothing in the file.
    QCOMPARE(ini().readString(kDatabases, QStringLiteral("CorvethDBPath"), {}), QStringLiteral("/data/corveth"));

    m_dialog->show();
    // The first show opens on the General page.
    QCOMPARE(m_dialog->findChild<QTabWidget*>()->currentIndex(), 0);
}

void TestSettings::creationWithoutFile()
{
    createDialog();
    // With no file, MySQL is preselected, the port box shows 3306 and every text box is empty.
    // Building the dialog does not create the file.
    QVERIFY(child<QRadioButton>("TeRadioButton2")->isChecked());
    QVERIFY(!child<QRadioButton>("TeRadioButton1")->isChecked());
    QCOMPARE(lineText("AdvEdit2"), QStringLiteral("3306"));
    for (const char* name : {"AdvEdit1", "AdvEdit3", "AdvEdit4", "Edit1"})
        QCOMPARE(lineText(name), QString());
    QCOMPARE(directoryText("AdvDirectoryEdit1"), QString());
    QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!child<QCheckBox>("cxCheckBox1")->isChecked());
    QVERIFY(!QFile::exists(m_program.configFilePath()));
}

void TestSettings::saveWritesEveryKeyInOrder()
{
    createDialog();
    // Ticking Access makes Save write UseMySQL as 0.
    child<QRadioButton>("TeRadioButton1")->setChecked(true);
    child<DirectoryEdit>("AdvDirectoryEdit1")->setText(QStringLiteral("/srv/corveth"));
    child<DirectoryEdit>("AdvDirectoryEdit2")->setText(QStringLiteral("/srv/gages/"));
    child<QLineEdit>("AdvEdit1")->setText(QStringLiteral("db.shop"));
    child<QLineEdit>("AdvEdit2")->setText(QStringLiteral("3310"));
    child<QLineEdit>("AdvEdit3")->setText(QStringLiteral("crib"));
    // The '=' and ';' characters check that a value survives the ini round trip unchanged.
    child<QLineEdit>("AdvEdit4")->setText(QStringLiteral("s3cret=;x"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("Kits.qr2"));
    child<QCheckBox>("cxCheckBox1")->setChecked(true);
    child<QCheckBox>("CheckBox1")->setChecked(true);

    QVERIFY(pressSave());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    const IniFile file = ini();
    // Keys land in a new file in the order Save writes them.
    QCOMPARE(file.sectionNames(), (QStringList{kDatabases, kMorvale}));
    // This order also implies that Save writes the Databases paths before anything else; the
    // refused-write test relies on that.
    QCOMPARE(file.keys(kDatabases),
             (QStringList{"CorvethDBPath", "GageLibraryDBPath", "UseMySQL", "MySQLHost", "MySQLPort", "MySQLUser",
                          "MySQLPassword", "RefreshConnection"}));
    QCOMPARE(file.keys(kMorvale), (QStringList{"DefaultReport", "SearchPermanentFirst"}));

    QCOMPARE(file.readString(kDatabases, QStringLiteral("CorvethDBPath"), {}), QStringLiteral("/srv/corveth/"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("GageLibraryDBPath"), {}), QStringLiteral("/srv/gages/"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("UseMySQL"), {}), QStringLiteral("0"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLHost"), {}), QStringLiteral("db.shop"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLPort"), {}), QStringLiteral("3310"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLUser"), {}), QStringLiteral("crib"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLPassword"), {}), QStringLiteral("s3cret=;x"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("RefreshConnection"), {}), QStringLiteral("1"));
    QCOMPARE(file.readString(kMorvale, QStringLiteral("DefaultReport"), {}), QStringLiteral("Kits.qr2"));
    QCOMPARE(file.readString(kMorvale, QStringLiteral("SearchPermanentFirst"), {}), QStringLiteral("1"));

    // In-memory config mirrors the file after a successful save, with the port parsed to an int
    // and the ticks stored as bools.
    const AppConfig& c = m_program.config;
    QCOMPARE(c.CorvethDBPath, QStringLiteral("/srv/corveth/"));
    QCOMPARE(c.GageLibraryDBPath, QStringLiteral("/srv/gages/"));
    QCOMPARE(c.UseMySQL, false);
    QCOMPARE(c.MySQLHost, QStringLiteral("db.shop"));
    QCOMPARE(c.MySQLPort, 3310);
    QCOMPARE(c.MySQLUser, QStringLiteral("crib"));
    QCOMPARE(c.MySQLPassword, QStringLiteral("s3cret=;x"));
    QCOMPARE(c.DefaultReport, QStringLiteral("Kits.qr2"));
    QCOMPARE(c.SearchPermanentFirst, true);
    QCOMPARE(c.RefreshConnection, true);
}

void TestSettings::saveAddsSeparatorAndKeepsEmptyPaths_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // A path already ending in a backslash is left alone, and an empty box stays empty rather than
    // becoming a lone separator.
    QTest::newRow("without separator") << "/data/corveth" << "/data/corveth/";
    QTest::newRow("with separator") << "/data/corveth/" << "/data/corveth/";
    QTest::newRow("windows style") << "D:\\Data\\" << "D:\\Data\\";
    QTest::newRow("empty") << "" << "";
}

void TestSettings::saveAddsSeparatorAndKeepsEmptyPaths()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    // The stored file is pre-filled so the keys and sections Save never touches can be checked
    // afterwards.
    writeConfig(kStoredIni);
    createDialog();
    child<DirectoryEdit>("AdvDirectoryEdit1")->setText(typed);
    QVERIFY(pressSave());
    QCOMPARE(directoryText("AdvDirectoryEdit1"), saved);
    QCOMPARE(m_program.config.CorvethDBPath, saved);
    // The "missing" default tells an empty written value apart from a key that was never written.
    QCOMPARE(ini().readString(kDatabases, QStringLiteral("CorvethDBPath"), QStringLiteral("missing")), saved);
    // Lines Save does not write stay as they were.
    QCOMPARE(ini().readString(QStringLiteral("cxGrid1DBTableView1"), QString(), {}), QStringLiteral("Version 1"));
    QCOMPARE(ini().readString(kMorvale, QStringLiteral("ReadOnly"), {}), QStringLiteral("0"));
}

void TestSettings::portThatIsNotANumber_data()
{
    QTest::addColumn<QString>("port");
    // Every row is rejected: "beyond 32 bits" overflows int, and "33.06" is not an integer even
    // though it parses as a number. The mended value " 3308 " further down shows that surrounding
    // spaces are accepted.
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("decimal point") << "33.06";
    QTest::newRow("beyond 32 bits") << "99999999999";
}

void TestSettings::portThatIsNotANumber()
{
    QFETCH(QString, port);
    writeConfig(kStoredIni);
    createDialog();
    child<DirectoryEdit>("AdvDirectoryEdit1")->setText(QStringLiteral("/new/corveth"));
    child<DirectoryEdit>("AdvDirectoryEdit2")->setText(QStringLiteral("/new/gages"));
    // Switches to MySQL, so a partial save shows UseMySQL going from 0 to 1.
    child<QRadioButton>("TeRadioButton2")->setChecked(true);
    child<QLineEdit>("AdvEdit1")->setText(QStringLiteral("newhost"));
    child<QLineEdit>("AdvEdit2")->setText(port);
    child<QLineEdit>("AdvEdit3")->setText(QStringLiteral("newuser"));
    child<QLineEdit>("AdvEdit4")->setText(QStringLiteral("newpass"));
    child<QLineEdit>("Edit1")->setText(QStringLiteral("New.qr2"));
    child<QCheckBox>("cxCheckBox1")->setChecked(false);
    // Must stay empty: the failed save stops before it reaches RefreshConnection.
    QSignalSpy refresh(m_dialog.get(), &TSettings::refreshConnectionChanged);

    m_dialog->show(); // before the script, which would answer the dialog's own opening
    ModalScript script;
    QVERIFY(!pressSave());
    // Exactly one critical box, quoting the typed value; for the "abc" row the text is "'abc' is
    // not a valid integer value.".
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("'%1' is not a valid integer value.").arg(port));
    QCOMPARE(script.lastBox().icon, QMessageBox::Critical);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(refresh.isEmpty());

    // Paths, back end and host are saved; the port and everything after it are not.
    QCOMPARE(directoryText("AdvDirectoryEdit1"), QStringLiteral("/new/corveth/"));
    const IniFile file = ini();
    QCOMPARE(file.readString(kDatabases, QStringLiteral("CorvethDBPath"), {}), QStringLiteral("/new/corveth/"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("GageLibraryDBPath"), {}), QStringLiteral("/new/gages/"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("UseMySQL"), {}), QStringLiteral("1"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLHost"), {}), QStringLiteral("newhost"));
    // The port and every later key keep the stored values. SearchPermanentFirst stays 1 even
    // though the box was unticked.
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLPort"), {}), QStringLiteral("3307"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLUser"), {}), QStringLiteral("olduser"));
    QCOMPARE(file.readString(kDatabases, QStringLiteral("MySQLPassword"), {}), QStringLiteral("oldpass"));
    QCOMPARE(file.readString(kMorvale, QStringLiteral("DefaultReport"), {}), QStringLiteral("Kit.qr2"));
    QCOMPARE(file.readString(kMorvale, QStringLiteral("SearchPermanentFirst"), {}), QStringLiteral("1"));

    const AppConfig& c = m_program.config;
    QCOMPARE(c.GageLibraryDBPath, QStringLiteral("/new/gages/"));
    QCOMPARE(c.UseMySQL, true);
    QCOMPARE(c.MySQLHost, QStringLiteral("newhost"));
    QCOMPARE(c.MySQLPort, 3307);
    QCOMPARE(c.MySQLUser, QStringLiteral("olduser"));
    QCOMPARE(c.MySQLPassword, QStringLiteral("oldpass"));
    QCOMPARE(c.DefaultReport, QStringLiteral("Kit.qr2"));
    QCOMPARE(c.SearchPermanentFirst, true);

    // Mended, the same dialog saves the rest.
    child<QLineEdit>("AdvEdit2")->setText(QStringLiteral(" 3308 "));
    QVERIFY(pressSave());
    QCOMPARE(m_program.config.MySQLPort, 3308);
    QCOMPARE(ini().readString(kDatabases, QStringLiteral("MySQLUser"), {}), QStringLiteral("newuser"));
    QCOMPARE(refresh.size(), 1);
}

void TestSettings::refusedWriteStopsAtTheFirstKey()
{
    writeConfig(kStoredIni);
    createDialog();
    // Taken before the folder is removed; it is the path the error message must quote.
    const QString path = m_program.configFilePath();
    // After the load a file takes the folder's place: the folder cannot be made again and every write is
    // refused, whoever runs the test.
    QVERIFY(m_dir->remove());
    // Opening for writing creates an empty regular file at the folder's old path.
    QFile blocker(m_dir->path());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The boxes are filled out of order on purpose; the outcome depends on the order Save writes,
    // not the order of editing.
    child<DirectoryEdit>("AdvDirectoryEdit2")->setText(QStringLiteral("/new/gages"));
    child<QLineEdit>("AdvEdit1")->setText(QStringLiteral("newhost"));
    child<DirectoryEdit>("AdvDirectoryEdit1")->setText(QStringLiteral("/new/corveth"));

    m_dialog->show(); // before the script, which would answer the dialog's own opening
    ModalScript script;
    QVERIFY(!pressSave());
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("Unable to write to %1.").arg(path));
    QVERIFY(m_dialog->isVisible());
    // The first path gains its separator in the box and in config even though its write failed.
    // The second path and the host stay as they were, in both the box and config, so nothing after
    // the first key was processed.
    QCOMPARE(directoryText("AdvDirectoryEdit1"), QStringLiteral("/new/corveth/"));
    QCOMPARE(m_program.config.CorvethDBPath, QStringLiteral("/new/corveth/"));
    QCOMPARE(directoryText("AdvDirectoryEdit2"), QStringLiteral("/new/gages"));
    QCOMPARE(m_program.config.GageLibraryDBPath, QStringLiteral("/data/gages/"));
    QCOMPARE(m_program.config.MySQLHost, QStringLiteral("oldhost"));
}

void TestSettings::saveCreatesTheUserDataFolder()
{
    // A new user of an installed program: the per-user folder and its parents are not there yet.
    m_program.userDataDir = m_dir->filePath(QStringLiteral("home/.local/share/Velmora/Morvale/"));
    createDialog();
    // The label shows the intended folder even though it does not exist yet.
    QCOMPARE(child<QLabel>("Label4")->text(), m_program.userDataDir);
    child<QRadioButton>("TeRadioButton1")->setChecked(true);
    child<DirectoryEdit>("AdvDirectoryEdit1")->setText(QStringLiteral("/data/crib"));

    QVERIFY(pressSave());
    // Save created the folder and all its missing parents before writing the file.
    QVERIFY(QFileInfo(m_program.userDataDir).isDir());
    QCOMPARE(ini().readBool(kDatabases, QStringLiteral("UseMySQL"), true), false);
    QCOMPARE(ini().readString(kDatabases, QStringLiteral("CorvethDBPath"), {}), QStringLiteral("/data/crib/"));
    // The port is written as 3306 even with Access selected, since the box keeps its default.
    QCOMPARE(ini().readInteger(kDatabases, QStringLiteral("MySQLPort"), 0), 3306);
}

void TestSettings::refreshOptionSwitchesAtOnce_data()
{
    // The "left on" row expects the signal even when the tick does not change.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << false << true;
    QTest::newRow("unticked") << true << false;
    QTest::newRow("left on") << true << true;
}

void TestSettings::refreshOptionSwitchesAtOnce()
{
    QFETCH(bool, stored);
    QFETCH(bool, ticked);
    writeConfig(stored ? "[Databases]\nRefreshConnection=1\n" : "[Databases]\nRefreshConnection=0\n");
    createDialog();
    QCOMPARE(child<QCheckBox>("CheckBox1")->isChecked(), stored);
    // Created after the dialog is built, so only emissions from the save are counted.
    QSignalSpy refresh(m_dialog.get(), &TSettings::refreshConnectionChanged);
    child<QCheckBox>("CheckBox1")->setChecked(ticked);
    QVERIFY(pressSave());
    QCOMPARE(refresh.size(), 1);
    QCOMPARE(refresh.at(0).at(0).toBool(), ticked);
    QCOMPARE(m_program.config.RefreshConnection, ticked);
    // Defaulting to the opposite value makes a missing key fail the compare.
    QCOMPARE(ini().readBool(kDatabases, QStringLiteral("RefreshConnection"), !ticked), ticked);
}

void TestSettings::cancelKeepsEditsInTheControlsOnly()
{
    writeConfig(kStoredIni);
    createDialog();
    // A byte snapshot, so Cancel and close are shown to leave the file completely untouched.
    QFile file(m_program.configFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Round 0 uses the Cancel button and round 1 the close box. Round 1 first confirms that the
    // edit from round 0 is still in the reused control.
    for (int round = 0; round < 2; ++round) {
        m_dialog->show();
        QCOMPARE(lineText("AdvEdit1"), round == 0 ? QStringLiteral("oldhost") : QStringLiteral("edited"));
        child<QLineEdit>("AdvEdit1")->setText(QStringLiteral("edited"));
        if (round == 0)
            QTest::mouseClick(child<QPushButton>("AdvGlowButton2"), Qt::LeftButton);
        else
            m_dialog->close(); // the window's close box
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_program.config.MySQLHost, QStringLiteral("oldhost"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
    }

    // A later Save stores what the controls kept.
    QVERIFY(pressSave());
    QCOMPARE(ini().readString(kDatabases, QStringLiteral("MySQLHost"), {}), QStringLiteral("edited"));
}

void TestSettings::lastTabKept()
{
    createDialog();
    // Found by name here, unlike the unnamed lookup in controlsAndCaptions.
    auto* pages = child<QTabWidget>("cxPageControl1");
    m_dialog->show();
    QCOMPARE(pages->currentIndex(), 0);
    pages->setCurrentIndex(2);
    // After Cancel and a second show, the page stays on the MySQL tab instead of returning to the
    // first one.
    QTest::mouseClick(child<QPushButton>("AdvGlowButton2"), Qt::LeftButton);
    m_dialog->show();
    QCOMPARE(pages->currentIndex(), 2);
}

void TestSettings::browseForFolder_data()
{
    QTest::addColumn<QString>("inBox");  // relative to the temporary folder; "-" for an empty box
    QTest::addColumn<QString>("chosen"); // relative; empty: the browser is cancelled
    QTest::addColumn<QString>("result");
    // In the first row the start is the box's folder "a" and the answer "a/sub" replaces it. In
    // the "cancelled" row the box keeps "a".
    QTest::newRow("chosen from the box's folder") << "a" << "a/sub" << "a/sub";
    QTest::newRow("box with separator") << "a/" << "b" << "b";
    QTest::newRow("cancelled") << "a" << "" << "a";
    QTest::newRow("empty box starts at the working directory") << "-" << "b" << "b";
}

void TestSettings::browseForFolder()
{
    QFETCH(QString, inBox);
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    // Ends with '/', so appending a relative row value forms a full path.
    const QString root = m_dir->path() + QLatin1Char('/');
    QVERIFY(QDir(root).mkpath(QStringLiteral("a/sub")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("b")));
    const QString previousDirectory = QDir::currentPath();
    // The working directory is moved to "b" so the empty-box row can expect "b" as the starting
    // folder. It is restored before the checks because a failing QCOMPARE returns early.
    QVERIFY(QDir::setCurrent(root + QStringLiteral("b")));

    createDialog();
    m_dialog->show();
    auto* box = child<DirectoryEdit>("AdvDirectoryEdit1");
    box->setText(inBox == QLatin1String("-") ? QString() : root + inBox);

    FolderAnswer browser;
    browser.chosen = chosen.isEmpty() ? QString() : root + chosen;
    // The local answer outlives the click, which is all the dialog needs from it.
    m_dialog->setFolderPrompt(&browser);
    QTest::mouseClick(box->browseButton(), Qt::LeftButton);
    QDir::setCurrent(previousDirectory);

    QCOMPARE(browser.asked, 1);
    // The browse box itself, not the dialog, is passed as the browser's owner.
    QCOMPARE(browser.parent, static_cast<QWidget*>(box));
    QCOMPARE(browser.title, QStringLiteral("Select Directory"));
    const QString expectedStart = inBox == QLatin1String("-") ? root + QStringLiteral("b") : root + inBox;
    // cleanPath makes "a/" and "a" compare equal, so the row with a separator can expect the same
    // start.
    QCOMPARE(QDir::cleanPath(browser.startedAt), QDir::cleanPath(expectedStart));
    // On cancel the box keeps what it had; otherwise it shows the chosen folder exactly as
    // returned.
    QCOMPARE(box->text(), root + result);
}

void TestSettings::passwordIsMaskedWithoutUndo()
{
    writeConfig(kStoredIni);
    createDialog();
    m_dialog->show();
    // Shows the MySQL page so the password field is visible and can take focus for the key clicks.
    child<QTabWidget>("cxPageControl1")->setCurrentIndex(2);
    auto* password = child<PasswordEdit>("AdvEdit4");
    // One asterisk per stored character: the seven letters of the stored password.
    QCOMPARE(password->displayText(), QStringLiteral("*******"));
    password->setFocus();
    password->selectAll();
    // selectAll first, so the typed text replaces the whole value rather than being appended.
    QTest::keyClicks(password, QStringLiteral("abc"));
    QCOMPARE(password->text(), QStringLiteral("abc"));
    QCOMPARE(password->displayText(), QStringLiteral("***"));
    // The standard undo shortcut does nothing: the text stays "abc".
    QTest::keySequence(password, QKeySequence::Undo);
    QCOMPARE(password->text(), QStringLiteral("abc"));

    // Nor does its context menu offer undo.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), password->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(password, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList offered;
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (action->isVisible() && !action->isSeparator())
            offered << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
    // The list must not be empty, or the absence checks below would pass trivially.
    QVERIFY(!offered.isEmpty());
    QVERIFY(!offered.contains(QStringLiteral("&Undo")));
    QVERIFY(!offered.contains(QStringLiteral("&Redo")));
}

// Supplies main and the application object. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
