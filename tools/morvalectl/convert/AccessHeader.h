#pragma once

#include <QByteArray>
#include <QString>

namespace morvale {

// The first page of an Access database file, checked before the Access library reads anything: that the
// file is an Access (Jet or ACE) database of a version the library reads, that it is made of whole pages, and
// that no database password protects it.
class AccessHeader final
{
public:
    // Reads and checks the file. Throws ConvertError naming the path and what is wrong.
    static AccessHeader read(const QString& path);

    // From the page itself, for tests: header holds at least the first page; fileSize is the file's size.
    static AccessHeader check(const QString& path, const QByteArray& header, qint64 fileSize);

    int version() const { return m_version; }
    bool jet3() const { return m_version == 0; }
    int pageSize() const { return jet3() ? 2048 : 4096; }
    // "Access 2000-2003 (Jet 4)".
    QString formatName() const;

private:
    explicit AccessHeader(int version) : m_version(version) {}

    int m_version = 0;
};

} // namespace morvale
