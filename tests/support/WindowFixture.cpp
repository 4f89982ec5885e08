/*
 * Writes a settings file that names the pseudo-terminal as the port, then builds the main window
 * from context(). The file has to be on disk before the window is made.
 */
#include "tests/support/WindowFixture.h"

#include <QFile>

QString WindowFixture::settingsPath() const
{
    return dir.filePath(QStringLiteral("incubator-monitor.ini"));
}

ShellContext WindowFixture::context()
{
    return {settingsPath(), dir.path(), clock, prompts, intervals};
}

bool WindowFixture::writeSettings(const QByteArray& bytes) const
{
    QFile file(settingsPath());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<MainWindow> WindowFixture::startWindow(const QByteArray& portLines,
                                                       const QByteArray& sections)
{
    // portLines must end with a line break of its own, or the first section header would join its
    // last line.
    if (!writeSettings("[ComPort1]\r\nPort=" + pty.slavePath().toLocal8Bit() +
                       "\r\nOpenStart=1\r\n" + portLines + sections))
        return nullptr;
    return std::make_unique<MainWindow>(context());
}
