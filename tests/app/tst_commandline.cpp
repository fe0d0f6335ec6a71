/*
 * Tests the program's command-line handling at two levels. CommandLine::helpOrVersion and
 * CommandLine::refuseLeftovers are called directly, writing into a string through a QTextStream,
 * and the built executable is also started as a child process with and without a display platform.
 * Each test runs once per data row. An empty expected text in a row means the call must return no
 * exit code and write nothing, so the program would go on to start. The direct calls put the
 * program name in front of the row's arguments as the first argument.
 */
#include "app/CommandLine.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

using namespace morvale;

// Morvale reads no arguments of its own: --help and --version are answered (without a display), and
// anything Qt's own options leave over is refused with a message.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void helpOrVersion_data();
    void helpOrVersion();
    void leftovers_data();
    void leftovers();
    void theProgram_data();
    void theProgram();
};

void TestCommandLine::helpOrVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("output"); // empty: the program starts

    // With nothing to answer, helpOrVersion must return an empty optional and leave the stream
    // untouched.
    QTest::newRow("no arguments") << QStringList{} << "1.0.0.0" << "";
    QTest::newRow("--version") << QStringList{"--version"} << "1.0.0.0" << "Morvale 1.0.0.0\n";
    QTest::newRow("-v") << QStringList{"-v"} << "2.3.0.1" << "Morvale 2.3.0.1\n";
    // An empty version string must still give a line, one saying the program file carries no
    // version information.
    QTest::newRow("no version block") << QStringList{"--version"} << ""
                                      << "Morvale (this program file carries no version information)\n";
    // For the usage rows only the "Usage: " prefix is compared here; helpOrVersion then checks the
    // body for the option lines and the data folder.
    QTest::newRow("--help") << QStringList{"--help"} << "1.0.0.0" << "Usage: ";
    // When -h comes first, the usage text is expected, not the version line.
    QTest::newRow("-h before --version") << QStringList{"-h", "--version"} << "1.0.0.0" << "Usage: ";
    // Qt's own options, unknown at this point, do not stand in the way.
    QTest::newRow("after a Qt option") << QStringList{"-platform", "offscreen", "--version"} << "1.0.0.0"
                                       << "Morvale 1.0.0.0\n";
    // Options other than help and version give no answer here; refusing them is the job of
    // refuseLeftovers, tested below.
    QTest::newRow("a Qt option alone") << QStringList{"-style", "fusion"} << "1.0.0.0" << "";
    QTest::newRow("an unknown option alone") << QStringList{"--verbose"} << "1.0.0.0" << "";
}

void TestCommandLine::helpOrVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, version);
    QFETCH(QString, output);
    QString text;
    QTextStream out(&text);
    // The version comes from a lambda that captures the row's value, so each row can supply its
    // own version, including an empty one.
    const std::optional<int> exit =
        CommandLine::helpOrVersion(QStringList{QStringLiteral("morvale")} + arguments, [&] { return version; }, out);
    if (output.isEmpty()) {
        QVERIFY(!exit);
        QCOMPARE(text, QString());
        return;
    }
    // Any answer exits with 0. The text only has to begin with the expected output, so the rest of
    // the usage text is free.
    QCOMPARE(exit, std::optional<int>(0));
    QVERIFY2(text.startsWith(output), qPrintable(text));
    // The usage text must name both options in short and long form, and the per-user data folder.
    if (output.startsWith(QLatin1String("Usage"))) {
        for (const char* part : {"-h, --help", "-v, --version", "~/.local/share/Velmora/Morvale/"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
    }
}

void TestCommandLine::leftovers_data()
{
    QTest::addColumn<QStringList>("arguments"); // what Qt left
    QTest::addColumn<QString>("message");       // empty: the program starts

    QTest::newRow("nothing left") << QStringList{} << "";
    QTest::newRow("an unknown option") << QStringList{"--verbose"}
                                       << "morvale: unknown option --verbose. Morvale knows only the options "
                                          "--help and --version; everything else comes from its settings.\n";
    // Only the first leftover is checked: the expected prefix names -x and stops at the first
    // period.
    QTest::newRow("a short one") << QStringList{"-x", "y"} << "morvale: unknown option -x. ";
    // A leftover that is not an option is reported in quotes with its spaces kept.
    QTest::newRow("a file name") << QStringList{"Kit Sheet.qr2"} << "morvale: unexpected argument \"Kit Sheet.qr2\". ";
    // A lone dash counts as an argument, not as an option.
    QTest::newRow("a lone dash") << QStringList{"-"} << "morvale: unexpected argument \"-\". ";
}

void TestCommandLine::leftovers()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QString text;
    QTextStream err(&text);
    const std::optional<int> exit = CommandLine::refuseLeftovers(QStringList{QStringLiteral("morvale")} + arguments, err);
    if (message.isEmpty()) {
        QVERIFY(!exit);
        QCOMPARE(text, QString());
        return;
    }
    // Every refusal returns kUsageError. The process rows below expect exit code 2 for the same
    // cases.
    QCOMPARE(exit, std::optional<int>(CommandLine::kUsageError));
    QVERIFY2(text.startsWith(message), qPrintable(text));
}

void TestCommandLine::theProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display"); // the offscreen platform is there
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // MORVALE_FILE_VERSION must expand to a string literal so it joins the surrounding literal.
    const QString version = QStringLiteral("Morvale " MORVALE_FILE_VERSION "\n");
    QTest::newRow("--version without a display") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("--help without a display") << QStringList{"--help"} << false << 0 << "Usage: " << "";
    QTest::newRow("Qt's option, then --version") << QStringList{"-platform", "offscreen", "-v"} << true << 0 << version
                                                 << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << true << 2 << ""
                                    << "morvale: unknown option --frobnicate. ";
    QTest::newRow("Qt's option, then an argument") << QStringList{"-platform", "offscreen", "crib.ini"} << true << 2
                                                   << "" << "morvale: unexpected argument \"crib.ini\". ";
}

void TestCommandLine::theProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exit);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // The platform and display variables are removed so the child process sees no display. Only
    // the rows that set display put back the offscreen platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MORVALE_EXECUTABLE), arguments);
    // Waits up to 30 seconds. A hang fails the row instead of blocking the run.
    QVERIFY(process.waitForFinished(30000));
    const QString standardOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString standardErr = QString::fromUtf8(process.readAllStandardError());
    // A crash would give CrashExit, so this also rules out the program dying before it answers.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exit, qPrintable(standardErr));
    // An empty expected out means standard output must stay empty, not merely lack a prefix.
    QVERIFY2(out.isEmpty() ? standardOut.isEmpty() : standardOut.startsWith(out), qPrintable(standardOut));
    // With no error expected, standard error may still hold other output, but no line from the
    // program's own "morvale:" messages.
    if (err.isEmpty())
        QVERIFY2(!standardErr.contains(QLatin1String("morvale:")), qPrintable(standardErr));
    else
        QVERIFY2(standardErr.contains(err), qPrintable(standardErr));
}

// The test itself needs no GUI; only the launched program might create one.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
