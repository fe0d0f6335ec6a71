#pragma once

#include <QString>
#include <cstdio>

namespace morvale {

// Collects what the Access library prints while it reads. mdbtools reports a page past the end of the file,
// a damaged row or property list only by printing to stderr (and dumping the bytes to stdout) and reading on;
// the converter takes any such report as a sign of a damaged file. While a collection is on, the C library's
// stderr variable points to a buffer in memory and its stdout variable to /dev/null; output written through
// the FILEs they pointed to before (morvalectl's own output, messages and progress lines) still reaches
// standard output and standard error.
class LibraryMessages final
{
public:
    LibraryMessages();
    ~LibraryMessages();
    Q_DISABLE_COPY_MOVE(LibraryMessages)

    // Collects until the next stop(); calls may nest only as start, stop, start, stop.
    void start();
    void stop();
    // What was collected and not yet taken, without the reports the library recovers from by itself; then
    // forgets it.
    QString take();

private:
    std::FILE* m_buffer = nullptr;
    std::FILE* m_discard = nullptr;
    std::FILE* m_saved = nullptr;
    std::FILE* m_savedOut = nullptr;
    char* m_text = nullptr;
    size_t m_size = 0;
    size_t m_taken = 0;
};

// Collects for the lifetime of the object.
class LibraryMessagesScope final
{
public:
    explicit LibraryMessagesScope(LibraryMessages& messages) : m_messages(messages) { m_messages.start(); }
    ~LibraryMessagesScope() { m_messages.stop(); }
    Q_DISABLE_COPY_MOVE(LibraryMessagesScope)

private:
    LibraryMessages& m_messages;
};

} // namespace morvale
