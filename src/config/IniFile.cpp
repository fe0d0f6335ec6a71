#include "config/IniFile.h"

#include "config/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace morvale {

namespace {

constexpr qsizetype kMaxValueLength = 2047;

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line
{
    QByteArray text; // without the line end
    QByteArray eol;  // "\n", "\r\n" or empty for a last line without one
    LineKind kind = LineKind::Other;
    QString name;  // section or key name
    QString value; // key lines only
};

// Text written by Morvale is UTF-8; a file carried over from a Windows machine may hold ANSI text, which
// is read as Latin-1 rather than shown with replacement characters.
QString decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QByteArray encode(const QString& text)
{
    QString clean = text;
    // A line break inside a name or a value would start a new line in the file and change its meaning.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.toUtf8();
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

QString cut(const QString& value)
{
    if (value.size() <= kMaxValueLength)
        return value;
    qsizetype length = kMaxValueLength;
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}

std::optional<int> parseInteger(const QString& text)
{
    // "0x" with at least one more character is hexadecimal; 32-bit patterns such as 0xFFFFFFFF read as
    // the signed value they hold.
    if (text.size() > 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        const QStringView digits = QStringView(text).mid(2);
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
            if (!hex)
                return std::nullopt;
        }
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok, 16);
        if (!ok || value > std::numeric_limits<quint32>::max())
            return std::nullopt;
        return static_cast<int>(static_cast<quint32>(value));
    }
    qsizetype start = 0;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void classify(Line& line)
{
    QByteArray body = line.text.trimmed();
    if (body.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (body.startsWith(';') || body.startsWith('#')) {
        line.kind = LineKind::Comment;
    } else if (body.startsWith('[') && body.contains(']')) {
        line.kind = LineKind::Section;
        line.name = decode(body.mid(1, body.indexOf(']') - 1).trimmed());
    } else if (const qsizetype equals = body.indexOf('='); equals >= 0) {
        line.kind = LineKind::Key;
        line.name = decode(body.left(equals).trimmed());
        line.value = decode(body.mid(equals + 1).trimmed());
    } else {
        line.kind = LineKind::Other;
    }
}

// The systems the configuration comes from ignore case in file names: when the exact name is missing, a
// file whose name differs only in case is the same file and is read and written in its place.
QString resolveSpelling(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return path;
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        return path;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

} // namespace

struct IniFile::Document
{
    struct Section
    {
        QString name;
        int header = 0; // line index of "[name]"
        int end = 0;    // one past the section's last line
        QHash<QString, int> keyLines; // folded key -> line of its first occurrence
        QStringList keys;             // distinct keys in file order, as spelt there
    };

    QByteArray bytes;
    QByteArray bom;
    QByteArray newline = "\n";
    QList<Line> lines;
    QList<Section> sections;
    QHash<QString, int> sectionIndex; // folded name -> first section with it

    static std::shared_ptr<Document> parse(QByteArray bytes);
    void index();
    QByteArray serialize() const;

    const Section* section(const QString& name) const
    {
        const auto it = sectionIndex.constFind(folded(name));
        return it == sectionIndex.cend() ? nullptr : &sections.at(*it);
    }
    const Line* key(const QString& sectionName, const QString& keyName) const
    {
        const Section* s = section(sectionName);
        if (!s)
            return nullptr;
        const auto it = s->keyLines.constFind(folded(keyName));
        return it == s->keyLines.cend() ? nullptr : &lines.at(*it);
    }
};

std::shared_ptr<IniFile::Document> IniFile::Document::parse(QByteArray bytes)
{
    auto doc = std::make_shared<Document>();
    doc->bytes = std::move(bytes);
    QByteArrayView rest(doc->bytes);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        doc->bom = QByteArray("\xEF\xBB\xBF");
        rest = rest.sliced(3);
    }
    bool newlineSeen = false;
    while (!rest.isEmpty()) {
        Line line;
        const qsizetype lf = rest.indexOf('\n');
        if (lf < 0) {
            line.text = rest.toByteArray();
            rest = {};
        } else if (lf > 0 && rest.at(lf - 1) == '\r') {
            line.text = rest.first(lf - 1).toByteArray();
            line.eol = "\r\n";
            rest = rest.sliced(lf + 1);
        } else {
            line.text = rest.first(lf).toByteArray();
            line.eol = "\n";
            rest = rest.sliced(lf + 1);
        }
        if (!newlineSeen && !line.eol.isEmpty()) {
            doc->newline = line.eol;
            newlineSeen = true;
        }
        classify(line);
        doc->lines.append(std::move(line));
    }
    doc->index();
    return doc;
}

void IniFile::Document::index()
{
    sections.clear();
    sectionIndex.clear();
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        if (line.kind == LineKind::Section) {
            if (!sections.isEmpty())
                sections.last().end = i;
            Section s;
            s.name = line.name;
            s.header = i;
            sections.append(std::move(s));
            // Later sections of the same name are never read: the first one holds the values.
            const QString f = folded(line.name);
            if (!sectionIndex.contains(f))
                sectionIndex.insert(f, int(sections.size()) - 1);
            continue;
        }
        if (line.kind != LineKind::Key || sections.isEmpty())
            continue;
        Section& s = sections.last();
        const QString f = folded(line.name);
        if (!s.keyLines.contains(f)) {
            s.keyLines.insert(f, i);
            if (!line.name.isEmpty())
                s.keys.append(line.name);
        }
    }
    if (!sections.isEmpty())
        sections.last().end = int(lines.size());
}

