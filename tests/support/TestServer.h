#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace morvale::test {

// The MariaDB test server the suite runs against, as the test command names it in the environment:
// MORVALE_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD (scripts/test.sh starts the server and sets them).
struct TestServer
{
    QString host;
    int port = 0;
    QString user;
    QString password;

    // The server from the environment; nothing, with error saying which variable is missing or wrong,
    // when a variable is not set (the password may be set empty) or the port is not a port number.
    static std::optional<TestServer> fromEnvironment(QString* error = nullptr);

    // "host:port", as morvalectl's --server takes it.
    QString address() const { return host + QLatin1Char(':') + QString::number(port); }
    // The arguments that point morvalectl at this server: --server, --user and --password.
    QStringList ctlArguments() const;
};

} // namespace morvale::test
