/*
 * Helpers for report datasets: the name rule, the main window's reserved names, the text names and
 * captions of the Kind and Connection enums, and the choice between the two connections, which
 * yields null when the chosen one is missing or closed.
 */
#include "reports/ReportDataset.h"

#include "data/DbConnection.h"

#include <QRegularExpression>

namespace morvale {

// A name must match the pattern and differ from every main window name, ignoring case. For
// example, "Kit_1" passes, while "1Kit" and "progquery" fail.
bool ReportDataset::isValidName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!form.match(name).hasMatch())
        return false;
    for (const QString& taken : mainWindowNames()) {
        if (taken.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

const QStringList& ReportDataset::mainWindowNames()
{
    // The list is built on the first call, and the returned reference stays valid for the rest of
    // the run.
    static const QStringList names{QStringLiteral("ProgQuery"),       QStringLiteral("gagetable2"),
                                   QStringLiteral("GageChoiceTable"), QStringLiteral("ProgQuery1"),
                                   QStringLiteral("GageTable"),       QStringLiteral("GageChoiceTable1")};
    return names;
}

QString datasetKindName(ReportDataset::Kind kind)
{
    return kind == ReportDataset::Kind::Table ? QStringLiteral("table") : QStringLiteral("query");
}

QString connectionName(ReportDataset::Connection connection)
{
    return connection == ReportDataset::Connection::GageLibrary ? QStringLiteral("gageLibrary")
                                                                : QStringLiteral("partPrograms");
}

QString connectionCaption(ReportDataset::Connection connection)
{
    return connection == ReportDataset::Connection::GageLibrary ? QStringLiteral("Gage library database")
                                                                : QStringLiteral("Part-program database");
}

// A closed connection is treated like a missing one, so callers get null and their dataset reads
// no rows.
DbConnection* openConnection(ReportDataset::Connection which, DbConnection* partPrograms, DbConnection* gageLibrary)
{
    DbConnection* c = which == ReportDataset::Connection::GageLibrary ? gageLibrary : partPrograms;
    return c != nullptr && c->isOpen() ? c : nullptr;
}

} // namespace morvale
