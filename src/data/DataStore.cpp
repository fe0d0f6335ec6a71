/*
 * Owns the two database connections and the three datasets the program works through: the program
 * list, its gage kit lines, and the gage library. connectBackend first drops everything through
 * reset(). It then either checks the MySQL settings and opens two server sessions, or opens two
 * SQLite files and attaches the library file to the part-program connection. All three datasets
 * run on the part-program connection, so rows written to both databases share one transaction.
 * After connecting, it warns about files or tables that cannot roll back. An optional
 * BackgroundReader moves reads of the list and the library off the GUI thread.
 */
#include "data/DataStore.h"

#include "config/AppConfig.h"
#include "data/BackgroundReader.h"
#include "data/DataError.h"
#include "data/UserPrompt.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace morvale {

namespace {

// These file names are joined in connectFiles to the configured folder or to the user data folder.
const QString kPartProgramFile = QStringLiteral("Corveth.mdb");
const QString kGageLibraryFile = QStringLiteral("gages.mdb");
// The name under which the part-program connection reaches the gage library database.
const QString kGageLibrarySchema = QStringLiteral("gages");

} // namespace

DataStore::DataStore(QObject* parent) : QObject(parent) {}

DataStore::~DataStore()
{
    // reset() also ends the background reader, which closes its own connection on its own thread
    // before the connections here go.
    reset();
}

void DataStore::reset()
{
    // Detaches the reader from the datasets and ends its thread before those datasets are deleted.
    setReadInBackground(false);
    // Datasets hold prepared statements of the connections: they go first.
    delete m_programsDataset;
    delete m_kitLinesDataset;
    delete m_libraryDataset;
    // Both the owned pointers and the bound ones are cleared, so datasetByName and the reload
    // methods find nothing until the next connect.
    m_programsDataset = m_kitLinesDataset = m_libraryDataset = nullptr;
    m_programs = m_kitLines = m_library = nullptr;
    // The connections go after the datasets that hold their statements. With m_completed false,
    // backendName() returns empty.
    m_partPrograms.reset();
    m_gageLibrary.reset();
    m_completed = false;
}

QString DataStore::backendName() const
{
    // Empty until a connect has finished; "Access" names the file backend.
    if (!m_completed)
        return {};
    return m_backend == Backend::MySQL ? QStringLiteral("MySQL") : QStringLiteral("Access");
}

