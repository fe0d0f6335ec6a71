#pragma once

#include "config/AppConfig.h"

#include <QString>

namespace morvale {

// Program-wide values, set at start-up and read everywhere.
struct Program
{
    AppConfig config;          // AppConfig
    QString userDataDir;       // UserDataDir, always ending with "/"
    QString shortVersion;      // ShortVersion
    bool mainWindowReady = false; // MainWindowReady
    // Set by the configuration load when Morvale.ini is there but cannot be read: the sentence that names the
    // file and the reason. The program then runs read-only on the default settings.
    QString configUnreadable;

    QString configFilePath() const { return userDataDir + QLatin1String(kConfigFileName); }
};

Program& program();

} // namespace morvale
