/*
 * Turns the service's arguments into an action with a file, a flag or an error text, and holds the
 * help and version texts. parse() prints nothing and does not end the program; the caller acts on
 * the returned action. Its checks run in a fixed order and the first that applies decides, so the
 * order settles which error is told when there are several.
 */
#include "service/ServiceCommandLine.h"

#include "process/BuildInfo.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QString());
const QCommandLineOption kVersion(QStringLiteral("version"), QString());
// The value name is what makes Qt expect a value after this option; the others have none and are
// plain flags. The descriptions are empty because helpText() is written by hand.
const QCommandLineOption kConfig(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
const QCommandLineOption kVerbose(QStringLiteral("verbose"), QString());

ServiceCommandLine failure(const QString& error)
{
    ServiceCommandLine result;
    result.action = ServiceCommandLine::Action::Fail;
    result.error = error + QStringLiteral(" (see --help)");
    return result;
}

} // namespace

ServiceCommandLine ServiceCommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions({kHelp, kVersion, kConfig, kVerbose});
    // parse() reports a failure where process() would print it and exit. The result is looked at
    // later, so that "--help --nonsense" still shows the help.
    const bool parsed = parser.parse(arguments);

    ServiceCommandLine result;
    if (parser.isSet(kHelp)) {
        result.action = Action::ShowHelp;
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = Action::ShowVersion;
        return result;
    }
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        // Qt gives the names without dashes, so they are put back by length: x becomes "-x", and
        // nonsense becomes "--nonsense".
        return failure(QStringLiteral("unknown option: ") +
                       (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Qt's own words for a value missing: "Missing value after '--config'."
    if (!parsed)
        return failure(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("unexpected argument: ") +
                       parser.positionalArguments().constFirst());
    if (!parser.isSet(kConfig))
        return failure(QStringLiteral("--config FILE is needed"));
    const QFileInfo config(parser.value(kConfig));
    // A path ending in a slash, such as "conf/", has no file name.
    if (config.fileName().isEmpty())
        return failure(QStringLiteral("a file name is needed: --config"));
    // The file itself may be missing; its folder may not. A bare "my.ini" is looked for in the
    // working folder.
    if (!QFileInfo(config.absolutePath()).isDir())
        return failure(QStringLiteral("no such folder: ") + config.absolutePath());
    result.configFile = config.absoluteFilePath();
    result.verbose = parser.isSet(kVerbose);
    return result;
}

QString ServiceCommandLine::helpText()
{
    return QStringLiteral(
        "Usage: incubator-monitord --config FILE [--verbose]\n"
        "       incubator-monitord --help | --version\n"
        "\n"
        "The incubator monitor without a window: receives the controller's packets on the\n"
        "serial port the settings file names, keeps the daily statistics files and their\n"
        "journal, and sends the alarms to the phone and the MQTT broker. SIGHUP reads the\n"
        "settings file again; SIGTERM and SIGINT save what no file holds yet and end it.\n"
        "\n"
        "  --config FILE     the settings file; the daily files go to the folder log\n"
        "                    beside it, the diagnostics log to log/monitor.log\n"
        "  --verbose         debug messages in the diagnostics log\n"
        "  -h, --help        this help\n"
        "  --version         the version\n");
}

QString ServiceCommandLine::versionText()
{
    // Both values go in with one arg() call, so a percent sign in the first is not taken for a
    // place marker.
    return QStringLiteral("incubator-monitord %1 (%2)\n")
        .arg(QStringLiteral(INCUBATOR_VERSION), QStringLiteral(INCUBATOR_BUILD_DATE));
}
