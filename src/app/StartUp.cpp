#include "app/StartUp.h"

#include "about/TAbout.h"
#include "app/core/UserDataDir.h"
#include "app/core/verinfo.h"
#include "config/Program.h"
#include "settings/TSettings.h"
#include "data/DataStore.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "mainwindow/TForm1.h"
#include "reports/BandReportEngine.h"
#include "reports/TPrintReport.h"

#include <QApplication>

namespace morvale {

StartUp::StartUp(Program& program) : m_program(program) {}

StartUp::~StartUp() = default;

void StartUp::resolveDirectories()
{
    m_program.shortVersion = programShortVersion();
    m_program.userDataDir = UserDataDir::resolve(m_program.shortVersion);
}

void StartUp::createWindows(UserPrompt* prompt)
{
    // The settings dialog loads the configuration the main window connects with.
    auto settings = std::make_unique<TSettings>(m_program);
    m_form = std::make_unique<TForm1>(m_program, prompt);
    TForm1* form = m_form.get();
    settings->setParent(form, settings->windowFlags());
    m_settings = settings.release();

    // The alternates window opens the library the main window bound (when it bound one), the Choose Report
    // dialog copies the main window's report list, the Find Gage dialog takes FindIndex.
    m_gageChoice = new TGageChoice(&form->dataStore(), form->prompt(), m_program.config, form);
    m_printReport = new TPrintReport(form->reportList(), m_program.config.DefaultReport, form);
    m_about = new TAbout(form);
    m_singleImage = new TSingleImage(form);
    m_findGage = new TFindGage(m_program.config.FindIndex, form);

    MainWindowPeers peers;
    peers.settings = m_settings;
    peers.gageChoice = m_gageChoice;
    peers.printReport = m_printReport;
    peers.about = m_about;
    peers.singleImage = m_singleImage;
    peers.findGage = m_findGage;
    form->setPeers(peers);
    form->setReportEngine(new BandReportEngine(&form->dataStore(), m_program.config, m_program.userDataDir, form));

    // Closing the main window ends the program, whatever other window is still shown.
    QObject::connect(form, &TForm1::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

int StartUp::run()
{
    m_form->show();
    QApplication::exec();
    return 0;
}

} // namespace morvale
