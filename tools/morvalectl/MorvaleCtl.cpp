/*
 * Runs one morvalectl command from its argument list and turns every outcome into an exit status.
 * run calls parse, which splits the arguments into a command name, positional arguments and
 * options. It then calls dispatch, which looks the command up, checks its argument count and
 * allowed options, and calls its handler. Handlers that touch data load Morvale.ini through
 * loadSettings, open the store with connect or connectStore, and for kit and gage commands select
 * rows through the KitWorkflow before acting. Every refusal is thrown as a CtlFailure carrying an
 * exit status and a message; an AppError that escapes a handler becomes exit status 3.
 */
#include "MorvaleCtl.h"

#include "CheckReport.h"
#include "CtlPrompt.h"
#include "RowPrinter.h"
#include "app/core/UserDataDir.h"
#include "app/core/verinfo.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "convert/AccessConverter.h"
#include "convert/AccessFile.h"
#include "convert/ConvertError.h"
#include "convert/ServerTarget.h"
#include "convert/SqliteTarget.h"
#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "data/FilterText.h"
#include "demo/DemoCrib.h"
#include "demo/DemoPictures.h"
#include "demo/DemoReports.h"
#include "demo/DemoWriter.h"
#include "reports/BarcodeProblems.h"
#include "reports/PdfFile.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"
#include "reports/ReportFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportJob.h"
#include "workflow/CommandResult.h"
#include "workflow/CribCheck.h"
#include "workflow/FindGageQuery.h"
#include "workflow/GageAlternates.h"
#include "workflow/KitWorkflow.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace morvale {

namespace {

// Options that take a value; every other option is a flag.
const QStringList kValueOptions = {QStringLiteral("data-dir"), QStringLiteral("scale"),
                                   QStringLiteral("server"),   QStringLiteral("user"),
                                   QStringLiteral("password"), QStringLiteral("suffix"),
                                   QStringLiteral("look-in"),  QStringLiteral("database"),
                                   QStringLiteral("pdf"),      QStringLiteral("program")};
// Flags carry no value. help and version set members; any other flag is stored with an empty
// value, so handlers test it with contains.
const QStringList kFlagOptions = {QStringLiteral("replace"), QStringLiteral("help"), QStringLiteral("version")};

// These six commands share one handler and one argument shape, so dispatch handles them outside
// its table and kitCommand picks the workflow method by name.
const QStringList kKitCommands = {QStringLiteral("checkout"),    QStringLiteral("checkin"),
                                  QStringLiteral("to-machine"),  QStringLiteral("to-machine-incomplete"),
                                  QStringLiteral("to-crib"),     QStringLiteral("to-crib-incomplete")};

// Every usage mistake ends with exit status 2, with the pointer to --help on its own line.
CtlFailure usageError(const QString& text)
{
    return {CtlExit::Usage, text + QStringLiteral("\nRun \"morvalectl --help\" for the commands.")};
}

// A command of the alternates window ended without doing its work: its own message has been shown, or
// there was nothing to act on.
void finish(CommandResult result)
{
    // Done returns normally, and every other result becomes exit status 1. Refused carries no
    // message because the workflow has already shown its own through the prompt, and run prints
    // nothing for an empty message.
    switch (result) {
    case CommandResult::Done:
        return;
    case CommandResult::Refused:
        throw CtlFailure(CtlExit::Refused, QString());
    case CommandResult::NotConfirmed:
        throw CtlFailure(CtlExit::Refused, QStringLiteral("not confirmed; nothing was changed"));
    case CommandResult::NothingToDo:
        throw CtlFailure(CtlExit::Refused, QStringLiteral("nothing to do; nothing was changed"));
    }
}

} // namespace

MorvaleCtl::MorvaleCtl(QStringList arguments, QTextStream& out, QTextStream& err)
    : m_arguments(std::move(arguments)), m_out(out), m_err(err), m_prompt(std::make_unique<CtlPrompt>(err))
{
}

// Both pointers are null when no command connected; resetting a null unique_ptr does nothing.
MorvaleCtl::~MorvaleCtl()
{
    // The workflow refers to the store's datasets.
    m_workflow.reset();
    m_store.reset();
}

