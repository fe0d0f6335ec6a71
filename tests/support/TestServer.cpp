/*
 * Reads the MySQL test server's host, port, user and password from the MORVALE_TEST_MYSQL_*
 * environment variables, and turns a server into --server/--user/--password argument pairs.
 */
#include "TestServer.h"

#include <QProcessEnvironment>

namespace morvale::test {

std::optional<TestServer> TestServer::fromEnvironment(QString* error)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList missing;
    // Host, port and user must be set and non-empty; the password only has to exist, so an empty
    // one is accepted.
    for (const char* name : {"MORVALE_TEST_MYSQL_HOST", "MORVALE_TEST_MYSQL_PORT", "MORVALE_TEST_MYSQL_USER"}) {
        if (env.value(QLatin1String(name)).isEmpty())
            missing << QLatin1String(name);
    }
    if (!env.contains(QStringLiteral("MORVALE_TEST_MYSQL_PASSWORD")))
        missing << QStringLiteral("MORVALE_TEST_MYSQL_PASSWORD");
    // All missing names are reported together, e.g. "MORVALE_TEST_MYSQL_HOST,
    // MORVALE_TEST_MYSQL_PORT"; error may be null when the caller does not need the reason.
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("The MySQL rows need the test server: set %1 (scripts/test.sh starts the "
                                    "server and sets them)")
                         .arg(missing.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    TestServer server;
    bool ok = false;
    server.port = env.value(QStringLiteral("MORVALE_TEST_MYSQL_PORT")).toInt(&ok);
    // The port must parse as an integer from 1 to 65535: "3306" passes, while "0" or "abc" fails.
    if (!ok || server.port <= 0 || server.port > 65535) {
        if (error)
            *error = QStringLiteral("MORVALE_TEST_MYSQL_PORT is not a port number");
        return std::nullopt;
    }
    server.host = env.value(QStringLiteral("MORVALE_TEST_MYSQL_HOST"));
    server.user = env.value(QStringLiteral("MORVALE_TEST_MYSQL_USER"));
    server.password = env.value(QStringLiteral("MORVALE_TEST_MYSQL_PASSWORD"));
    return server;
}

QStringList TestServer::ctlArguments() const
{
    // Flags and values alternate, with the server given by address().
    return {QStringLiteral("--server"), address(), QStringLiteral("--user"), user, QStringLiteral("--password"),
            password};
}

} // namespace morvale::test