Dataset* DataStore::datasetByName(const QString& componentName) const
{
    // Only the three owned datasets are searched, by component name ignoring case; null entries
    // are skipped.
    for (Dataset* dataset : {m_programsDataset, m_kitLinesDataset, m_libraryDataset}) {
        if (dataset != nullptr && dataset->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
            return dataset;
    }
    return nullptr;
}

// Returns true when the setting is missing, after telling the user; a filled-in value produces no
// message.
bool DataStore::CheckMySQLSetting(const QString& value, const QString& message, UserPrompt& prompt)
{
    if (!value.isEmpty())
        return false;
    prompt.message(message);
    return true;
}

QString DataStore::uniqueConnectionName(const QString& componentName)
{
    // Several stores may live side by side (tests, the companion tool); Qt connection names are global.
    QString name = componentName;
    // Example: if "ADOConnection1" is already registered, the name becomes "ADOConnection1#2",
    // then "#3", and so on until one is free.
    for (int n = 2; QSqlDatabase::contains(name); ++n)
        name = componentName + QLatin1Char('#') + QString::number(n);
    return name;
}

DataStore::ConnectResult DataStore::connectBackend(const AppConfig& config, const QString& userDataDir,
                                                   UserPrompt& prompt, Open open)
{
    reset();
    // Every setting is checked before stopping, so the user hears about each missing one at once.
    // A port of 0 counts as missing without a message of its own.
    if (config.UseMySQL) {
        int missing = 0;
        if (CheckMySQLSetting(config.MySQLHost, QStringLiteral("Need Host Name for MySQL Server"), prompt))
            ++missing;
        if (CheckMySQLSetting(config.MySQLUser, QStringLiteral("Need User Name for MySQL Server"), prompt))
            ++missing;
        if (config.MySQLPort == 0) {
            ++missing;
        } else if (config.MySQLPort < 0 || config.MySQLPort > 65535) {
            // Said and stopped, not cut to its low 16 bits, which would reach some other port.
            prompt.message(QStringLiteral("The MySQL server port %1 in the settings is not a port number: a port "
                                          "is 1 to 65535")
                               .arg(config.MySQLPort));
            ++missing;
        }
        // Stopped leaves the store as reset() left it: no connections, no datasets, and
        // m_completed false.
        if (missing > 0)
            return ConnectResult::Stopped;
        connectMySQL(config, open);
    } else {
        connectFiles(config, userDataDir, open);
    }
    // Set only after the connect call has returned, so the warnings below always run on an open
    // part-program connection.
    m_completed = true;
    // Warnings are shown but do not stop the connection; the result is still Connected.
    for (const QString& warning : unitOfWorkWarnings())
        prompt.message(warning);
    return ConnectResult::Connected;
}

QStringList DataStore::unitOfWorkWarnings() const
{
    QStringList warnings;
    // Both databases are checked through the part-program connection, which reaches the library
    // under the schema gages.
    DbConnection& connection = *m_partPrograms;
    if (m_backend == Backend::File) {
        // main is the part-program file; gages is the library file attached to it.
        for (const QString& schema : {QStringLiteral("main"), kGageLibrarySchema}) {
            // The empty key holds the description of the main database; the attached one is
            // described under its schema name.
            const QString file = connection.description(schema == QLatin1String("main") ? QString() : schema);
            QSqlQuery journal = connection.run(QStringLiteral("PRAGMA %1.journal_mode").arg(schema));
            // A query that returns no row gives an empty mode, and no warning. Modes other than
            // wal and off also pass without a warning.
            const QString mode = journal.next() ? journal.value(0).toString().toLower() : QString();
            if (mode == QLatin1String("wal"))
                warnings << QStringLiteral("Morvale found %1 in write-ahead-log mode, in which the two database "
                                           "files are not saved together: if the computer stops while a command "
                                           "saves, one file can keep its changes without the other. Switch the "
                                           "file back to a rollback journal (journal_mode DELETE) so that every "
                                           "command writes all of its rows or none.")
                                .arg(file);
            else if (mode == QLatin1String("off"))
                warnings << QStringLiteral("Morvale found %1 without a journal, so changes to it cannot be undone: "
                                           "a command that fails part-way leaves the rows it wrote. Switch the "
                                           "file back to a rollback journal (journal_mode DELETE) so that every "
                                           "command writes all of its rows or none.")
                                .arg(file);
        }
        return warnings;
    }
    // Tables of an engine without transactions keep what a failed command wrote.
    QSqlQuery tables = connection.run(QStringLiteral(
        "SELECT t.TABLE_SCHEMA, t.TABLE_NAME, t.ENGINE FROM information_schema.TABLES t "
        "JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
        "WHERE e.TRANSACTIONS <> 'YES' AND ((t.TABLE_SCHEMA = 'corveth' AND t.TABLE_NAME IN ('programs', 'gages')) "
        "OR (t.TABLE_SCHEMA = 'gages' AND t.TABLE_NAME = 'gagemaster')) ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME"));
    while (tables.next()) {
        const QString database = tables.value(0).toString();
        const QString table = tables.value(1).toString();
        // Example: a row (corveth, programs, MyISAM) names the table programs of corveth and
        // suggests ALTER TABLE corveth.programs ENGINE=InnoDB.
        warnings << QStringLiteral("The table %1 of the database %2 is stored by the %3 engine, which cannot undo "
                                   "changes: a command that fails part-way leaves the rows it wrote in that table. "
                                   "Convert the table to InnoDB (ALTER TABLE %2.%1 ENGINE=InnoDB) so that every "
                                   "command writes all of its rows or none.")
                        .arg(table, database, tables.value(2).toString());
    }
    return warnings;
}

void DataStore::connectMySQL(const AppConfig& config, Open open)
{
    m_backend = Backend::MySQL;
    const int port = config.MySQLPort; // 1..65535: connectBackend stopped on anything else
    // server, for example "db1:3306", appears only in the descriptions used in messages.
    const QString server = QStringLiteral("%1:%2").arg(config.MySQLHost).arg(port);
    // Two sessions are opened: one on the database corveth, which also serves the library
    // datasets, and a separate one on gages.
    m_partPrograms = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("MySQLServer1")),
                                                    Backend::MySQL);
    m_partPrograms->openMySQL(config.MySQLHost, port, config.MySQLUser, config.MySQLPassword,
                              QStringLiteral("corveth"));
    m_partPrograms->setDescription({}, QStringLiteral("the part-program database corveth on %1").arg(server));
    m_partPrograms->setDescription(kGageLibrarySchema,
                                   QStringLiteral("the gage library database gages on %1").arg(server));
    m_gageLibrary = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("MySQLGagesDatabase")),
                                                   Backend::MySQL);
    m_gageLibrary->openMySQL(config.MySQLHost, port, config.MySQLUser, config.MySQLPassword,
                             QStringLiteral("gages"));
    m_gageLibrary->setDescription({}, QStringLiteral("the gage library database gages on %1").arg(server));
    // ConnectionsOnly stops once the connections are made: no datasets exist and the bound
    // pointers stay null, so the reload methods do nothing.
    if (open == Open::ConnectionsOnly)
        return;

    // The datasets are parented to the store, but reset() deletes them explicitly before the
    // connections whose statements they hold.
    auto* programs = new Dataset(*m_partPrograms, QStringLiteral("ProgQuery1"), this);
    programs->setSql(initialProgramListSql(), QStringLiteral("programs"));
    auto* kitLines = new Dataset(*m_partPrograms, QStringLiteral("GageTable"), this);
    kitLines->setTableName(QStringLiteral("gages"));
    // The kit lines are linked to the program list through P_ID on the list and S_ID on the gages
    // table.
    kitLines->setMasterLink(programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    // The library is read and written through the part-program session, which reaches the database gages
    // of the same server: a command's rows in both databases are then one transaction.
    auto* library = new Dataset(*m_partPrograms, QStringLiteral("GageChoiceTable1"), this);
    library->setDatabaseName(kGageLibrarySchema);
    library->setTableName(QStringLiteral("gagemaster"));
    library->setFilter(QStringLiteral("gage_id=1"));
    // Here the gage_id=1 filter is switched on; connectFiles sets the same filter but leaves it
    // off.
    library->setFiltered(true);
    openDatasets(programs, kitLines, library);
}

