#pragma once

#include "convert/ConvertTarget.h"

#include <QTemporaryDir>
#include <memory>

namespace morvale {

// A new SQLite database file, as Morvale's file back end opens it. It is built in a work folder beside its
// destination (".convert-access-XXXXXX") and renamed into place when complete, which replaces an existing
// file in one step; missing folders on the way are made, and removed again when the conversion fails.
class SqliteTarget final : public ConvertTarget
{
public:
    SqliteTarget(const QString& path, bool replace);
    ~SqliteTarget() override;
    Q_DISABLE_COPY_MOVE(SqliteTarget)

    QString description() const override;
    const TargetSchema& schema() const override { return m_schema; }
    void refuseExisting(const QVector<SourceTable>& tables) override;
    DbConnection& create(const QVector<SourceTable>& tables) override;
    QString tableName(const QString& table) const override { return m_schema.quote(table); }
    void moveIntoPlace() override;
    QString discard() noexcept override;

private:
    QString shownPath() const;

    QString m_path;
    bool m_replace;
    TargetSchema m_schema;
    QStringList m_madeFolders; // folders made for the file, innermost first
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<DbConnection> m_connection;
    bool m_moved = false;
};

} // namespace morvale
