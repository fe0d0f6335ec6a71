#pragma once

#include "convert/AccessHeader.h"
#include "convert/LibraryMessages.h"
#include "convert/TableSource.h"

#include <QStringList>
#include <memory>

namespace morvale {

// An Access database file (Jet 3 and Jet 4 .mdb, and .accdb as far as the library reads it), opened read-only
// with the Access library mdbtools (libmdb). Its user tables are described with their columns, primary keys
// and indexes; their rows are read through a RowCursor. System tables and tables linked from other files are
// not among them.
class AccessFile final : public TableSource
{
public:
    // Opens and checks the file and reads the description of every user table. Throws ConvertError when the
    // file is not an Access file, is damaged (also when the library reports trouble while it reads) or
    // protected by a password, or holds a column of a type the converter cannot carry over.
    explicit AccessFile(const QString& path);
    ~AccessFile() override;
    Q_DISABLE_COPY_MOVE(AccessFile)

    QString description() const override;
    const QVector<SourceTable>& tables() const override { return m_tables; }
    std::unique_ptr<RowCursor> rows(int table) override;

    // Tables this file links from other files: their rows are not in it.
    const QStringList& linkedTables() const { return m_linked; }
    const AccessHeader& header() const { return m_header; }

private:
    struct Library;

    void readTable(void* catalogEntry, QStringList& unsupported);
    // Throws ConvertError: the file is damaged; what the library reported is added.
    [[noreturn]] void damaged(const QString& what);

    QString m_path;
    AccessHeader m_header;
    LibraryMessages m_messages; // outlives the library and the cursors
    std::unique_ptr<Library> m_library;
    QVector<SourceTable> m_tables;
    QStringList m_linked;
};

} // namespace morvale
