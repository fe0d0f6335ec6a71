/*
 * Resolves the dataset names a report run reads to ReportSource objects. open() builds the
 * report's own datasets, masters before details, through openOne. openOne checks the query, picks
 * the connection, and returns an empty source, a plain dataset source, or a LinkedSource that
 * follows its master in memory. source() then serves sources by case-insensitive name, falling
 * back on the main window's datasets under either back-end name and caching what it finds. Sources
 * are shared pointers keyed by lower-case name, and the destructor drops the report's own in
 * reverse opening order before the rest.
 */
#include "reports/ReportDataSources.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "data/SqlReadCheck.h"
#include "reports/DatasetSource.h"
#include "reports/LinkedSource.h"
#include "reports/ReportError.h"

namespace morvale {

namespace {

// A dataset the report cannot read (nothing is connected): no rows, no fields.
class EmptySource final : public ReportSource
{
public:
    explicit EmptySource(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return {}; }
    int fieldIndex(const QString&) const override { return -1; }
    int rowCount() const override { return 0; }
    QVariant valueAt(int, int) const override { return {}; }
    int currentRow() const override { return -1; }
    // Moving is ignored, so currentRow stays -1 and valueAt stays null for any row.
    void moveTo(int) override {}

private:
    QString m_name;
};

} // namespace

ReportDataSources::ReportDataSources(DatasetLookup mainWindow, DbConnection* partPrograms, DbConnection* gageLibrary)
    : m_mainWindow(std::move(mainWindow)), m_partPrograms(partPrograms), m_gageLibrary(gageLibrary)
{
}

ReportDataSources::~ReportDataSources()
{
    // Details before their masters, so no master re-reads a detail that is going.
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it)
        m_sources.remove(*it);
    // What remains are the main window sources that source() wrapped; they are released after the
    // report's own datasets are gone.
    m_sources.clear();
}

// Matching ignores case and works in either direction of a pair. For example, "progquery1" gives
// "ProgQuery", and "GAGETABLE" gives "gagetable2".
QString ReportDataSources::otherBackendName(const QString& name)
{
    static const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("ProgQuery"), QStringLiteral("ProgQuery1")},
        {QStringLiteral("gagetable2"), QStringLiteral("GageTable")},
        {QStringLiteral("GageChoiceTable"), QStringLiteral("GageChoiceTable1")}};
    for (const auto& [file, server] : pairs) {
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return server;
        if (name.compare(server, Qt::CaseInsensitive) == 0)
            return file;
    }
    return {};
}

// The exact name is tried first; the other back end's name is looked up only when the first lookup
// gives null.
Dataset* ReportDataSources::mainWindowDataset(const DatasetLookup& lookup, const QString& name)
{
    Dataset* dataset = lookup(name);
    if (dataset == nullptr) {
        const QString other = otherBackendName(name);
        if (!other.isEmpty())
            dataset = lookup(other);
    }
    return dataset;
}

DbConnection* ReportDataSources::connection(ReportDataset::Connection which) const
{
    return openConnection(which, m_partPrograms, m_gageLibrary);
}

// Lookups use a lower-case key, so "Kits" and "KITS" reach the same source. The report's own
// datasets are found here because open() inserted them. A main window dataset is wrapped once and
// cached, so later calls give the same pointer. A name found nowhere is not cached, so each call
// asks the lookup again.
ReportSource* ReportDataSources::source(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const QString key = name.toLower();
    const auto found = m_sources.constFind(key);
    if (found != m_sources.cend())
        return found->get();
    // Without a lookup function, only the report's own, already opened datasets can be found.
    if (!m_mainWindow)
        return nullptr;
    Dataset* dataset = mainWindowDataset(m_mainWindow, name);
    if (dataset == nullptr)
        return nullptr;
    auto added = std::make_shared<DatasetSource>(name, dataset);
    m_sources.insert(key, added);
    return added.get();
}

