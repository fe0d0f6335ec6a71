#pragma once

#include <QtGlobal>

#include <memory>

namespace morvale {

class TAbout;
class TFindGage;
class TForm1;
class TGageChoice;
class TPrintReport;
class TSettings;
class TSingleImage;
class UserPrompt;
struct Program;

// The program from start to end: resolves ShortVersion and UserDataDir, creates the seven windows once in
// their fixed order (each relies on the ones before it), makes the main window the one whose closing ends
// the program, and runs until then.
class StartUp final
{
    Q_DISABLE_COPY_MOVE(StartUp)
public:
    explicit StartUp(Program& program);
    ~StartUp();

    // ShortVersion from the program file's version block, then UserDataDir.
    void resolveDirectories();

    // Creates the windows in order: settings dialog (loads the configuration), main window (connects and
    // applies the stored layout and geometry), alternates window, Choose Report dialog, About box, picture
    // window, Find Gage dialog. prompt, when given, answers the main window's notices instead of its
    // message box.
    void createWindows(UserPrompt* prompt = nullptr);

    // Shows the main window and processes input until it closes; the exit code.
    int run();

    TForm1* mainWindow() const { return m_form.get(); }
    TSettings* settings() const { return m_settings; }
    TGageChoice* gageChoice() const { return m_gageChoice; }
    TPrintReport* printReport() const { return m_printReport; }
    TAbout* about() const { return m_about; }
    TSingleImage* singleImage() const { return m_singleImage; }
    TFindGage* findGage() const { return m_findGage; }

private:
    Program& m_program;
    // The main window owns the other windows once it exists; it goes last.
    std::unique_ptr<TForm1> m_form;
    TSettings* m_settings = nullptr;
    TGageChoice* m_gageChoice = nullptr;
    TPrintReport* m_printReport = nullptr;
    TAbout* m_about = nullptr;
    TSingleImage* m_singleImage = nullptr;
    TFindGage* m_findGage = nullptr;
};

} // namespace morvale