// Printed to standard output for --help, and thrown whole as the failure message when no command
// is given.
QString MorvaleCtl::usage()
{
    return QStringLiteral(
        "Usage: morvalectl [--data-dir DIR] COMMAND [ARGUMENTS]\n"
        "       morvalectl --help | --version\n"
        "\n"
        "Works on the databases that Morvale.ini selects, like Morvale itself. The file is read from the\n"
        "user data directory Morvale uses, or from DIR.\n"
        "\n"
        "Listing (tab-separated, the first line holds the field names):\n"
        "  programs                      the part programs that have kit lines, by part number\n"
        "  kit P_ID                      the kit lines of a part program; the first column LINE numbers them\n"
        "  gages SERIAL                  the library gages of a serial number\n"
        "  find-gage SERIAL [--suffix S] [--look-in INDEX]\n"
        "                                the part programs whose kits use that gage; INDEX chooses where the\n"
        "                                kit is: 0 All, 1 No Kit, 2 Machine, 3 Crib, 4 Machine Incomplete,\n"
        "                                5 Crib Incomplete\n"
        "\n"
        "Kit commands (on the part program P_ID):\n"
        "  checkout P_ID                 check the kit out to its machine\n"
        "  checkin P_ID                  check the kit in\n"
        "  to-machine P_ID               the kit is at its machine\n"
        "  to-machine-incomplete P_ID    the kit is at its machine, incomplete\n"
        "  to-crib P_ID                  the kit is in the crib\n"
        "  to-crib-incomplete P_ID       the kit is in the crib, incomplete\n"
        "  substitute P_ID LINE GAGE_ID  put library gage GAGE_ID on kit line LINE (as \"kit\" numbers it)\n"
        "\n"
        "Library gage commands (confirmations are answered Yes):\n"
        "  gage-checkin GAGE_ID          check the gage in, resetting the kit lines that link it\n"
        "  gage-checkout GAGE_ID         check the gage out\n"
        "  jump-to-kit GAGE_ID           print the part program whose kit holds the gage\n"
        "\n"
        "Checking (changes nothing, so it also runs with ReadOnly set):\n"
        "  check                         lists where kit lines and library gages disagree, with the rows:\n"
        "                                gages out with a kit none of whose lines links them, gages at the\n"
        "                                machine on lines of several kits, lines at the machine whose gage is\n"
        "                                not out with their kit, lines linking a gage not in the library;\n"
        "                                with database files also damage SQLite finds in them. Exit status 0\n"
        "                                when everything agrees, 1 when it found something\n"
        "\n"
        "Reports (the report files of the user data directory, or a path):\n"
        "  report NAME --pdf OUT.pdf [--program P_ID]\n"
        "                                runs the report and writes its pages to OUT.pdf; with --program the\n"
        "                                part program P_ID is the current one, so its kit lines are the\n"
        "                                current kit (as when it is selected in Morvale's main window)\n"
        "\n"
        "Demo data:\n"
        "  make-demo DIR [--scale small|shop|large] [--replace]\n"
        "      [--server HOST:PORT --user USER [--password PASSWORD]]\n"
        "      makes a realistic gage crib (shop: about 5,000 part programs, 60,000 kit lines, 15,000\n"
        "      library gages; large: five times that) with picture files in DIR/pictures, and writes\n"
        "      DIR/Morvale.ini selecting it. The databases are the files DIR/Corveth.mdb and DIR/gages.mdb,\n"
        "      or with --server the databases corveth and gages on that MySQL/MariaDB server. Existing\n"
        "      databases are kept unless --replace is given. The starter reports (Kit Sheet, Gages Out by\n"
        "      Machine, Gage Library, Gage Labels) are written into DIR unless files of their names are there.\n"
        "\n"
        "Coming from Access:\n"
        "  convert-access SOURCE TARGET [--replace]\n"
        "  convert-access SOURCE --server HOST:PORT --user USER [--password PASSWORD] --database NAME [--replace]\n"
        "      copies every table of the Access file SOURCE (.mdb, or .accdb as far as mdbtools reads it) into\n"
        "      the new SQLite database file TARGET, or into the database NAME on a MySQL/MariaDB server (made\n"
        "      when missing). Names are kept (on a server Morvale's own tables take its lower-case names);\n"
        "      primary keys and indexes are carried over. All or nothing: the result is built apart and\n"
        "      moved into place once every table holds as many rows as the source. An existing TARGET, or a\n"
        "      table of the same name on the server, is replaced only with --replace. Prints the tables and\n"
        "      their rows; progress of large tables goes to standard error.\n"
        "\n"
        "Messages go to standard error. Exit status: 0 success, 1 refused with a message (check: found\n"
        "something), 2 usage error, 3 database error.\n");
}

QString MorvaleCtl::versionText()
{
    const QString version = programFileVersion();
    return version.isEmpty() ? QStringLiteral("morvalectl (this program file carries no version information)\n")
                             : QStringLiteral("morvalectl %1\n").arg(version);
}

// Finds the command name without full parsing and without throwing. It skips every "--" option
// and, for a value option written as a separate argument, the value after it. For ["--data-dir",
// "/x", "kit", "5"] it skips "/x" and returns "kit". "--scale=large" skips nothing, since
// "scale=large" is not in kValueOptions. A bare "--" counts as a command, "-h" is passed over, and
// an empty string comes back when no argument is a command.
QString MorvaleCtl::commandOf(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            if (argument != QLatin1String("-h"))
                return argument;
            continue;
        }
        const QString name = argument.mid(2);
        if (kValueOptions.contains(name))
            ++i; // its value follows
    }
    return {};
}

