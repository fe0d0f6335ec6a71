#pragma once

#include "data/DbConnection.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace morvale::test {

// What a run of the built morvalectl gave.
struct CtlResult
{
    int exit = -1;     // -1 when it did not finish
    QStringList lines; // standard output, one entry per line
    QString err;
    QString out; // standard output as printed
};

// Runs the built morvalectl (MORVALECTL_PATH) in the given environment and waits for it.
CtlResult runCtl(const QStringList& arguments, const QProcessEnvironment& environment);
// The environment of a run whose user data and system settings folders lie under home, so the user's own
// folders are never looked at.
QProcessEnvironment ctlEnvironment(const QString& home);
// The exit status and both outputs, for a failure message.
QString describe(const CtlResult& result);

// A demo crib made by "morvalectl make-demo" in a temporary folder of its own, with connections of the
// test's own for checking it; on the "mysql" back end in the test server's databases.
class CtlDemo
{
public:
    virtual ~CtlDemo() = default;

    // Makes the demo at the given scale; false with error() when it could not.
    bool make(const QString& backendTag, const QString& scale = QStringLiteral("small"));
    const QString& error() const { return m_error; }
    Backend backend() const { return m_backend; }

    QString home() const { return m_dir.path(); }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString file(const QString& name) const;

    // Runs morvalectl in this demo's home; run() adds "--data-dir" and the demo's folder in front.
    CtlResult ctl(const QStringList& arguments) const;
    CtlResult run(QStringList arguments) const;
    // Leaves QT_QPA_PLATFORM out of the runs' environment, so that morvalectl picks its platform itself.
    void runWithoutPlatformVariable() { m_withoutPlatform = true; }

    DbConnection& partPrograms() const { return *m_partPrograms; }
    DbConnection& library() const { return *m_library; }

private:
    QTemporaryDir m_dir;
    QString m_error;
    Backend m_backend = Backend::File;
    bool m_withoutPlatform = false;
    std::unique_ptr<DbConnection> m_partPrograms;
    std::unique_ptr<DbConnection> m_library;
};

} // namespace morvale::test