void DataStore::connectFiles(const AppConfig& config, const QString& userDataDir, Open open)
{
    m_backend = Backend::File;
    // Example: folder "C:\Data\" with "gages.mdb" gives "C:/Data/gages.mdb". No separator is added
    // between folder and name, so the folder needs its own trailing one.
    const auto databasePath = [](const QString& folder, const QString& fileName) {
        // Only the Data Source of the connection string is used: folder and file name, with "/" separators.
        QString path = folder + fileName;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return path;
    };
    // An empty configured path falls back to userDataDir.
    const QString corvethFolder = config.CorvethDBPath.isEmpty() ? userDataDir : config.CorvethDBPath;
    const QString gagesFolder = config.GageLibraryDBPath.isEmpty() ? userDataDir : config.GageLibraryDBPath;

    const QString corvethFile = databasePath(corvethFolder, kPartProgramFile);
    const QString gagesFile = databasePath(gagesFolder, kGageLibraryFile);
    m_partPrograms = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("ADOConnection1")),
                                                    Backend::File);
    m_partPrograms->openFile(corvethFile);
    m_partPrograms->setDescription(
        {}, QStringLiteral("the part-program database %1").arg(QDir::toNativeSeparators(corvethFile)));
    m_gageLibrary = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("GagesConnection")),
                                                   Backend::File);
    m_gageLibrary->openFile(gagesFile);
    const QString gagesDescription =
        QStringLiteral("the gage library database %1").arg(QDir::toNativeSeparators(gagesFile));
    m_gageLibrary->setDescription({}, gagesDescription);
    // The library file is also attached to the part-program connection, and the library is read and
    // written there: a command's rows in both files are then one transaction, committed together.
    m_partPrograms->attachFile(kGageLibrarySchema, gagesFile);
    m_partPrograms->setDescription(kGageLibrarySchema, gagesDescription);
    if (open == Open::ConnectionsOnly)
        return;

    auto* programs = new Dataset(*m_partPrograms, QStringLiteral("ProgQuery"), this);
    programs->setSql(initialProgramListSql(), QStringLiteral("programs"));
    auto* kitLines = new Dataset(*m_partPrograms, QStringLiteral("gagetable2"), this);
    kitLines->setTableName(QStringLiteral("Gages"));
    kitLines->setMasterLink(programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    auto* library = new Dataset(*m_partPrograms, QStringLiteral("GageChoiceTable"), this);
    library->setDatabaseName(kGageLibrarySchema);
    library->setTableName(QStringLiteral("GageMaster"));
    library->setFilter(QStringLiteral("gage_id=1"));
    library->setFiltered(false);
    openDatasets(programs, kitLines, library);
}