int MorvaleCtl::run()
{
    try {
        parse();
        // Help wins over version when both are given, and either one skips the command, which
        // parse then allows to be missing.
        if (m_help) {
            m_out << usage();
            m_out.flush();
            return int(CtlExit::Success);
        }
        if (m_version) {
            m_out << versionText();
            m_out.flush();
            return int(CtlExit::Success);
        }
        dispatch();
        m_out.flush();
        return int(CtlExit::Success);
    } catch (const CtlFailure& failure) {
        // Standard output is flushed before the message goes to standard error, so whatever the
        // command printed before failing comes out first. An empty message leaves only the exit
        // status.
        m_out.flush();
        if (!failure.message().isEmpty()) {
            m_err << QStringLiteral("morvalectl: ") << failure.message() << Qt::endl;
        }
        return int(failure.exit());
    } catch (const AppError& error) {
        m_out.flush();
        m_err << QStringLiteral("morvalectl: ") << withFullStop(error.message()) << Qt::endl;
        return int(CtlExit::Database);
    }
}

void MorvaleCtl::parse()
{
    // The first argument that is not a "--" option becomes the command, and every later one is a
    // positional argument. A single dash other than "-h", as in "-5", is also positional, so a
    // negative number can be passed.
    for (int i = 0; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments[i];
        if (argument == QLatin1String("-h")) {
            m_help = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            if (m_command.isEmpty()) {
                m_command = argument;
            } else {
                m_positional << argument;
            }
            continue;
        }
        QString name = argument.mid(2);
        QString value;
        // An option may carry its value after "=", as in --scale=shop; otherwise the value is
        // taken from the next argument.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // A repeated flag is simply stored again, while a repeated value option is refused further
        // down.
        if (kFlagOptions.contains(name)) {
            if (inlineValue) {
                throw usageError(QStringLiteral("--%1 takes no value").arg(name));
            }
            if (name == QLatin1String("help")) {
                m_help = true;
            } else if (name == QLatin1String("version")) {
                m_version = true;
            } else {
                m_options.insert(name, QString());
            }
            continue;
        }
        if (!kValueOptions.contains(name)) {
            throw usageError(QStringLiteral("unknown option --%1").arg(name));
        }
        if (!inlineValue) {
            if (i + 1 >= m_arguments.size()) {
                throw usageError(QStringLiteral("--%1 needs a value").arg(name));
            }
            value = m_arguments[++i];
        }
        if (m_options.contains(name)) {
            throw usageError(QStringLiteral("--%1 is given twice").arg(name));
        }
        m_options.insert(name, value);
    }
    // Without a command the whole usage text becomes the failure, with exit status 2; --help or
    // --version alone need no command.
    if (!m_help && !m_version && m_command.isEmpty()) {
        throw CtlFailure(CtlExit::Usage, usage());
    }
}

// The count must match exactly. An empty names string means the command takes no arguments, as for
// programs and check.
void MorvaleCtl::expectArguments(int count, const QString& names) const
{
    if (m_positional.size() != count) {
        throw usageError(names.isEmpty() ? QStringLiteral("%1 takes no arguments").arg(m_command)
                                         : QStringLiteral("usage: morvalectl %1 %2").arg(m_command, names));
    }
}

// Every option given must be in the command's list, so "programs --suffix X" is refused with
// "programs does not take --suffix". help and version never reach m_options, so they are never
// refused here.
void MorvaleCtl::allowOptions(const QStringList& names) const
{
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        if (!names.contains(it.key())) {
            throw usageError(QStringLiteral("%1 does not take --%2").arg(m_command, it.key()));
        }
    }
}

// Callers rely on dispatch having checked the argument count first, so index is in range. A text
// that is not a whole number, such as "12a", is a usage error naming the argument.
int MorvaleCtl::integerArgument(int index, const QString& what) const
{
    bool ok = false;
    const int value = m_positional[index].toInt(&ok);
    if (!ok) {
        throw usageError(QStringLiteral("%1 must be a whole number, not \"%2\"").arg(what, m_positional[index]));
    }
    return value;
}

