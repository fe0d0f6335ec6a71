#pragma once

namespace morvale {

class TAbout;
class TFindGage;
class TGageChoice;
class TPrintReport;
class TSettings;
class TSingleImage;

// The program's other windows, which the main window opens. The settings dialog exists before the main
// window; the others are created after it, so the main window learns them once they exist. Any of them
// may be missing; the command that needs it then does nothing.
struct MainWindowPeers
{
    TSettings* settings = nullptr;
    TGageChoice* gageChoice = nullptr;
    TPrintReport* printReport = nullptr;
    TAbout* about = nullptr;
    TSingleImage* singleImage = nullptr;
    TFindGage* findGage = nullptr;
};

} // namespace morvale
