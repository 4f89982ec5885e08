#include "shell/Autorun.h"

#include "base/XdgFolders.h"
#include "process/BuildInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");
const QString kExec = QStringLiteral("Exec");

// A desktop entry's string escapes, which keep backslashes and line breaks as they are.
QString escaped(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

// The desktop entry's quoting of one argument: inside the quotes '"', '`', '$' and '\' take a
// backslash, '%' is doubled; then the string escapes apply, which double every backslash
// again.
QString quotedForExec(const QString& path)
{
    QString argument;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        if (c == u'%')
            argument += u'%';
        argument += c;
    }
    return escaped(u'"' + argument + u'"');
}

// The Exec value of the main group as written, or a null text when there is none.
QString execValue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && QStringView(line).left(equals).trimmed() == kExec)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// The file's name for a profile: readable, and still one of its own for two files of one
// name in different folders.
QString entryName(const QString& configFile)
{
    if (configFile.isEmpty())
        return QStringLiteral("incubator-monitor");
    QString name = QFileInfo(configFile).completeBaseName();
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            c = u'_';
    }
    const QByteArray hash =
        QCryptographicHash::hash(configFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QStringLiteral("incubator-monitor-") + name + u'-' + QString::fromLatin1(hash);
}

} // namespace

Autorun::Autorun(const QString& executablePath, const QString& configFile)
    : m_executablePath(executablePath)
    , m_configFile(configFile)
{}

QString Autorun::command() const
{
    if (m_configFile.isEmpty())
        return quotedForExec(m_executablePath);
    return quotedForExec(m_executablePath) + QStringLiteral(" --config ") +
           quotedForExec(m_configFile);
}

QString Autorun::location() const
{
    return XdgFolders::configHome() + QStringLiteral("/autostart/") + entryName(m_configFile) +
           QStringLiteral(".desktop");
}

bool Autorun::isRegistered() const
{
    return execValue(location()) == command();
}

Result Autorun::setRegistered(bool on, const QString& name) const
{
    const QString path = location();
    if (!on) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return {};
        return Result::failure(QStringLiteral("Unable to delete ") + path);
    }
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // TryExec: an entry left behind by a removed program is skipped, not started.
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nIcon=%2\n"
                                  "TryExec=%3\nExec=%4\n")
                       .arg(escaped(name), QStringLiteral(INCUBATOR_APP_ID),
                            escaped(m_executablePath), command())
                       .toUtf8());
        if (file.commit())
            return {};
    }
    return Result::failure(QStringLiteral("Unable to write to ") + path);
}
