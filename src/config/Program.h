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

    QString configFilePath() const { return userDataDir + QLatin1String(kConfigFileName); }
};

Program& program();

} // namespace morvale
