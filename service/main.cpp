#include "base/DiagnosticsLog.h"
#include "base/IniFile.h"
#include "base/SystemClock.h"
#include "process/CommandLine.h"
#include "process/ProfileLock.h"
#include "process/ProgramFolders.h"
#include "process/ShutdownSignals.h"
#include "service/MonitorService.h"
#include "service/ServiceLog.h"
#include "service/SystemdLink.h"
#include "translations/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    constexpr CommandLine::Program kService = CommandLine::Program::Service;
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments(), kService);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        QTextStream(stdout) << CommandLine::serviceHelpText();
        return 0;
    case CommandLine::Action::ShowVersion:
        QTextStream(stdout) << CommandLine::versionText(kService);
        return 0;
    case CommandLine::Action::Fail:
        QTextStream(stderr) << "incubator-monitord: " << commandLine.error << u'\n';
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // Before any folder, lock or log is made, as the window does: a settings path that is a
    // folder, a FIFO, a device or a huge file would hang the start or end it.
    if (const Result readable = IniFile::checkReadable(commandLine.configFile); !readable) {
        QTextStream(stderr) << "incubator-monitord: " << readable.message() << u'\n';
        return 2;
    }
    DiagnosticsLog::setVerbose(commandLine.verbose);

    const ProgramFolders folders = ProgramFolders::forConfigFile(commandLine.configFile);
    // The language of the phone's messages and of the broker's events, as the window's; for
    // the whole run, as there.
    const InterfaceLanguage language(InterfaceLanguage::load(IniFile(folders.settingsPath)));
    folders.makeFolders();
    // A window monitor or another service on these files leaves them alone: not even the
    // diagnostics log.
    ProfileLock lock(folders.settingsPath);
    if (!lock.take()) {
        QTextStream(stderr) << "incubator-monitord: " << lock.refusal() << u'\n';
        return 1;
    }
    ShutdownSignals requests(ShutdownSignals::HangUp::Reloads);
    DiagnosticsLog diagnostics(folders.dataFolder + QStringLiteral("/log/monitor.log"));
    diagnostics.install();
    // A start with no end before it in the log was a crash, a kill or a power cut.
    qCInfo(serviceLog).noquote() << "Started" << CommandLine::versionText(kService).trimmed()
                                 << "on" << folders.settingsPath;

    SystemClock clock;
    SystemdLink systemd;
    MonitorService service(folders.settingsPath, folders.dataFolder, clock, {});
    QObject::connect(&service, &MonitorService::statusChanged, &systemd, &SystemdLink::setStatus);
    QObject::connect(&requests, &ShutdownSignals::reloadRequested, &service,
                     &MonitorService::reload);
    QObject::connect(&requests, &ShutdownSignals::terminationRequested, &service, [&] {
        systemd.stopping();
        service.stop();
    });
    QObject::connect(&service, &MonitorService::stopped, &app, &QCoreApplication::quit);

    service.start();
    systemd.ready(service.status());
    const int exitCode = QCoreApplication::exec();
    qCInfo(serviceLog) << "Ended";
    return exitCode;
}