void MorvaleCtl::dispatch()
{
    const QString dataDir = QStringLiteral("data-dir");
    // Each entry gives the exact number of positional arguments, the usage text for them, the
    // options allowed and the handler to call.
    struct Command
    {
        int arguments;
        const char* names;
        QStringList options;
        std::function<void()> run;
    };
    // The table is built on each call from the parsed options. That lets convert-access expect one
    // positional argument with --server (where --database names the target) and two without.
    // make-demo and convert-access do not accept --data-dir; neither of them calls loadSettings.
    const QHash<QString, Command> commands = {
        {QStringLiteral("make-demo"),
         {1, "DIR",
          {QStringLiteral("scale"), QStringLiteral("server"), QStringLiteral("user"), QStringLiteral("password"),
           QStringLiteral("replace")},
          [this] { makeDemo(); }}},
        {QStringLiteral("convert-access"),
         {m_options.contains(QStringLiteral("server")) ? 1 : 2,
          m_options.contains(QStringLiteral("server"))
              ? "SOURCE --server HOST:PORT --user USER [--password PASSWORD] --database NAME [--replace]"
              : "SOURCE TARGET [--replace]",
          {QStringLiteral("server"), QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("database"),
           QStringLiteral("replace")},
          [this] { convertAccess(); }}},
        {QStringLiteral("programs"), {0, "", {dataDir}, [this] { listPrograms(); }}},
        {QStringLiteral("kit"), {1, "P_ID", {dataDir}, [this] { listKit(); }}},
        {QStringLiteral("gages"), {1, "SERIAL", {dataDir}, [this] { listGages(); }}},
        {QStringLiteral("find-gage"),
         {1, "SERIAL [--suffix S] [--look-in INDEX]",
          {dataDir, QStringLiteral("suffix"), QStringLiteral("look-in")},
          [this] { findGage(); }}},
        {QStringLiteral("substitute"), {3, "P_ID LINE GAGE_ID", {dataDir}, [this] { substitute(); }}},
        {QStringLiteral("gage-checkin"), {1, "GAGE_ID", {dataDir}, [this] { gageCommand(); }}},
        {QStringLiteral("gage-checkout"), {1, "GAGE_ID", {dataDir}, [this] { gageCommand(); }}},
        {QStringLiteral("jump-to-kit"), {1, "GAGE_ID", {dataDir}, [this] { jumpToKit(); }}},
        {QStringLiteral("check"), {0, "", {dataDir}, [this] { check(); }}},
        {QStringLiteral("report"),
         {1, "NAME --pdf OUT.pdf [--program P_ID]", {dataDir, QStringLiteral("pdf"), QStringLiteral("program")},
          [this] { runReport(); }}},
    };
    auto found = commands.constFind(m_command);
    // A kit command gets the same checks as a table entry: exactly one P_ID and no option but
    // --data-dir.
    if (found == commands.cend() && kKitCommands.contains(m_command)) {
        const Command kit{1, "P_ID", {dataDir}, [this] { kitCommand(); }};
        expectArguments(kit.arguments, QString::fromLatin1(kit.names));
        allowOptions(kit.options);
        kit.run();
        return;
    }
    if (found == commands.cend()) {
        throw usageError(QStringLiteral("unknown command \"%1\"").arg(m_command));
    }
    expectArguments(found->arguments, QString::fromLatin1(found->names));
    allowOptions(found->options);
    found->run();
}

void MorvaleCtl::loadSettings()
{
    // Settings are read once per run; later calls from connectStore, requireWritable or runReport
    // reuse them.
    if (m_config) {
        return;
    }
    QString dir;
    if (m_options.contains(QStringLiteral("data-dir"))) {
        const QString given = m_options.value(QStringLiteral("data-dir"));
        // A given folder must exist. It is made absolute and given a trailing separator so that
        // the file names appended below form full paths.
        if (!QFileInfo(given).isDir()) {
            throw CtlFailure(CtlExit::Usage, QStringLiteral("the data folder %1 does not exist").arg(given));
        }
        dir = withTrailingSeparator(QDir(given).absolutePath());
    } else {
        dir = UserDataDir::resolve(programShortVersion());
    }
    const IniFile ini(dir + QLatin1String(kConfigFileName));
    // When Morvale.ini cannot be read, load fills m_configUnreadable and the defaults are used;
    // that text later makes requireWritable refuse every changing command. A missing file only
    // draws a notice, and requireWritable does not refuse on that ground.
    m_config = std::make_unique<AppConfig>(AppConfig::load(ini, &m_configUnreadable));
    if (!m_configUnreadable.isEmpty()) {
        m_err << QStringLiteral("morvalectl: ") << m_configUnreadable
              << QStringLiteral(" Using the default settings, read-only.") << Qt::endl;
    } else if (!ini.exists()) {
        m_err << QStringLiteral("morvalectl: %1 does not exist; using the default settings").arg(ini.path())
              << Qt::endl;
    }
    m_dataDir = dir;
    // The shared program() settings get the same config and folder, so code that reads them sees
    // what this command loaded.
    program().config = *m_config;
    program().userDataDir = dir;
}

void MorvaleCtl::connect()
{
    // Opens both the connections and the datasets, then builds the workflow on the store's three
    // datasets and its part-program connection; every handler that uses m_workflow calls this
    // first.
    connectStore(DataStore::Open::ConnectionsAndDatasets);
    m_workflow = std::make_unique<KitWorkflow>(*m_store->programs(), *m_store->kitLines(), *m_store->library(),
                                               *m_store->partProgramConnection(), *m_prompt, *m_config);
}