// Repeated passes over the waiting list. Each pass opens every dataset whose master is ready: no
// master, a master already opened, or a master name that is none of the report's datasets (openOne
// then looks for it among the main window's). Example: A has master B, and B has none. In pass one
// A waits and B opens; in pass two A opens. A pass that opens nothing means a cycle, such as A and
// B naming each other or a dataset naming itself, and throws with the waiting names.
void ReportDataSources::open(const QList<ReportDataset>& datasets)
{
    QList<const ReportDataset*> waiting;
    for (const ReportDataset& d : datasets)
        waiting << &d;
    // Masters first: a dataset opens once its master is open (or is the main window's).
    while (!waiting.isEmpty()) {
        bool progress = false;
        for (qsizetype i = 0; i < waiting.size();) {
            const ReportDataset& d = *waiting[i];
            const bool masterReady = d.master.isEmpty() || m_sources.contains(d.master.toLower())
                                     || datasets.cend() == std::find_if(datasets.cbegin(), datasets.cend(),
                                                                         [&](const ReportDataset& other) {
                                                                             return other.name.compare(d.master, Qt::CaseInsensitive) == 0;
                                                                         });
            if (!masterReady) {
                ++i;
                continue;
            }
            // If openOne throws, the datasets opened before it stay in m_sources and m_opened, and
            // the destructor still releases them in reverse order.
            m_sources.insert(d.name.toLower(), std::shared_ptr<ReportSource>(openOne(d)));
            m_opened << d.name.toLower();
            waiting.removeAt(i);
            progress = true;
        }
        if (!progress) {
            QStringList names;
            for (const ReportDataset* d : std::as_const(waiting))
                names << d->name;
            throw ReportError(QStringLiteral("The datasets %1 of the report are each other's masters.")
                                  .arg(names.join(QStringLiteral(", "))),
                              ReportError::Reason::Report);
        }
    }
}

// The checks run in a fixed order. A query's SQL is checked before the connection, so a query that
// writes is refused even with no database. A missing or closed connection gives an EmptySource
// before the master is looked at. The master is resolved through source(), so it may be one of the
// report's datasets already opened or a main window dataset.
std::unique_ptr<ReportSource> ReportDataSources::openOne(const ReportDataset& d)
{
    auto problem = [&](const QString& text, ReportError::Reason reason) {
        return ReportError(QStringLiteral("The dataset \"%1\" of the report cannot be opened: %2").arg(d.name, text),
                           reason);
    };
    if (d.kind == ReportDataset::Kind::Query) {
        const QString why = SqlReadCheck::problem(d.sql);
        if (!why.isEmpty())
            throw problem(why, ReportError::Reason::Report);
    }
    DbConnection* db = connection(d.connection);
    if (db == nullptr)
        return std::make_unique<EmptySource>(d.name);

    ReportSource* master = d.master.isEmpty() ? nullptr : source(d.master);
    if (!d.master.isEmpty() && master == nullptr)
        throw problem(QStringLiteral("its master \"%1\" does not exist.").arg(d.master), ReportError::Reason::Report);

    auto dataset = std::make_unique<Dataset>(*db, d.name);
    try {
        // "gages.gagemaster" sets database "gages" and table "gagemaster". With no dot, indexOf
        // gives -1 and mid(0) keeps the whole name. A leading dot sets no database and keeps the
        // text after the dot.
        if (d.kind == ReportDataset::Kind::Table) {
            // "gages.gagemaster": a table of another database the connection reaches.
            const QString table = d.table.trimmed();
            const qsizetype dot = table.indexOf(QLatin1Char('.'));
            if (dot > 0)
                dataset->setDatabaseName(table.left(dot));
            dataset->setTableName(table.mid(dot + 1));
        }
        else
            dataset->setSql(SqlReadCheck::withoutTrailingSemicolon(d.sql), QString());
        // A table whose master is a dataset asks the database for each master row's rows; anything else
        // is read once and followed in memory.
        const bool databaseLink = master != nullptr && d.kind == ReportDataset::Kind::Table && master->dataset() != nullptr;
        if (databaseLink)
            dataset->setMasterLink(master->dataset(), d.masterField, d.detailField);
        dataset->open();
        // A plain source is returned when there is no master or the database does the linking. In
        // the database-linked case, the detail field is tested after open().
        if (master == nullptr || databaseLink) {
            if (databaseLink && !dataset->hasField(d.detailField))
                throw problem(QStringLiteral("it has no field \"%1\" to follow its master by.").arg(d.detailField),
                              ReportError::Reason::Report);
            return std::make_unique<DatasetSource>(d.name, std::move(dataset));
        }
    } catch (const DataError& error) {
        // A DataError raised while setting up or opening the dataset becomes a Data error carrying
        // the database's own message.
        throw problem(error.message(), ReportError::Reason::Data);
    }
    // For in-memory linking, both link fields must exist before LinkedSource is built. The master
    // field is checked on the master source, and the detail field on this dataset.
    if (master->fieldIndex(d.masterField) < 0)
        throw problem(QStringLiteral("its master \"%1\" has no field \"%2\".").arg(d.master, d.masterField),
                      ReportError::Reason::Report);
    if (!dataset->hasField(d.detailField))
        throw problem(QStringLiteral("it has no field \"%1\" to follow its master by.").arg(d.detailField),
                      ReportError::Reason::Report);
    return std::make_unique<LinkedSource>(d.name, std::move(dataset), *master, d.masterField, d.detailField);
}

} // namespace morvale
