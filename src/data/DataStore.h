#pragma once

#include "data/Dataset.h"
#include "data/DbConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace morvale {

struct AppConfig;
class BackgroundReader;
class UserPrompt;

// The two connections of the active back end and the three shared datasets bound to the data sources
// OperationsQueryDataSource (master query on programs), ProcessGagesQueryDataSource (kit lines of the
// current program) and __GageChoiceTableDataSource (gage library).
class DataStore final : public QObject
{
    Q_OBJECT
public:
    enum class ConnectResult { Connected, Stopped };
    // What connectBackend opens: the two connections and the three datasets, or the connections alone
    // (for callers that read the tables themselves).
    enum class Open { ConnectionsAndDatasets, ConnectionsOnly };

    explicit DataStore(QObject* parent = nullptr);
    ~DataStore() override;

    // Chooses the back end from config.UseMySQL, checks the MySQL values (showing their messages through
    // prompt), connects and opens the three datasets. Stopped: a MySQL value was missing (or the port outside
    // 0..65535), nothing was connected. Throws DataError when a connection or an open fails. With
    // Open::ConnectionsOnly no dataset is bound.
    ConnectResult connectBackend(const AppConfig& config, const QString& userDataDir, UserPrompt& prompt,
                                 Open open = Open::ConnectionsAndDatasets);

    bool isBound() const { return m_programs != nullptr; }
    Backend backend() const { return m_backend; }
    QString backendName() const; // "Access" or "MySQL"; empty before a completed connection

    Dataset* programs() const { return m_programs; }  // ProgQuery / ProgQuery1
    Dataset* kitLines() const { return m_kitLines; }  // gagetable2 / GageTable
    Dataset* library() const { return m_library; }    // GageChoiceTable / GageChoiceTable1
    DbConnection* partProgramConnection() const { return m_partPrograms.get(); }
    DbConnection* gageLibraryConnection() const { return m_gageLibrary.get(); }
    // The dataset of the active back end with that component name, or nullptr.
    Dataset* datasetByName(const QString& componentName) const;

    // Long re-reads of the program list and the library (ReloadProgramList, showProgramList, refreshLibrary)
    // run on a thread of their own while the GUI thread goes on; busy is told while one runs.
    void setReadInBackground(bool on, std::function<void(bool)> busy = {});
    // Replaces the master query's text (a Find Gage statement) and reads it, as ReloadProgramList does.
    void showProgramList(const QString& sql);

    // ReloadProgramList: rebuilds the master query with an optional extra condition and reopens it.
    void ReloadProgramList(const QString& condition);
    // ReopenKitGages: closes and reopens the kit lines when the main window's data are set up.
    void ReopenKitGages(bool mainWindowReady);
    // The refresh timer's work: reopens the library and returns to the gage that was current.
    void refreshLibrary();

    // The name under which the part-program connection reaches the gage library database, on either back end.
    static QString gageLibrarySchema();
    static QString initialProgramListSql();
    static QString programListSql(const QString& condition);
    static QString accessConnectionString(const QString& folder, const QString& fileName);
    // CheckMySQLSetting: true (missing) after showing message when value is empty.
    static bool CheckMySQLSetting(const QString& value, const QString& message, UserPrompt& prompt);

private:
    void bind(Dataset* programs, Dataset* kitLines, Dataset* library);
    void reset();
    void connectMySQL(const AppConfig& config, Open open);
    void connectFiles(const AppConfig& config, const QString& userDataDir, Open open);
    void openDatasets(Dataset* programs, Dataset* kitLines, Dataset* library);
    Dataset::Reading longReads() const;
    // What the user must know when the databases cannot undo a command that fails part-way.
    QStringList unitOfWorkWarnings() const;
    static QString uniqueConnectionName(const QString& componentName);

    Backend m_backend = Backend::File;
    std::unique_ptr<DbConnection> m_partPrograms;
    std::unique_ptr<DbConnection> m_gageLibrary;
    std::unique_ptr<BackgroundReader> m_reader;
    Dataset* m_programs = nullptr;
    Dataset* m_kitLines = nullptr;
    Dataset* m_library = nullptr;
    Dataset* m_programsDataset = nullptr; // the active back end's datasets, bound or not
    Dataset* m_kitLinesDataset = nullptr;
    Dataset* m_libraryDataset = nullptr;
    bool m_completed = false;
};

} // namespace morvale
