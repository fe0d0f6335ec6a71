#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace morvale {

struct Program;
class DirectoryEdit;
class FolderPrompt;
class PasswordEdit;

// The settings dialog "Settings": the back end, the folders of the database files, the server values, the
// default report and two options. Created once at start-up, before any other window: its creation loads the
// configuration file into the program's AppConfig and fills the controls. Hidden between uses, so its
// controls and its current tab stay as the user left them.
class TSettings final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSettings)

public:
    explicit TSettings(Program& program, QWidget* parent = nullptr);

    // Steps 1 to 11 of Save: every value goes to AppConfig and to the configuration file at once, in a fixed
    // order. Throws AppError at the first failure (a port that is not a whole number, a refused write); the
    // steps before it keep their effects. Refused before any step when the file could not be read at start-up.
    // A user data folder that is not there yet is created first, with the starter reports in it.
    void saveSettings();

    // saveSettings with its error shown in the error box; true when every step was done.
    bool save();

    // The prompt the folder boxes' browse buttons ask; nullptr restores the program's folder browser.
    void setFolderPrompt(FolderPrompt* prompt);

    // Button handlers: Save (closes the dialog when the save completed) and Cancel.
    void AdvGlowButton1Click();
    void AdvGlowButton2Click();

signals:
    // Save has set RefreshConnection: the periodic refresh is to run (true) or stop (false) from now on.
    void refreshConnectionChanged(bool on);

private:
    void buildGeneralTab();
    void buildAccessTab();
    void buildMySqlTab();
    void FormCreate();

    Program& m_program;

    QTabWidget* m_pages = nullptr;
    // "General"
    QGroupBox* m_databaseType = nullptr;
    QRadioButton* m_access = nullptr;
    QRadioButton* m_mySql = nullptr;
    QCheckBox* m_permanentFirst = nullptr;
    QLabel* m_userDataPath = nullptr;
    // "Access Database"
    DirectoryEdit* m_corvethPath = nullptr;
    DirectoryEdit* m_gageLibraryPath = nullptr;
    QLineEdit* m_defaultReport = nullptr;
    QCheckBox* m_refreshConnection = nullptr;
    // "MySQL Database"
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    PasswordEdit* m_password = nullptr;
    // bottom panel
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace morvale
