/*
 * Builds the Settings dialog and moves settings between it, m_program.config and the ini file. The
 * constructor builds three tabs and the Save and Cancel buttons, then calls FormCreate. FormCreate
 * reloads the configuration from the file and fills the controls. Save runs saveSettings through
 * ErrorBox::runGuarded. saveSettings refuses when the file could not be read, creates the user
 * data folder, then copies each control into the config and writes its key. It emits
 * refreshConnectionChanged at the end. The dialog closes only when the save succeeds.
 */
#include "settings/TSettings.h"

#include "config/AppError.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "config/ProgramFiles.h"
#include "config/UserDataFolder.h"
#include "settings/DirectoryEdit.h"
#include "settings/PasswordEdit.h"
#include "ui/ErrorBox.h"
#include "ui/StatusImages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morvale {

namespace {

// Section names of the ini file; most keys go under Databases, DefaultReport and
// SearchPermanentFirst under Morvale.
const QString kDatabases = QStringLiteral("Databases");
const QString kMorvale = QStringLiteral("Morvale");

// Returns the widget it was given, so creating and naming fit in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The whole text must be a decimal integer of 32 bits (blanks around it allowed), as the port is stored.
int portNumber(const QString& text)
{
    bool ok = false;
    // " 8080 " gives 8080. An empty text, "80a" or a number beyond 32 bits leaves ok false and
    // throws with the text as typed.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

TSettings::TSettings(Program& program, QWidget* parent) : QDialog(parent), m_program(program)
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed to 476×372, and the window flags offer no resize or maximize.
    setFixedSize(476, 372);
    setModal(true);

    m_pages = named(new QTabWidget(this), "cxPageControl1");
    buildGeneralTab();
    buildAccessTab();
    buildMySqlTab();

    auto* bottom = named(new QWidget(this), "Panel1");
    bottom->setFixedHeight(66);
    m_save = named(new QPushButton(StatusImages::icon(StatusImages::Tick), QStringLiteral("Save"), bottom),
                   "AdvGlowButton1");
    m_cancel = named(new QPushButton(StatusImages::icon(StatusImages::CancelCross), QStringLiteral("Cancel"), bottom),
                     "AdvGlowButton2");
    for (QPushButton* button : {m_save, m_cancel}) {
        button->setMinimumSize(100, 32);
        button->setIconSize(QSize(StatusImages::NominalSize, StatusImages::NominalSize));
    }
    // Enter presses Save.
    m_save->setDefault(true);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addSpacing(8);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(bottom);

    connect(m_save, &QPushButton::clicked, this, &TSettings::AdvGlowButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TSettings::AdvGlowButton2Click);

    // Runs last, because it writes into the controls built above.
    FormCreate();
}

void TSettings::buildGeneralTab()
{
    auto* page = named(new QWidget, "cxTabSheet1");
    m_databaseType = named(new QGroupBox(QStringLiteral("Database Type"), page), "cxGroupBox1");
    m_access = named(new QRadioButton(QStringLiteral("Microsoft Access"), m_databaseType), "TeRadioButton1");
    m_mySql = named(new QRadioButton(QStringLiteral("MySQL Server"), m_databaseType), "TeRadioButton2");
    auto* group = new QVBoxLayout(m_databaseType);
    group->addWidget(m_access);
    group->addWidget(m_mySql);

    m_permanentFirst = named(new QCheckBox(QStringLiteral("Use Permanent Gages First"), page), "cxCheckBox1");
    auto* caption = named(new QLabel(QStringLiteral("User Data Path:"), page), "Label5");
    m_userDataPath = named(new QLabel(page), "Label4");
    m_userDataPath->setWordWrap(true);
    // Plain text, so characters in the path are never read as markup.
    m_userDataPath->setTextFormat(Qt::PlainText);
    m_userDataPath->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_databaseType);
    layout->addSpacing(8);
    layout->addWidget(m_permanentFirst);
    layout->addSpacing(16);
    layout->addWidget(caption);
    layout->addWidget(m_userDataPath);
    layout->addStretch(1);
    m_pages->addTab(page, QStringLiteral("General"));
}

void TSettings::buildAccessTab()
{
    auto* page = named(new QWidget, "cxTabSheet2");
    auto* corvethCaption = named(new QLabel(QStringLiteral("Corveth Database Path:"), page), "Label1");
    m_corvethPath = named(new DirectoryEdit(page), "AdvDirectoryEdit1");
    auto* libraryCaption = named(new QLabel(QStringLiteral("Gage Library Database Path:"), page), "Label2");
    m_gageLibraryPath = named(new DirectoryEdit(page), "AdvDirectoryEdit2");
    auto* reportCaption = named(new QLabel(QStringLiteral("Default Report:"), page), "Label3");
    m_defaultReport = named(new QLineEdit(page), "Edit1");
    m_refreshConnection = named(new QCheckBox(QStringLiteral("Refresh Connection"), page), "CheckBox1");
    corvethCaption->setBuddy(m_corvethPath);
    libraryCaption->setBuddy(m_gageLibraryPath);
    reportCaption->setBuddy(m_defaultReport);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(4);
    layout->addWidget(corvethCaption);
    layout->addWidget(m_corvethPath);
    layout->addSpacing(10);
    layout->addWidget(libraryCaption);
    layout->addWidget(m_gageLibraryPath);
    layout->addSpacing(10);
    layout->addWidget(reportCaption);
    layout->addWidget(m_defaultReport);
    layout->addSpacing(14);
    layout->addWidget(m_refreshConnection);
    layout->addStretch(1);
    m_pages->addTab(page, QStringLiteral("Access Database"));
}

