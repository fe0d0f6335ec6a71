#pragma once

#include "CtlFailure.h"
#include "data/DataStore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace morvale {

class CtlPrompt;
class KitWorkflow;
struct AppConfig;

// The command-line companion of Morvale: lists and checks the data of the configured back end, runs the kit
// commands on it, makes demo data and converts Access databases. One object runs one command line.
class MorvaleCtl final
{
public:
    // arguments: the command line without the program name.
    MorvaleCtl(QStringList arguments, QTextStream& out, QTextStream& err);
    ~MorvaleCtl();
    Q_DISABLE_COPY_MOVE(MorvaleCtl)

    // Runs the command; the result is the exit status.
    int run();

    static QString usage();
    // What --version prints: the name and the file version of the program's version block.
    static QString versionText();
    // The command a command line names (its first word that is neither an option nor an option's value);
    // empty when it names none.
    static QString commandOf(const QStringList& arguments);

private:
    void parse();
    void dispatch();
    void expectArguments(int count, const QString& names) const;
    void allowOptions(const QStringList& names) const;
    int integerArgument(int index, const QString& what) const;

    // Reads Morvale.ini once, telling on standard error when it is missing or cannot be read.
    void loadSettings();
    void connect();
    // Reads Morvale.ini and connects its back end, opening what open says.
    void connectStore(DataStore::Open open);
    // Refuses a command that changes data when the settings say read-only or could not be read; runs before
    // anything is connected.
    void requireWritable();
    void selectProgram(int programId);
    // --server HOST:PORT --user USER [--password PASSWORD]; throws a usage error when incomplete.
    void parseServer(QString& host, int& port, QString& user, QString& password) const;

    void makeDemo();
    void convertAccess();
    void listPrograms();
    void listKit();
    void listGages();
    void findGage();
    void kitCommand();
    void substitute();
    void gageCommand();
    void jumpToKit();
    void check();
    void runReport();

    QStringList m_arguments;
    QTextStream& m_out;
    QTextStream& m_err;
    QString m_command;
    QStringList m_positional;
    QHash<QString, QString> m_options;
    bool m_help = false;
    bool m_version = false;

    std::unique_ptr<CtlPrompt> m_prompt;
    std::unique_ptr<AppConfig> m_config;
    QString m_dataDir;
    QString m_configUnreadable; // why Morvale.ini could not be read; empty when it could
    std::unique_ptr<DataStore> m_store;
    std::unique_ptr<KitWorkflow> m_workflow;
};

} // namespace morvale