QByteArray IniFile::Document::serialize() const
{
    QByteArray out = bom;
    for (const Line& line : lines)
        out += line.text + line.eol;
    return out;
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const
{
    return QFileInfo(resolveSpelling(m_path)).isFile();
}

namespace {

// Bytes that no text file holds: NUL and the control characters other than tab, the line ends, form feed and
// the end-of-file mark some editors leave.
bool isTextByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f' || u == 0x1A;
}

} // namespace

QString IniFile::unreadableReason() const
{
    const QString path = resolveSpelling(m_path);
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is not an ordinary file");
    // Like the writes: a file without any read permission bit counts as unreadable even for the superuser.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || ::access(native.constData(), R_OK) != 0 || (st.st_mode & 0444) == 0)
        return QStringLiteral("there is no permission to read it");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();

    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is saved as UTF-16 (Unicode) text; save it as UTF-8 or ANSI text");
    if (!std::all_of(bytes.cbegin(), bytes.cend(), isTextByte))
        return QStringLiteral("it is not a text file");
    // Text in which no section begins cannot hold a single setting.
    const auto doc = Document::parse(bytes);
    if (doc->sections.isEmpty()) {
        const bool onlyNotes = std::all_of(doc->lines.cbegin(), doc->lines.cend(), [](const Line& line) {
            return line.kind == LineKind::Blank || line.kind == LineKind::Comment;
        });
        if (!onlyNotes)
            return QStringLiteral("it is not a settings file: it has no section such as [Databases] or [Morvale]");
    }
    return {};
}