void MorvaleCtl::connectStore(DataStore::Open open)
{
    loadSettings();
    m_store = std::make_unique<DataStore>();
    // A Stopped result means nothing was connected, and it is reported as a database failure with
    // exit status 3.
    if (m_store->connectBackend(*m_config, m_dataDir, *m_prompt, open) == DataStore::ConnectResult::Stopped) {
        throw CtlFailure(CtlExit::Database,
                         QStringLiteral("nothing was connected: the MySQL settings in %1 are incomplete or wrong")
                             .arg(m_dataDir + QLatin1String(kConfigFileName)));
    }
}

void MorvaleCtl::requireWritable()
{
    // Writing commands call this before connecting, so a refusal happens without opening any
    // database. An unreadable file is refused with its own message before ReadOnly is looked at.
    loadSettings();
    if (!m_configUnreadable.isEmpty()) {
        throw CtlFailure(CtlExit::Refused,
                         QStringLiteral("Morvale.ini cannot be read, so %1 (which changes data) is not run")
                             .arg(m_command));
    }
    if (m_config->ReadOnly) {
        throw CtlFailure(CtlExit::Refused,
                         QStringLiteral("Morvale.ini sets ReadOnly, so %1 (which changes data) is not run")
                             .arg(m_command));
    }
}

void MorvaleCtl::selectProgram(int programId)
{
    // A false result is reported as a P_ID without kit lines, with exit status 1.
    if (!m_workflow->selectProgram(programId)) {
        throw CtlFailure(CtlExit::Refused,
                         QStringLiteral("no part program with P_ID %1 has kit lines").arg(programId));
    }
}

void MorvaleCtl::parseServer(QString& host, int& port, QString& user, QString& password) const
{
    const QString address = m_options.value(QStringLiteral("server"));
    // The last colon splits host from port: "HOST:3307" gives port 3307, while a port of 0, one
    // above 65535 or text that is not a number is a usage error. Without a colon the whole text is
    // the host, and port keeps whatever value the caller's structure held.
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    host = colon < 0 ? address : address.left(colon);
    if (colon >= 0) {
        bool ok = false;
        port = address.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            throw usageError(QStringLiteral("--server needs HOST:PORT with a port from 1 to 65535"));
        }
    }
    user = m_options.value(QStringLiteral("user"));
    password = m_options.value(QStringLiteral("password"));
    // Host and user are both required; the password may be empty.
    if (host.isEmpty() || user.isEmpty()) {
        throw usageError(QStringLiteral("--server needs a host and --user a user name"));
    }
}

void MorvaleCtl::makeDemo()
{
    // A relative folder is resolved against the current directory before anything is written.
    const QString folder = QDir(m_positional[0]).absolutePath();
    // The scale defaults to shop when --scale is absent.
    const QString scaleName = m_options.value(QStringLiteral("scale"), QStringLiteral("shop"));
    const std::optional<DemoScale> scale = demoScaleFromName(scaleName);
    if (!scale) {
        throw usageError(QStringLiteral("--scale must be small, shop or large, not \"%1\"").arg(scaleName));
    }
    const bool onServer = m_options.contains(QStringLiteral("server"));
    if (!onServer && (m_options.contains(QStringLiteral("user")) || m_options.contains(QStringLiteral("password")))) {
        throw usageError(QStringLiteral("--user and --password go with --server"));
    }
    DemoServer server;
    if (onServer) {
        parseServer(server.host, server.port, server.user, server.password);
    }
    if (!QDir().mkpath(folder)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("cannot create the folder %1").arg(folder));
    }

    const bool replace = m_options.contains(QStringLiteral("replace"));
    // Without --replace, existing demo databases stop the command before any file is written. The
    // server check applies with --server, the file check without it.
    if (!replace) {
        if (onServer && DemoWriter::serverDatabasesExist(server)) {
            throw CtlFailure(CtlExit::Refused,
                             QStringLiteral("the server %1 already holds the database corveth or gages; add "
                                            "--replace to make them anew (their rows are lost)")
                                 .arg(server.host));
        }
        if (!onServer && DemoWriter::databaseFilesExist(folder)) {
            throw CtlFailure(CtlExit::Refused,
                             QStringLiteral("%1 already holds Corveth.mdb or gages.mdb; add --replace to make "
                                            "them anew (their rows are lost)")
                                 .arg(folder));
        }
    }

    // Pictures are written first, since DemoCrib::make is given their folder. A failure writing
    // them is a refusal with exit status 1, not a database error.
    const QString pictures = folder + QStringLiteral("/pictures/");
    try {
        DemoPictures::write(pictures);
    } catch (const AppError& error) {
        throw CtlFailure(CtlExit::Refused, error.message());
    }
    const DemoCrib crib = DemoCrib::make(*scale, pictures, QDateTime::currentDateTime());
    // The databases are written before the Morvale.ini that selects them.
    if (onServer) {
        DemoWriter::writeServer(crib, server);
        DemoWriter::writeServerConfig(folder, server);
    } else {
        DemoWriter::writeFiles(crib, folder);
        DemoWriter::writeFileConfig(folder);
    }
    QStringList keptReports;
    try {
        // Starter reports whose files already exist are kept and named in keptReports, and the
        // last notice lists them.
        DemoReports::write(folder, &keptReports);
        DemoReports::writeDefaultReport(folder);
    } catch (const AppError& error) {
        throw CtlFailure(CtlExit::Refused, error.message());
    }
    // Counts the distinct program ids among the kit lines, which the notice sets against the
    // number of all generated part programs.
    int withKits = 0;
    {
        QSet<int> ids;
        for (const DemoKitLine& line : crib.lines) {
            ids.insert(line.programId);
        }
        withKits = int(ids.size());
    }
    m_err << QStringLiteral("Made the %1 demo crib: %2 part programs with kits (of %3), %4 kit lines, %5 library "
                            "gages, %6 pictures; %7 selects %8.")
                 .arg(scaleName)
                 .arg(withKits)
                 .arg(crib.programs.size())
                 .arg(crib.lines.size())
                 .arg(crib.gages.size())
                 .arg(DemoPictures::fileNames().size())
                 .arg(QDir(folder).filePath(QLatin1String(kConfigFileName)),
                      onServer ? QStringLiteral("the server %1:%2").arg(server.host).arg(server.port)
                               : QStringLiteral("the database files in %1").arg(folder))
          << Qt::endl;
    m_err << QStringLiteral("Starter reports in %1: %2 (DefaultReport %3).")
                 .arg(folder, DemoReports::fileNames().join(QStringLiteral(", ")), DemoReports::fileNames().first())
          << Qt::endl;
    if (!keptReports.isEmpty()) {
        m_err << QStringLiteral("Kept as they were: %1.").arg(keptReports.join(QStringLiteral(", "))) << Qt::endl;
    }
}

