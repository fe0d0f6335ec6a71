#pragma once

#include <QString>

namespace morvale::test {

// The real Access file the converter tests read: examples/node-adodb.mdb of the npm package node-adodb 5.0.3
// (MIT licence), a Jet 4 file written by Access with one table, Users (an AutoNumber key, text with Chinese
// characters, a date and a Yes/No column). No Access file can be written on Linux, so the file is fetched
// once with "npm pack" from the npm registry into the build folder (never into the source tree) and checked
// against its SHA-256.
class SampleAccessFile final
{
public:
    SampleAccessFile() = delete;

    // The file's path; empty, with the reason in error, when it cannot be had (the test then fails).
    static QString path(QString& error);
};

} // namespace morvale::test