std::shared_ptr<const IniFile::Document> IniFile::document() const
{
    QFile file(resolveSpelling(m_path));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_cache.reset();
        return std::make_shared<const Document>();
    }
    QByteArray bytes = file.readAll();
    if (!m_cache || m_cache->bytes != bytes)
        m_cache = Document::parse(std::move(bytes));
    return m_cache;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto doc = document();
    const Line* line = doc->key(section, key);
    return line ? cut(line->value) : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const auto doc = document();
    const Line* line = doc->key(section, key);
    if (!line)
        return defaultValue;
    return parseInteger(cut(line->value)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::hasSection(const QString& section) const
{
    return document()->section(section) != nullptr;
}

QStringList IniFile::sectionNames() const
{
    const auto doc = document();
    QStringList names;
    for (int i = 0; i < doc->sections.size(); ++i) {
        const QString& name = doc->sections.at(i).name;
        if (doc->sectionIndex.value(folded(name)) == i)
            names.append(name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    const auto doc = document();
    const Document::Section* s = doc->section(section);
    return s ? s->keys : QStringList();
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    write({{section, {{key, value}}}});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    write({{section, {{key, QString::number(value)}}}});
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    write({{section, {{key, value ? QStringLiteral("1") : QStringLiteral("0")}}}});
}

void IniFile::writeSection(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    write({{section, entries}});
}

void IniFile::writeSections(const QList<SectionEntries>& sections)
{
    write(sections);
}

namespace {

// The folder and the file must both allow writing. A file or folder without any write permission bit
// counts as read-only even for the superuser, who would otherwise replace it silently.
bool writable(const QByteArray& path, const struct stat& st)
{
    return ::access(path.constData(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Replaces the file in one step: a reader sees the old or the new text, never a part of it, and a
// failure at any point leaves the old file as it was.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QByteArray nativeTarget = QFile::encodeName(target);

    struct stat fileStat {};
    const bool existed = ::stat(nativeTarget.constData(), &fileStat) == 0;
    if (existed && (!S_ISREG(fileStat.st_mode) || !writable(nativeTarget, fileStat)))
        return false;

    const QFileInfo targetInfo(target);
    const QByteArray nativeDir = QFile::encodeName(targetInfo.absolutePath());
    struct stat dirStat {};
    if (::stat(nativeDir.constData(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode) || !writable(nativeDir, dirStat))
        return false;

    QByteArray temp = nativeDir + "/." + QFile::encodeName(targetInfo.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // created with mode 0600
    if (fd < 0)
        return false;
    bool ok = true;
    if (existed) {
        ok = ::fchmod(fd, fileStat.st_mode & 07777) == 0;
        if (ok && ::geteuid() == 0 && ::fchown(fd, fileStat.st_uid, fileStat.st_gid) != 0) {
            // Ownership is kept where the system allows it; a file owned by root stays readable to root.
        }
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.constData(), nativeTarget.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // The folder is not synced: after a crash the rename may be lost, which leaves the old, whole file.
    return true;
}

} // namespace

void IniFile::write(const QList<SectionEntries>& sections)
{
    const QString path = resolveSpelling(m_path);
    const QString message = QStringLiteral("Unable to write to %1").arg(path);

    QByteArray current;
    QFile file(path);
    if (file.exists()) {
        // A file that cannot be read must not be replaced by one holding only the new keys.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw AppError(message);
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw AppError(message);
        file.close();
    }

    const auto parsed = Document::parse(current);
    Document& doc = *parsed;
    auto lineOf = [](const QString& text, const QByteArray& eol) {
        Line line;
        line.text = encode(text);
        line.eol = eol;
        classify(line);
        return line;
    };
    auto endLastLine = [&doc]() {
        if (!doc.lines.isEmpty() && doc.lines.last().eol.isEmpty())
            doc.lines.last().eol = doc.newline;
    };

    for (const auto& [section, entries] : sections) {
        if (!doc.section(section)) {
            endLastLine();
            doc.lines.append(lineOf(QLatin1Char('[') + section + QLatin1Char(']'), doc.newline));
            doc.index();
        }
        for (const auto& [key, value] : entries) {
            const Document::Section* s = doc.section(section);
            Q_ASSERT(s);
            const QString text = key + QLatin1Char('=') + value;
            if (const auto it = s->keyLines.constFind(folded(key)); it != s->keyLines.cend()) {
                Line& line = doc.lines[*it];
                line = lineOf(text, line.eol);
            } else {
                // After the section's last line that holds something, so blank lines and comments that
                // lead into the next section stay in front of it.
                int at = s->header + 1;
                for (int i = s->end - 1; i > s->header; --i) {
                    const LineKind kind = doc.lines.at(i).kind;
                    if (kind != LineKind::Blank && kind != LineKind::Comment) {
                        at = i + 1;
                        break;
                    }
                }
                Line& before = doc.lines[at - 1];
                QByteArray eol = doc.newline;
                if (before.eol.isEmpty()) {
                    before.eol = doc.newline;
                    eol.clear(); // the file ended without a line end; keep it that way
                }
                doc.lines.insert(at, lineOf(text, eol));
            }
            doc.index();
        }
    }

    QByteArray bytes = doc.serialize();
    if (!replaceFile(path, bytes))
        throw AppError(message);
    m_cache = Document::parse(std::move(bytes));
}

} // namespace morvale