void MorvaleCtl::convertAccess()
{
    const QString source = m_positional[0];
    const bool replace = m_options.contains(QStringLiteral("replace"));
    // Either target is built before the source is opened, and both are given the --replace choice.
    std::unique_ptr<ConvertTarget> target;
    if (m_options.contains(QStringLiteral("server"))) {
        ServerDestination destination;
        parseServer(destination.host, destination.port, destination.user, destination.password);
        destination.database = m_options.value(QStringLiteral("database"));
        if (destination.database.isEmpty()) {
            throw usageError(QStringLiteral("--server needs --database NAME, the database to convert into"));
        }
        target = std::make_unique<ServerTarget>(destination, replace);
    } else {
        // Without --server, the options that only describe a server account or database are usage
        // errors rather than being ignored.
        for (const char* option : {"user", "password", "database"}) {
            if (m_options.contains(QLatin1String(option))) {
                throw usageError(QStringLiteral("--%1 goes with --server").arg(QLatin1String(option)));
            }
        }
        const QFileInfo from(source);
        const QFileInfo to(m_positional[1]);
        // Two paths can name the same file only when both exist. Comparing canonical paths also
        // catches the Access file named through a link or a different relative path.
        if (from.exists() && to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
            throw CtlFailure(CtlExit::Refused,
                             QStringLiteral("%1 is the Access file itself; name a new file for the SQLite database")
                                 .arg(QDir::toNativeSeparators(to.absoluteFilePath())));
        }
        target = std::make_unique<SqliteTarget>(m_positional[1], replace);
    }
    QVector<AccessConverter::TableResult> tables;
    try {
        AccessFile file(source);
        // Linked tables are only announced: their rows live in another file, so they are not
        // converted.
        for (const QString& linked : file.linkedTables()) {
            m_err << QStringLiteral("convert-access: the table %1 is linked from another file; its rows are not in "
                                    "%2 and it is not converted")
                         .arg(linked, QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath()))
                  << Qt::endl;
        }
        AccessConverter converter(file, *target, m_err);
        tables = converter.run();
        qint64 rows = 0;
        // The table list is tab-separated with a header line, and standard output is flushed
        // before the totals go to standard error.
        m_out << QStringLiteral("TABLE\tROWS\n");
        for (const AccessConverter::TableResult& table : std::as_const(tables)) {
            m_out << RowPrinter::text(table.name) << QLatin1Char('\t') << table.rows << QLatin1Char('\n');
            rows += table.rows;
        }
        m_out.flush();
        // Plural endings follow the counts, so one table of one row reads "1 table, 1 row".
        m_err << QStringLiteral("Converted %1 into %2: %3 table%4, %5 row%6; every table holds as many rows as the "
                                "source.")
                     .arg(file.description(), target->description())
                     .arg(tables.size())
                     .arg(tables.size() == 1 ? QString() : QStringLiteral("s"))
                     .arg(rows)
                     .arg(rows == 1 ? QString() : QStringLiteral("s"))
              << Qt::endl;
    } catch (const ConvertError& error) {
        // Only ConvertError becomes exit status 1 here; any other AppError reaches run and becomes
        // exit status 3.
        throw CtlFailure(CtlExit::Refused, withFullStop(error.message()));
    }
}