void TSettings::buildMySqlTab()
{
    auto* page = named(new QWidget, "cxTabSheet3");
    m_host = named(new QLineEdit(page), "AdvEdit1");
    m_port = named(new QLineEdit(page), "AdvEdit2");
    m_user = named(new QLineEdit(page), "AdvEdit3");
    m_password = named(new PasswordEdit(page), "AdvEdit4");
    m_port->setMaximumWidth(100);

    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(10);
    // The order sets the grid rows 0 to 3 and the label names Label6 to Label9.
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Host", m_host}, {"Port", m_port}, {"User", m_user}, {"Password", m_password}};
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(QLatin1String(caption), page);
        label->setObjectName(QStringLiteral("Label%1").arg(6 + row));
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1, Qt::AlignLeft);
        // Row 1 is the port box, kept narrower than the others.
        edit->setMinimumWidth(row == 1 ? 100 : 240);
        ++row;
    }
    layout->setColumnStretch(1, 1);
    // The empty stretching row below the last field keeps the fields at the top.
    layout->setRowStretch(row, 1);
    m_pages->addTab(page, QStringLiteral("MySQL Database"));
}

void TSettings::FormCreate()
{
    // The file is read again each time the dialog is built, replacing m_program.config.
    // configUnreadable is left non-empty when the file could not be read, and saveSettings checks
    // it before writing.
    m_program.config = AppConfig::load(IniFile(m_program.configFilePath()), &m_program.configUnreadable);
    const AppConfig& config = m_program.config;
    m_userDataPath->setText(m_program.userDataDir);
    m_refreshConnection->setChecked(config.RefreshConnection);
    (config.UseMySQL ? m_mySql : m_access)->setChecked(true);
    m_host->setText(config.MySQLHost);
    m_user->setText(config.MySQLUser);
    m_password->setText(config.MySQLPassword);
    m_port->setText(QString::number(config.MySQLPort));
    m_corvethPath->setText(config.CorvethDBPath);
    m_gageLibraryPath->setText(config.GageLibraryDBPath);
    m_defaultReport->setText(config.DefaultReport);
    m_permanentFirst->setChecked(config.SearchPermanentFirst);
    m_pages->setCurrentIndex(0);
}

void TSettings::saveSettings()
{
    // The controls hold the defaults then, not what the file holds; writing them would replace its settings.
    if (!m_program.configUnreadable.isEmpty())
        throw AppError(m_program.configUnreadable + QStringLiteral(" Nothing was saved."));
    // An installed program's per-user folder does not exist before the first Save; a folder that cannot be
    // made ends the save at its first write, with the message that names the file.
    UserDataFolder::createIfMissing(m_program.userDataDir, ProgramFiles::ofRunningProgram().starterReportsFolder());
    AppConfig& config = m_program.config;
    IniFile file(m_program.configFilePath());

    // The normalised path is put back into the box, so the box shows what is stored.
    m_corvethPath->setText(withTrailingSeparator(m_corvethPath->text()));
    config.CorvethDBPath = m_corvethPath->text();
    file.writeString(kDatabases, QStringLiteral("CorvethDBPath"), config.CorvethDBPath);

    m_gageLibraryPath->setText(withTrailingSeparator(m_gageLibraryPath->text()));
    config.GageLibraryDBPath = m_gageLibraryPath->text();
    file.writeString(kDatabases, QStringLiteral("GageLibraryDBPath"), config.GageLibraryDBPath);

    config.UseMySQL = m_mySql->isChecked();
    file.writeBool(kDatabases, QStringLiteral("UseMySQL"), config.UseMySQL);

    config.MySQLHost = m_host->text();
    file.writeString(kDatabases, QStringLiteral("MySQLHost"), config.MySQLHost);

    // A port that is not a number throws here. By then the paths, the database type and the host
    // are already in the config and written. The keys after it keep their old values.
    config.MySQLPort = portNumber(m_port->text());
    file.writeInteger(kDatabases, QStringLiteral("MySQLPort"), config.MySQLPort);

    config.MySQLUser = m_user->text();
    file.writeString(kDatabases, QStringLiteral("MySQLUser"), config.MySQLUser);

    config.MySQLPassword = m_password->text();
    file.writeString(kDatabases, QStringLiteral("MySQLPassword"), config.MySQLPassword);

    config.DefaultReport = m_defaultReport->text();
    file.writeString(kMorvale, QStringLiteral("DefaultReport"), config.DefaultReport);

    file.writeBool(kMorvale, QStringLiteral("SearchPermanentFirst"), m_permanentFirst->isChecked());
    config.SearchPermanentFirst = m_permanentFirst->isChecked();

    file.writeBool(kDatabases, QStringLiteral("RefreshConnection"), m_refreshConnection->isChecked());
    config.RefreshConnection = m_refreshConnection->isChecked();
    // Emitted only when every key has been written, and with the saved value even when it did not
    // change.
    emit refreshConnectionChanged(config.RefreshConnection);
}

void TSettings::setFolderPrompt(FolderPrompt* prompt)
{
    // The prompt applies to both directory boxes, so a test can answer either without a window.
    m_corvethPath->setFolderPrompt(prompt);
    m_gageLibraryPath->setFolderPrompt(prompt);
}

bool TSettings::save()
{
    // save() returns runGuarded's result. Save closes the dialog only on true, so a failed save
    // leaves the dialog open with the user's entries.
    return ErrorBox::runGuarded(this, [this] { saveSettings(); });
}

void TSettings::AdvGlowButton1Click()
{
    if (save())
        accept();
}

void TSettings::AdvGlowButton2Click()
{
    // Closes without writing anything. The config reloaded by FormCreate stays in
    // m_program.config.
    reject();
}

} // namespace morvale
