#include "process/ProgramFolders.h"

#include "base/IniFile.h"
#include "base/XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kProgramName = QStringLiteral("incubator-monitor");

// Permission bits do not tell: root may write where they forbid it, and a read-only mount
// refuses what they allow. Creating a file does tell.
bool takesNewFiles(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
}

} // namespace

ProgramFolders ProgramFolders::forExecutable(const QString& executablePath)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    // Under /usr the package manager owns the folder, even where root may write to it.
    if (!folder.startsWith(QStringLiteral("/usr/")) && takesNewFiles(folder))
        return {IniFile::pathForExecutable(executablePath), folder};

    // Not QStandardPaths: Qt 6.4 takes a relative XDG_CONFIG_HOME or XDG_DATA_HOME as it
    // stands, which the base directory rules say to ignore.
    const QString config = XdgFolders::configHome() + u'/' + kProgramName;
    const QString data = XdgFolders::dataHome() + u'/' + kProgramName;
    return {config + u'/' + kProgramName + QStringLiteral(".ini"), data};
}

ProgramFolders ProgramFolders::forConfigFile(const QString& settingsPath)
{
    return {settingsPath, QFileInfo(settingsPath).absolutePath()};
}

void ProgramFolders::makeFolders() const
{
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    QDir().mkpath(dataFolder);
}
