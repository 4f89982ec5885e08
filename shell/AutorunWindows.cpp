/*
 * Keeps the logon entry as one string value in the registry, read and written through QSettings in
 * its native format. valueName() picks the value and command() builds its text, and both checking
 * and writing go through these two, so what setRegistered() writes is what isRegistered() looks
 * for.
 */
#include "shell/Autorun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>

namespace {

const QString kRunKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kValueName = QStringLiteral("Инкубатор");

QString quoted(const QString& path)
{
    // The quotes keep a path with spaces one argument: C:/My Apps/m.exe becomes "C:\My
    // Apps\m.exe".
    return u'"' + QDir::toNativeSeparators(path) + u'"';
}

// A value's name may not hold the path itself: QSettings reads "\" and "/" as key separators.
QString valueName(const QString& configFile)
{
    if (configFile.isEmpty())
        return kValueName;
    // The path is hashed as spelled, so the same file given in another spelling gets another
    // value.
    const QByteArray hash =
        QCryptographicHash::hash(configFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return kValueName + u' ' + QString::fromLatin1(hash);
}

} // namespace

Autorun::Autorun(const QString& executablePath, const QString& configFile)
    : m_executablePath(executablePath)
    , m_configFile(configFile)
{}

QString Autorun::command() const
{
    if (m_configFile.isEmpty())
        return quoted(m_executablePath);
    return quoted(m_executablePath) + QStringLiteral(" --config ") + quoted(m_configFile);
}

QString Autorun::location() const
{
    return kRunKey + u'\\' + valueName(m_configFile);
}

bool Autorun::isRegistered() const
{
    const QSettings run(kRunKey, QSettings::NativeFormat);
    // An absent value reads as an empty text, which cannot equal command(), since that holds at
    // least the quotes.
    return run.value(valueName(m_configFile)).toString() == command();
}

Result Autorun::setRegistered(bool on, const QString&) const
{
    QSettings run(kRunKey, QSettings::NativeFormat);
    const QString name = valueName(m_configFile);
    // Without the right to write the key, an absent value must not turn into an error.
    if (!on && !run.contains(name))
        return {};
    if (on)
        run.setValue(name, command());
    else
        run.remove(name);
    // status() is asked only after sync(), so that a refused write shows in it.
    run.sync();
    if (run.status() != QSettings::NoError)
        return Result::failure(QStringLiteral("Unable to write to ") + location());
    return {};
}