void MorvaleCtl::listPrograms()
{
    connect();
    RowPrinter(m_out).printAll(*m_store->programs());
}

void MorvaleCtl::listKit()
{
    // The argument is parsed before connecting, so a bad P_ID fails without touching a database.
    const int programId = integerArgument(0, QStringLiteral("P_ID"));
    connect();
    selectProgram(programId);
    // LINE numbers the rows as printed, and substitute takes this number to choose the kit line.
    RowPrinter(m_out).printAll(*m_store->kitLines(), QStringLiteral("LINE"));
}

void MorvaleCtl::listGages()
{
    connect();
    Dataset& library = *m_store->library();
    // The serial's filter is set and switched on before open, so the dataset reads only that
    // serial's gages.
    library.setFilter(FilterText::gagesBySerial(m_positional[0]));
    library.setFiltered(true);
    library.open();
    RowPrinter(m_out).printAll(library);
}

void MorvaleCtl::findGage()
{
    // The value is -1 when --look-in is absent; a given value must lie between -1 and one less
    // than the number of look-in items.
    int lookIn = -1;
    if (m_options.contains(QStringLiteral("look-in"))) {
        bool ok = false;
        lookIn = m_options.value(QStringLiteral("look-in")).toInt(&ok);
        const int items = int(FindGageQuery::lookInItems().size());
        if (!ok || lookIn < -1 || lookIn >= items) {
            throw usageError(QStringLiteral("--look-in must be a number from -1 to %1").arg(items - 1));
        }
    }
    const QString statement =
        FindGageQuery::statement(m_positional[0], m_options.value(QStringLiteral("suffix")), lookIn);
    // An empty statement means the serial gave nothing to search for.
    if (statement.isEmpty()) {
        throw usageError(QStringLiteral("find-gage needs a serial number"));
    }
    connect();
    // The programs dataset is queried again with the search statement, so the printout is the
    // found part programs, not the usual list.
    m_store->programs()->replaceSql(statement);
    RowPrinter(m_out).printAll(*m_store->programs());
}

void MorvaleCtl::kitCommand()
{
    const int programId = integerArgument(0, QStringLiteral("P_ID"));
    requireWritable();
    connect();
    selectProgram(programId);
    // dispatch sends only the six names of kKitCommands here, and this table holds each of them,
    // so value always finds a method.
    const QHash<QString, std::optional<KitCommandSummary> (KitWorkflow::*)()> commands = {
        {QStringLiteral("checkout"), &KitWorkflow::checkOut},
        {QStringLiteral("checkin"), &KitWorkflow::checkIn},
        {QStringLiteral("to-machine"), &KitWorkflow::toMachine},
        {QStringLiteral("to-machine-incomplete"), &KitWorkflow::toMachineIncomplete},
        {QStringLiteral("to-crib"), &KitWorkflow::toCrib},
        {QStringLiteral("to-crib-incomplete"), &KitWorkflow::toCribIncomplete},
    };
    // What the command did, as the main window's status bar says it.
    if (const auto summary = (m_workflow.get()->*commands.value(m_command))())
        m_err << summary->text() << Qt::endl;
}

void MorvaleCtl::substitute()
{
    const int programId = integerArgument(0, QStringLiteral("P_ID"));
    const int line = integerArgument(1, QStringLiteral("LINE"));
    const int gageId = integerArgument(2, QStringLiteral("GAGE_ID"));
    requireWritable();
    connect();
    selectProgram(programId);
    // The line is checked before the gage, so a bad line is reported together with the kit's line
    // count even when the gage is also unknown.
    if (!m_workflow->selectKitLine(line)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("the kit of P_ID %1 has no line %2 (it has %3)")
                                               .arg(programId)
                                               .arg(line)
                                               .arg(m_store->kitLines()->recordCount()));
    }
    if (!m_workflow->selectGage(gageId)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("the library has no gage with gage_id %1").arg(gageId));
    }
    finish(m_workflow->alternates().substitute());
    // lastSummary is printed only after finish has returned, that is, only when the substitution
    // was done.
    m_err << m_workflow->alternates().lastSummary() << Qt::endl;
}

void MorvaleCtl::gageCommand()
{
    const int gageId = integerArgument(0, QStringLiteral("GAGE_ID"));
    // Any confirmation these gage commands ask for is answered Yes by CtlPrompt.
    requireWritable();
    connect();
    if (!m_workflow->selectGage(gageId)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("the library has no gage with gage_id %1").arg(gageId));
    }
    GageAlternates& alternates = m_workflow->alternates();
    // Both commands go through finish, so a refusal or nothing-to-do ends with exit status 1
    // before the summary line is printed.
    finish(m_command == QLatin1String("gage-checkin") ? alternates.checkInGage() : alternates.checkOutGage());
    m_err << alternates.lastSummary() << Qt::endl;
}