void DataStore::openDatasets(Dataset* programs, Dataset* kitLines, Dataset* library)
{
    // These are stored before any dataset opens, so reset() can delete all three even when a later
    // open throws.
    m_programsDataset = programs;
    m_kitLinesDataset = kitLines;
    m_libraryDataset = library;
    // Each data source is bound just before its dataset opens: a failing open leaves the later ones unbound.
    bind(programs, nullptr, nullptr);
    programs->open();
    bind(programs, kitLines, nullptr);
    kitLines->open();
    bind(programs, kitLines, library);
    library->open();
}

void DataStore::bind(Dataset* programs, Dataset* kitLines, Dataset* library)
{
    m_programs = programs;
    m_kitLines = kitLines;
    m_library = library;
}

QString DataStore::gageLibrarySchema()
{
    return kGageLibrarySchema;
}

// The same query as programListSql with no condition, spread over lines joined by newlines.
QString DataStore::initialProgramListSql()
{
    return QStringList{QStringLiteral("select * "), QStringLiteral("from programs"),
                       QStringLiteral("where p_id in (select s_id from gages)"),
                       QStringLiteral("order by programs.p_part_number")}
        .join(QLatin1Char('\n'));
}

// condition is inserted as SQL exactly as given after "and". Example: "p_part_number like 'A%'"
// gives "... where p_id in (select s_id from gages)  and p_part_number like 'A%' order by
// programs.p_part_number".
QString DataStore::programListSql(const QString& condition)
{
    QString sql = QStringLiteral("select * from programs where p_id in (select s_id from gages) ");
    if (!condition.isEmpty())
        sql += QStringLiteral(" and ") + condition;
    sql += QStringLiteral(" order by programs.p_part_number");
    return sql;
}

void DataStore::setReadInBackground(bool on, std::function<void(bool)> busy)
{
    const auto attach = [this](BackgroundReader* reader) {
        // Only the program list and the library get the reader; the kit lines are always read
        // directly.
        for (Dataset* dataset : {m_programsDataset, m_libraryDataset}) {
            if (dataset != nullptr)
                dataset->setBackgroundReader(reader);
        }
    };
    // The old reader is detached before it is destroyed. Each call that turns reading on makes a
    // fresh reader, whose connection opens at its first read.
    attach(nullptr);
    m_reader.reset();
    // Without a part-program connection there is nothing to copy the reader's connection from, so
    // the request is dropped.
    if (!on || !m_partPrograms)
        return;
    m_reader = std::make_unique<BackgroundReader>(*m_partPrograms);
    m_reader->setBusyHandler(std::move(busy));
    attach(m_reader.get());
}

