#pragma once

#include "config/AppConfig.h"
#include "data/UserPrompt.h"
#include "demo/DemoCrib.h"
#include "demo/DemoWriter.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

// What the benchmarks that measure a demo crib share: the server to measure on, the settings that select
// the crib, a prompt that answers every question, and the loop over the back ends and scales asked for.
namespace morvale::bench {

// Says every notice on the standard error and answers Yes to every question.
class QuietPrompt final : public UserPrompt
{
public:
    void message(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return true; }
    void setBusy(bool) override {}
};

// The MySQL server named by MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD; nothing when they are not set.
inline std::optional<DemoServer> serverFromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    DemoServer server;
    server.host = env.value(QStringLiteral("MORVALE_TEST_MYSQL_HOST"));
    server.port = env.value(QStringLiteral("MORVALE_TEST_MYSQL_PORT")).toInt();
    server.user = env.value(QStringLiteral("MORVALE_TEST_MYSQL_USER"));
    server.password = env.value(QStringLiteral("MORVALE_TEST_MYSQL_PASSWORD"));
    if (server.host.isEmpty() || server.port <= 0 || server.user.isEmpty())
        return std::nullopt;
    return server;
}

// The settings of a crib written to the server, or as database files into folder.
inline AppConfig cribConfig(const std::optional<DemoServer>& server, const QString& folder)
{
    AppConfig config;
    if (server) {
        config.UseMySQL = true;
        config.MySQLHost = server->host;
        config.MySQLPort = server->port;
        config.MySQLUser = server->user;
        config.MySQLPassword = server->password;
    } else {
        config.UseMySQL = false;
        config.CorvethDBPath = folder;
        config.GageLibraryDBPath = folder;
    }
    return config;
}

using Measure = std::function<void(const QString& backend, DemoScale scale, const QString& scaleName,
                                   const std::optional<DemoServer>& server)>;

// Measures every back end and scale asked for, the server only when it is named (with the server to the
// "mysql" runs, none to the others). The exit status of the benchmark: 2 for an unknown scale, 3 when a
// measurement threw, else 0.
inline int forEachBackendAndScale(const char* program, const QStringList& backends, const QStringList& scales,
                                  const Measure& measure)
{
    const std::optional<DemoServer> server = serverFromEnvironment();
    try {
        for (const QString& backend : backends) {
            if (backend == QLatin1String("mysql") && !server) {
                std::fprintf(stderr, "mysql: set MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD to measure the server\n");
                continue;
            }
            for (const QString& scaleName : scales) {
                const std::optional<DemoScale> scale = demoScaleFromName(scaleName);
                if (!scale) {
                    std::fprintf(stderr, "unknown scale %s\n", qPrintable(scaleName));
                    return 2;
                }
                measure(backend, *scale, scaleName,
                        backend == QLatin1String("mysql") ? server : std::optional<DemoServer>());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 3;
    }
    return 0;
}

} // namespace morvale::bench
