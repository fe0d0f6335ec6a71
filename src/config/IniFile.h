#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace morvale {

// An INI file with the Windows profile rules: section and key names match without regard to case,
// missing files/sections/keys read as the caller's default, text values are cut at 2047 characters,
// integers may be written "0x..." in hexadecimal, booleans are integers (non-zero is true).
// Every write goes to the file at once: the whole new text is written beside the file and replaces it in
// one step, keeping the file's permissions; all other lines stay as they are. A refused write throws
// AppError("Unable to write to <path>").
class IniFile final
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;
    // Why a file that is there cannot be read as settings, in plain words ("there is no permission to read
    // it", "it is a folder, not a file", "it is not a text file", ...); empty when it can be read and when
    // there is no file at all. The reads and writes do not ask it: a read takes what it can find, and a
    // write keeps every byte it does not replace (or is refused when the file cannot be opened).
    QString unreadableReason() const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    bool hasSection(const QString& section) const;
    QStringList sectionNames() const;
    // Keys of a section in file order (as written in the file); empty when the section is missing.
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes several keys of one section in a single replacement of the file. An empty key writes a
    // line holding only "=" (layout sections start with one).
    void writeSection(const QString& section, const QList<QPair<QString, QString>>& entries);

    struct SectionEntries
    {
        QString section;
        QList<QPair<QString, QString>> entries;
    };
    // Writes the keys of several sections in a single replacement of the file, in the order given.
    void writeSections(const QList<SectionEntries>& sections);

private:
    struct Document;

    // The file's current text, parsed; the parse is reused while the file's bytes stay the same.
    std::shared_ptr<const Document> document() const;
    void write(const QList<SectionEntries>& sections);

    QString m_path;
    mutable std::shared_ptr<const Document> m_cache;
};

} // namespace morvale