Dataset::Reading DataStore::longReads() const
{
    return m_reader ? Dataset::Reading::Background : Dataset::Reading::Direct;
}

void DataStore::ReloadProgramList(const QString& condition)
{
    showProgramList(programListSql(condition));
}

void DataStore::showProgramList(const QString& sql)
{
    // Does nothing before the datasets exist or after a stopped connect.
    if (m_programs == nullptr)
        return;
    // On an error the master query stays closed with this text until the next rebuild. Read in the
    // background, the list shown stays until the new one is in.
    m_programs->replaceSql(sql, longReads());
}

void DataStore::ReopenKitGages(bool mainWindowReady)
{
    // Before the main window is ready, the kit lines are left as they are.
    if (!mainWindowReady || m_kitLines == nullptr)
        return;
    m_kitLines->close();
    m_kitLines->open();
}

void DataStore::refreshLibrary()
{
    Dataset* library = m_library;
    if (library == nullptr)
        return;
    // An empty library has no current gage to return to, so it reloads with no key.
    if (library->isEmpty()) {
        library->close();
        library->reload(longReads(), {});
        return;
    }
    // Read before any close, which would lose the current row.
    const int gageId = library->asInteger(QStringLiteral("gage_id"));
    // With a background reader, the library stays open, so its old rows show until the new ones
    // are read.
    if (!m_reader)
        library->close();
    // The gage that was current is current again, or the first row when it is gone.
    library->reload(longReads(), {qlonglong(gageId)});
}

// Joins fixed name=value pairs with ";". Only Data Source varies: folder and fileName are joined
// as given, with no separator added or replaced. For example, "C:\Data\" and "Corveth.mdb" give
// "...;Data Source=C:\Data\Corveth.mdb;...".
QString DataStore::accessConnectionString(const QString& folder, const QString& fileName)
{
    // Empty values are written as two double quotes.
    const QString empty = QStringLiteral("\"\"");
    const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("Provider"), QStringLiteral("Microsoft.Jet.OLEDB.4.0")},
        {QStringLiteral("User ID"), QStringLiteral("Admin")},
        {QStringLiteral("Data Source"), folder + fileName},
        {QStringLiteral("Mode"), QStringLiteral("Share Deny None")},
        {QStringLiteral("Extended Properties"), empty},
        {QStringLiteral("Jet OLEDB:System database"), empty},
        {QStringLiteral("Jet OLEDB:Registry Path"), empty},
        {QStringLiteral("Jet OLEDB:Database Password"), empty},
        {QStringLiteral("Jet OLEDB:Engine Type"), QStringLiteral("5")},
        {QStringLiteral("Jet OLEDB:Database Locking Mode"), QStringLiteral("1")},
        {QStringLiteral("Jet OLEDB:Global Partial Bulk Ops"), QStringLiteral("2")},
        {QStringLiteral("Jet OLEDB:Global Bulk Transactions"), QStringLiteral("1")},
        {QStringLiteral("Jet OLEDB:New Database Password"), empty},
        {QStringLiteral("Jet OLEDB:Create System Database"), QStringLiteral("False")},
        {QStringLiteral("Jet OLEDB:Encrypt Database"), QStringLiteral("False")},
        {QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact"), QStringLiteral("False")},
        {QStringLiteral("Jet OLEDB:Compact Without Replica Repair"), QStringLiteral("False")},
        {QStringLiteral("Jet OLEDB:SFP"), QStringLiteral("False")},
    };
    QStringList parts;
    for (const auto& [name, value] : pairs)
        parts << name + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(';'));
}

} // namespace morvale