void MorvaleCtl::jumpToKit()
{
    const int gageId = integerArgument(0, QStringLiteral("GAGE_ID"));
    // Changes nothing, so it does not call requireWritable and also runs with ReadOnly set.
    connect();
    if (!m_workflow->selectGage(gageId)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("the library has no gage with gage_id %1").arg(gageId));
    }
    // The gage's kit number is read before the jump, so that the nothing-to-do message can name
    // the part program.
    const int kit = m_store->library()->asInteger(QStringLiteral("CheckedOutKit"));
    // Done prints the program that the jump made current. Any result other than Done or
    // NothingToDo ends with exit status 1 and no message from this command.
    switch (m_workflow->alternates().jumpToKit()) {
    case CommandResult::Done:
        RowPrinter(m_out).printCurrent(*m_store->programs());
        return;
    case CommandResult::NothingToDo:
        throw CtlFailure(CtlExit::Refused,
                         QStringLiteral("the part program %1 that holds gage %2 has no kit lines").arg(kit).arg(gageId));
    default:
        throw CtlFailure(CtlExit::Refused, QString());
    }
}

void MorvaleCtl::runReport()
{
    // A missing or empty --pdf is a usage error before anything is read.
    if (!m_options.contains(QStringLiteral("pdf")) || m_options.value(QStringLiteral("pdf")).isEmpty()) {
        throw usageError(QStringLiteral("report needs --pdf OUT.pdf"));
    }
    int programId = 0;
    const bool withProgram = m_options.contains(QStringLiteral("program"));
    if (withProgram) {
        bool ok = false;
        programId = m_options.value(QStringLiteral("program")).toInt(&ok);
        if (!ok) {
            throw usageError(QStringLiteral("--program must be a whole number, not \"%1\"")
                                 .arg(m_options.value(QStringLiteral("program"))));
        }
    }
    // The report file is loaded before any database is opened, so a report that cannot be read
    // fails without a connection.
    loadSettings();
    const QString path = reportFilePath(m_dataDir, m_positional[0]);
    ReportDefinition report;
    QString error;
    if (!ReportFile::load(path, &report, &error)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("the report %1 cannot be read: %2").arg(path, error));
    }
    connectStore(DataStore::Open::ConnectionsAndDatasets);
    // With --program, locate makes that program current in the programs dataset, as selecting it
    // in the main window does; a P_ID not in the list is refused.
    if (withProgram && !m_store->programs()->locate(QStringLiteral("P_ID"), programId)) {
        throw CtlFailure(CtlExit::Refused, QStringLiteral("no part program with P_ID %1 has kit lines").arg(programId));
    }
    const QString out = m_options.value(QStringLiteral("pdf"));
    PdfFile pdf(out, report, QFileInfo(path).completeBaseName());
    // BarcodeProblems collects barcode warnings while the report draws into pdf; they are printed
    // after the file is written.
    BarcodeProblems codes(report, &pdf);
    try {
        ReportJob(m_store.get(), *m_config, m_dataDir).run(report, codes);
    } catch (const ReportError& failure) {
        // A database that refuses the report's data is a database error; anything else is the report's.
        throw CtlFailure(failure.reason() == ReportError::Reason::Data ? CtlExit::Database : CtlExit::Refused,
                         withFullStop(failure.message()) + QStringLiteral(" No PDF was written."));
    }
    // The file is committed only after the run succeeded, so a failed run leaves no PDF, as the
    // failure message says.
    if (!pdf.commit(&error)) {
        throw CtlFailure(CtlExit::Refused, error);
    }
    m_err << QStringLiteral("Wrote %1 page(s) of %2 to %3.").arg(pdf.pageCount()).arg(QFileInfo(path).fileName(), out)
          << Qt::endl;
    for (const QString& line : codes.lines())
        m_err << QStringLiteral("Warning: ") << line << Qt::endl;
}

// Does not call requireWritable, since nothing is changed, so the check also runs with ReadOnly
// set.
void MorvaleCtl::check()
{
    // The tables are read by the check itself; the datasets would only read them once more.
    connectStore(DataStore::Open::ConnectionsOnly);
    // CribCheck reads the tables through the two raw connections of the store.
    CribCheck crib(*m_store->partProgramConnection(), *m_store->gageLibraryConnection());
    const CribCheck::Result result = crib.run();
    CheckReport(m_out).print(result);
    // Findings become exit status 1 with an empty message, so run adds nothing to standard error.
    if (!result.clean()) {
        // The report on standard output says what was found.
        throw CtlFailure(CtlExit::Refused, QString());
    }
}

} // namespace morvale
