#include "data/DataStore.h"

#include "config/AppConfig.h"
#include "data/DataError.h"
#include "data/UserPrompt.h"

#include <QSqlDatabase>

namespace morvale {

namespace {

const QString kPartProgramFile = QStringLiteral("Corveth.mdb");
const QString kGageLibraryFile = QStringLiteral("gages.mdb");

} // namespace

DataStore::DataStore(QObject* parent) : QObject(parent) {}

DataStore::~DataStore()
{
    reset();
}

void DataStore::reset()
{
    // Datasets hold prepared statements of the connections: they go first.
    delete m_programsDataset;
    delete m_kitLinesDataset;
    delete m_libraryDataset;
    m_programsDataset = m_kitLinesDataset = m_libraryDataset = nullptr;
    m_programs = m_kitLines = m_library = nullptr;
    m_partPrograms.reset();
    m_gageLibrary.reset();
    m_completed = false;
}

QString DataStore::backendName() const
{
    if (!m_completed)
        return {};
    return m_backend == Backend::MySQL ? QStringLiteral("MySQL") : QStringLiteral("Access");
}

Dataset* DataStore::datasetByName(const QString& componentName) const
{
    for (Dataset* dataset : {m_programsDataset, m_kitLinesDataset, m_libraryDataset}) {
        if (dataset != nullptr && dataset->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
            return dataset;
    }
    return nullptr;
}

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
    for (int n = 2; QSqlDatabase::contains(name); ++n)
        name = componentName + QLatin1Char('#') + QString::number(n);
    return name;
}

DataStore::ConnectResult DataStore::connectBackend(const AppConfig& config, const QString& userDataDir,
                                                   UserPrompt& prompt)
{
    reset();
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
        if (missing > 0)
            return ConnectResult::Stopped;
        connectMySQL(config);
    } else {
        connectFiles(config, userDataDir);
    }
    m_completed = true;
    return ConnectResult::Connected;
}

void DataStore::connectMySQL(const AppConfig& config)
{
    m_backend = Backend::MySQL;
    const int port = config.MySQLPort & 0xFFFF;
    m_partPrograms = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("MySQLServer1")),
                                                    Backend::MySQL);
    m_partPrograms->openMySQL(config.MySQLHost, port, config.MySQLUser, config.MySQLPassword,
                              QStringLiteral("corveth"));
    m_gageLibrary = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("MySQLGagesDatabase")),
                                                   Backend::MySQL);
    m_gageLibrary->openMySQL(config.MySQLHost, port, config.MySQLUser, config.MySQLPassword,
                             QStringLiteral("gages"));

    auto* programs = new Dataset(*m_partPrograms, QStringLiteral("ProgQuery1"), this);
    programs->setSql(initialProgramListSql(), QStringLiteral("programs"));
    auto* kitLines = new Dataset(*m_partPrograms, QStringLiteral("GageTable"), this);
    kitLines->setTableName(QStringLiteral("gages"));
    kitLines->setMasterLink(programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    auto* library = new Dataset(*m_gageLibrary, QStringLiteral("GageChoiceTable1"), this);
    library->setTableName(QStringLiteral("gagemaster"));
    library->setFilter(QStringLiteral("gage_id=1"));
    library->setFiltered(true);
    openDatasets(programs, kitLines, library);
}

void DataStore::connectFiles(const AppConfig& config, const QString& userDataDir)
{
    m_backend = Backend::File;
    const auto databasePath = [](const QString& folder, const QString& fileName) {
        // Only the Data Source of the connection string is used: folder and file name, with "/" separators.
        QString path = folder + fileName;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return path;
    };
    const QString corvethFolder = config.CorvethDBPath.isEmpty() ? userDataDir : config.CorvethDBPath;
    const QString gagesFolder = config.GageLibraryDBPath.isEmpty() ? userDataDir : config.GageLibraryDBPath;

    m_partPrograms = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("ADOConnection1")),
                                                    Backend::File);
    m_partPrograms->openFile(databasePath(corvethFolder, kPartProgramFile));
    m_gageLibrary = std::make_unique<DbConnection>(uniqueConnectionName(QStringLiteral("GagesConnection")),
                                                   Backend::File);
    m_gageLibrary->openFile(databasePath(gagesFolder, kGageLibraryFile));

    auto* programs = new Dataset(*m_partPrograms, QStringLiteral("ProgQuery"), this);
    programs->setSql(initialProgramListSql(), QStringLiteral("programs"));
    auto* kitLines = new Dataset(*m_partPrograms, QStringLiteral("gagetable2"), this);
    kitLines->setTableName(QStringLiteral("Gages"));
    kitLines->setMasterLink(programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    auto* library = new Dataset(*m_gageLibrary, QStringLiteral("GageChoiceTable"), this);
    library->setTableName(QStringLiteral("GageMaster"));
    library->setFilter(QStringLiteral("gage_id=1"));
    library->setFiltered(false);
    openDatasets(programs, kitLines, library);
}

void DataStore::openDatasets(Dataset* programs, Dataset* kitLines, Dataset* library)
{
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

QString DataStore::initialProgramListSql()
{
    return QStringList{QStringLiteral("select * "), QStringLiteral("from programs"),
                       QStringLiteral("where p_id in (select s_id from gages)"),
                       QStringLiteral("order by programs.p_part_number")}
        .join(QLatin1Char('\n'));
}

QString DataStore::programListSql(const QString& condition)
{
    QString sql = QStringLiteral("select * from programs where p_id in (select s_id from gages) ");
    if (!condition.isEmpty())
        sql += QStringLiteral(" and ") + condition;
    sql += QStringLiteral(" order by programs.p_part_number");
    return sql;
}

void DataStore::ReloadProgramList(const QString& condition)
{
    if (m_programs == nullptr)
        return;
    const QString sql = programListSql(condition);
    m_programs->close();
    // On an error the master query stays closed with this text until the next rebuild.
    m_programs->replaceSql(sql);
}

void DataStore::ReopenKitGages(bool mainWindowReady)
{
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
    if (library->isEmpty()) {
        library->close();
        library->open();
        return;
    }
    const int gageId = library->asInteger(QStringLiteral("gage_id"));
    library->close();
    library->open();
    library->locate(QStringLiteral("gage_id"), gageId);
}

QString DataStore::accessConnectionString(const QString& folder, const QString& fileName)
{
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
