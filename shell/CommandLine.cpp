#include "shell/CommandLine.h"

#include "shell/BuildInfo.h"
#include "shell/ProgramFolders.h"

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    const QStringList given = arguments.mid(1);
    if (given.contains(QStringLiteral("--help")) || given.contains(QStringLiteral("-h"))) {
        result.action = Action::ShowHelp;
        return result;
    }
    if (given.contains(QStringLiteral("--version"))) {
        result.action = Action::ShowVersion;
        return result;
    }
    bool optionsEnd = false;
    for (const QString& argument : given) {
        if (!optionsEnd && argument == QStringLiteral("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith(u'-') && argument.size() > 1) {
            result.action = Action::Fail;
            result.error = QStringLiteral("Неизвестный параметр / unknown option: ") + argument;
            return result;
        } else if (!result.file.isEmpty()) {
            result.action = Action::Fail;
            result.error = QStringLiteral("Можно открыть только один файл / only one file can "
                                          "be opened: ") +
                           argument;
            return result;
        } else {
            result.file = argument;
        }
    }
    return result;
}

QString CommandLine::helpText(const ProgramFolders& folders)
{
    return QStringLiteral(
               "Использование / usage: incubator-monitor [--help] [--version] [ФАЙЛ / FILE]\n"
               "\n"
               "Монитор инкубатора: показания, тревоги и статистика контроллера инкубатора,\n"
               "принятые по последовательному порту.\n"
               "Incubator monitor: the readings, alarms and statistics of an egg incubator's\n"
               "controller, received on a serial port.\n"
               "\n"
               "  ФАЙЛ / FILE     открыть файл статистики при запуске / open a statistics "
               "file at start\n"
               "  -h, --help      эта справка / this help\n"
               "  --version       версия / the version\n"
               "\n"
               "Файл настроек / settings file: %1\n"
               "Файлы статистики / daily statistics files: %2/log\n")
        .arg(folders.settingsPath, folders.dataFolder);
}

QString CommandLine::versionText()
{
    return QStringLiteral("incubator-monitor %1 (%2)\n")
        .arg(QStringLiteral(INCUBATOR_VERSION), QStringLiteral(INCUBATOR_BUILD_DATE));
}
