/*
 * Turns the program's arguments into an action with its settings file, file to open or error text,
 * and builds the help and version texts. parse() checks in a fixed order, and the first case that
 * applies decides: help, version, an unknown option, the parser's own errors, a surplus file, then
 * the settings file's path. Nothing is printed here; the caller gets the result and acts on it.
 */
#include "shell/CommandLine.h"

#include "process/ProgramFolders.h"
#include "process/BuildInfo.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The descriptions stay empty because helpText() is written by hand; an option added here needs
// its line there too.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QString());
const QCommandLineOption kVersion(QStringLiteral("version"), QString());
// The value's name is what makes the parser take the next argument as this option's value.
const QCommandLineOption kConfig(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
const QCommandLineOption kVerbose(QStringLiteral("verbose"), QString());

// The window system's own options, which QApplication takes out of the arguments once it is
// made; read here before that, they must not count as unknown.
QList<QCommandLineOption> windowSystemOptions()
{
    QList<QCommandLineOption> options;
    // These take a value. Declared without one, "-platform offscreen" would leave "offscreen" to
    // be counted as the file to open.
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
                             "geometry", "style", "stylesheet", "qmljsdebugger"})
        options.append(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("VALUE")));
    for (const char* name : {"reverse", "widgetcount"})
        options.append(QCommandLineOption(QString::fromLatin1(name), QString()));
    return options;
}

// Starts from a fresh result, so a failure carries none of the values read before it.
CommandLine failure(const QString& error)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.error = error + QStringLiteral(" (see --help)");
    return result;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform offscreen", as Qt spells its own options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({kHelp, kVersion, kConfig, kVerbose});
    parser.addOptions(windowSystemOptions());
    // This only describes the argument to Qt; the limit of one file is checked below.
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    // parse() reports errors by its return value, where process() would print them and end the
    // program. The outcome is kept for later, so that "--help --nonsense" still shows the help.
    const bool parsed = parser.parse(arguments);

    CommandLine result;
    if (parser.isSet(kHelp)) {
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
    // An unknown option also makes parse() return false, so it is looked for first to get the
    // bilingual message.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        // One letter is shown with one dash and a word with two, so "-foo" is reported as "--foo".
        return failure(QStringLiteral("Неизвестный параметр / unknown option: ") +
                       (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // Qt's own words for a value missing or one too many: "Missing value after '--config'."
    if (!parsed)
        return failure(parser.errorText());
    // The program's own name is not among these. With "a.txt b.txt" the message names b.txt, the
    // first one too many.
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return failure(QStringLiteral("Можно открыть только один файл / only one file can "
                                      "be opened: ") +
                       files[1]);
    if (parser.isSet(kConfig)) {
        const QFileInfo config(parser.value(kConfig));
        // A path that ends in a slash, such as "conf/", has no file name.
        if (config.fileName().isEmpty())
            return failure(QStringLiteral("Нужно имя файла / a file name is needed: --config"));
        // Only the folder must exist; the file itself may still be missing.
        if (!QFileInfo(config.absolutePath()).isDir())
            return failure(QStringLiteral("Нет такой папки / no such folder: ") +
                           config.absolutePath());
        // Made absolute against the current folder of this moment, so a later change of it does
        // not matter.
        result.configFile = config.absoluteFilePath();
    }
    // Empty when no file was given; unlike the settings file, the path stays as typed.
    result.file = files.value(0);
    result.verbose = parser.isSet(kVerbose);
    return result;
}

QString CommandLine::helpText(const ProgramFolders& folders)
{
    // Both folders go into one arg() call: chained calls would replace a "%2" that happens to
    // stand in the settings path.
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

// Ends with its own line break, as helpText() does.
QString CommandLine::versionText()
{
    return QStringLiteral("incubator-monitor %1 (%2)\n")
        .arg(QStringLiteral(INCUBATOR_VERSION), QStringLiteral(INCUBATOR_BUILD_DATE));
}
