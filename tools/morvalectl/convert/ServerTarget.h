#pragma once

#include "convert/ConvertTarget.h"

#include <QHash>
#include <memory>

namespace morvale {

// Where a server target is.
struct ServerDestination
{
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
};

// A database on a MySQL/MariaDB server (made when missing). Because every CREATE TABLE ends a transaction on
// these servers, the tables are built and filled in a work database of their own ("morvale_convert_" and a
// random suffix), then moved into the destination by one RENAME TABLE statement, which renames all of them
// or none; with --replace the same statement moves the tables they replace out into a second work database,
// which is then dropped. A failure before that leaves the destination as it was and drops the work
// database. Tables of the destination that the source does not hold are left alone. The user needs the
// right to create and drop databases.
class ServerTarget final : public ConvertTarget
{
public:
    ServerTarget(ServerDestination destination, bool replace);
    ~ServerTarget() override;
    Q_DISABLE_COPY_MOVE(ServerTarget)

    QString description() const override;
    // Morvale's three tables take the names its server back end gives them (programs, gages and gagemaster,
    // in lower case: table names on a Linux server are case-sensitive, and the Access files name two of them
    // Gages and GageMaster). Every other name is kept.
    QString tableNameFor(const QString& sourceTable) const override;
    const TargetSchema& schema() const override { return m_schema; }
    void refuseExisting(const QVector<SourceTable>& tables) override;
    DbConnection& create(const QVector<SourceTable>& tables) override;
    QString tableName(const QString& table) const override;
    void moveIntoPlace() override;
    QString discard() noexcept override;
    void checkSession() const override;
    QStringList notes() const override { return m_notes; }

private:
    void connect();
    bool databaseExists(const QString& name);
    // Drops a database this target made; with onlyEmpty, only while it holds no table. False when the server
    // could not be asked.
    bool dropDatabase(const QString& name, bool onlyEmpty = false) noexcept;

    ServerDestination m_destination;
    bool m_replace;
    TargetSchema m_schema;
    std::unique_ptr<DbConnection> m_connection;
    QStringList m_tables;               // the source's tables, in order
    QHash<QString, QString> m_existing; // source table -> the destination table it replaces
    QString m_work;
    quint64 m_session = 0; // the connection's generation the session settings were made on
    bool m_moved = false;
    QStringList m_notes;
};

} // namespace morvale
