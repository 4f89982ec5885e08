/*
 * Turns the argument list into a CommandLine value and holds the texts for help and version.
 * parse() only reports: it prints nothing and does not exit, so acting on the result is left to
 * its caller. Its checks run in a fixed order and the first that applies returns: help, version,
 * unknown option, Qt's own parse error, surplus files, then --config. The window and the service
 * share four options and differ in what else they accept or require.
 */
#include "process/CommandLine.h"

#include "process/BuildInfo.h"
#include "process/ProgramFolders.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The descriptions stay empty because the help texts below are written by hand; a new option must
// be added there too. A value name, as kConfig has, makes the parser take a value; the others are
// plain switches.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QString());
const QCommandLineOption kVersion(QStringLiteral("version"), QString());
const QCommandLineOption kConfig(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
const QCommandLineOption kVerbose(QStringLiteral("verbose"), QString());

// The window system's own options, which QApplication takes out of the arguments once it is
// made; read here before that, they must not count as unknown.
QList<QCommandLineOption> windowSystemOptions()
{
    QList<QCommandLineOption> options;
    // These take a value. Were "platform" listed as a switch, "-platform offscreen" would leave
    // "offscreen" as a file to open.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
                             "geometry", "style", "stylesheet", "qmljsdebugger"})
        options.append(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("VALUE")));
    for (const char* name : {"reverse", "widgetcount"})
        options.append(QCommandLineOption(QString::fromLatin1(name), QString()));
    return options;
}

CommandLine failure(const QString& error)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.error = error + QStringLiteral(" (see --help)");
    return result;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments, Program program)
{
    QCommandLineParser parser;
    parser.addOptions({kHelp, kVersion, kConfig, kVerbose});
    // Without the long mode "-platform" would be split into the letters p, l, a and so on. The
    // mode also lets the window's program take "-config FILE", which the service refuses.
    if (program == Program::Window) {
        // "-platform offscreen", as Qt spells its own options.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(windowSystemOptions());
    }
    // Kept for later instead of tested here: help and version must win even when the parser met an
    // error.
    const bool parsed = parser.parse(arguments);

    CommandLine result;
    if (parser.isSet(kHelp)) {
        // Returns before the folder of --config is checked, so help also works for a profile whose
        // folder is not made yet.
        result.action = Action::ShowHelp;
        // The help names the folders of the profile it was asked with.
        if (parser.isSet(kConfig))
            result.configFile = QFileInfo(parser.value(kConfig)).absoluteFilePath();
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = Action::ShowVersion;
        return result;
    }
    // Comes before the test of parsed, which is false here as well but would give Qt's own text.
    // The service reads "-xyz" as three letters and reports "-x"; the window reports "--xyz".
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        return failure(QStringLiteral("Неизвестный параметр / unknown option: ") +
                       (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Qt's own words for a value missing or one too many: "Missing value after '--config'."
    if (!parsed)
        return failure(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (program == Program::Service && !files.isEmpty())
        return failure(QStringLiteral("Лишний параметр / unexpected argument: ") + files[0]);
    if (files.size() > 1)
        return failure(QStringLiteral("Можно открыть только один файл / only one file can "
                                      "be opened: ") +
                       files[1]);
    if (program == Program::Service && !parser.isSet(kConfig))
        return failure(QStringLiteral("Нужен файл настроек / a settings file is needed: "
                                      "--config FILE"));
    if (parser.isSet(kConfig)) {
        const QFileInfo config(parser.value(kConfig));
        // Empty for "--config=" and for a path that ends in a slash, such as "nest/".
        if (config.fileName().isEmpty())
            return failure(QStringLiteral("Нужно имя файла / a file name is needed: --config"));
        // Only the folder has to exist; the file itself may still be missing. Started in /srv,
        // "nest/m.ini" needs /srv/nest and becomes /srv/nest/m.ini, which a later change of the
        // working folder cannot turn into another file.
        if (!QFileInfo(config.absolutePath()).isDir())
            return failure(QStringLiteral("Нет такой папки / no such folder: ") +
                           config.absolutePath());
        result.configFile = config.absoluteFilePath();
    }
    // value(0) gives an empty string when no file was named. The path is kept as typed, not made
    // absolute like configFile.
    result.file = files.value(0);
    result.verbose = parser.isSet(kVerbose);
    return result;
}

QString CommandLine::helpText(const ProgramFolders& folders)
{
    // Both places are filled in one call of arg(), so a "%2" within the settings path is not taken
    // for a place to fill.
    return QStringLiteral(
               "Использование / usage: incubator-monitor [--help] [--version] [--config ФАЙЛ]\n"
               "                       [--verbose] [ФАЙЛ / FILE]\n"
               "\n"
               "Монитор инкубатора: показания, тревоги и статистика контроллера инкубатора,\n"
               "принятые по последовательному порту.\n"
               "Incubator monitor: the readings, alarms and statistics of an egg incubator's\n"
               "controller, received on a serial port.\n"
               "\n"
               "  ФАЙЛ / FILE       открыть файл статистики при запуске / open a statistics\n"
               "                    file at start\n"
               "  --config ФАЙЛ     файл настроек; статистика в папке log рядом с ним /\n"
               "                    the settings file; the daily files go to the folder log\n"
               "                    beside it (one per incubator)\n"
               "  --verbose         подробный журнал диагностики / debug messages in the\n"
               "                    diagnostics log\n"
               "  -h, --help        эта справка / this help\n"
               "  --version         версия / the version\n"
               "\n"
               "Файл настроек / settings file: %1\n"
               "Файлы статистики / daily statistics files: %2/log\n"
               "Журнал диагностики / diagnostics log: %2/log/monitor.log\n")
        .arg(folders.settingsPath, folders.dataFolder);
}

QString CommandLine::serviceHelpText()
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

QString CommandLine::versionText(Program program)
{
    // Both macros must be string literals, since QStringLiteral builds its data at compile time.
    return QStringLiteral("%1 %2 (%3)\n")
        .arg(program == Program::Window ? QStringLiteral("incubator-monitor")
                                        : QStringLiteral("incubator-monitord"),
             QStringLiteral(INCUBATOR_VERSION), QStringLiteral(INCUBATOR_BUILD_DATE));
}
