#pragma once

#include <QString>

namespace morvale {

// Tells whether a statement typed by a user only reads: one SELECT (or WITH ... SELECT) statement, without a
// second statement after a ";", without MySQL's executable comments and without SELECT ... INTO OUTFILE or
// DUMPFILE (which write files on the server). Quoted texts and names and comments are skipped, so a ";" or a
// word inside them does not count. What the check cannot see (a WITH clause ahead of a write, a function
// that writes) is refused by the database itself while a ReadOnlySession is open.
class SqlReadCheck final
{
public:
    SqlReadCheck() = delete;

    // Empty when the statement only reads; otherwise why not, in plain words.
    static QString problem(const QString& sql);
    // The statement without a final ";" and the blanks and comments around it.
    static QString withoutTrailingSemicolon(const QString& sql);
};

} // namespace morvale
