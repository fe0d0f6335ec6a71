/*
 * Points the C library's stderr at an in-memory stream and its stdout at /dev/null between start()
 * and stop(). take() then hands out the new text as trimmed lines joined by "; ", without blank
 * lines or recovered reports.
 */
#include "convert/LibraryMessages.h"

#include <QStringList>
#include <cstdlib>

namespace morvale {

namespace {

// Reports after which the library reads on correctly: it finds the page another way.
bool recovered(const QString& line)
{
    return line.contains(QLatin1String("from map doesn't match")) ||
           line.contains(QLatin1String("defaulting to brute force read"));
}

} // namespace

LibraryMessages::LibraryMessages()
{
    // open_memstream updates m_text and m_size only on flush, so take() flushes before reading
    // them.
    m_buffer = open_memstream(&m_text, &m_size);
    m_discard = std::fopen("/dev/null", "w");
}

LibraryMessages::~LibraryMessages()
{
    stop();
    if (m_buffer)
        std::fclose(m_buffer);
    if (m_discard)
        std::fclose(m_discard);
    std::free(m_text);
}

void LibraryMessages::start()
{
    if (!m_buffer || m_saved)
        return;
    // Flushing first sends anything already buffered to the real streams before the swap.
    std::fflush(stderr);
    std::fflush(stdout);
    m_saved = stderr;
    stderr = m_buffer;
    if (m_discard) {
        m_savedOut = stdout;
        stdout = m_discard;
    }
}

void LibraryMessages::stop()
{
    if (!m_saved)
        return;
    std::fflush(m_buffer);
    stderr = m_saved;
    m_saved = nullptr;
    if (m_savedOut) {
        stdout = m_savedOut;
        m_savedOut = nullptr;
    }
}

QString LibraryMessages::take()
{
    if (!m_buffer)
        return {};
    std::fflush(m_buffer);
    // m_taken marks how much earlier calls consumed, so each report is returned once.
    if (m_size <= m_taken)
        return {};
    const QString text = QString::fromUtf8(m_text + m_taken, qsizetype(m_size - m_taken));
    m_taken = m_size;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !recovered(trimmed))
            lines << trimmed;
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace morvale
