#include "shell/Autorun.h"

#include <QDir>
#include <QSettings>

namespace {

const QString kRunKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kValueName = QStringLiteral("Инкубатор");

} // namespace

Autorun::Autorun(const QString& executablePath)
    : m_executablePath(executablePath)
{}

QString Autorun::command() const
{
    return u'"' + QDir::toNativeSeparators(m_executablePath) + u'"';
}

QString Autorun::location() const
{
    return kRunKey + u'\\' + kValueName;
}

bool Autorun::isRegistered() const
{
    const QSettings run(kRunKey, QSettings::NativeFormat);
    return run.value(kValueName).toString() == command();
}

Result Autorun::setRegistered(bool on) const
{
    QSettings run(kRunKey, QSettings::NativeFormat);
    // Without the right to write the key, an absent value must not turn into an error.
    if (!on && !run.contains(kValueName))
        return {};
    if (on)
        run.setValue(kValueName, command());
    else
        run.remove(kValueName);
    run.sync();
    if (run.status() != QSettings::NoError)
        return Result::failure(QStringLiteral("Unable to write to ") + location());
    return {};
}
