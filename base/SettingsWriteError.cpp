/*
 * Builds the same message twice: as a std::string for what(), and from the kept path for
 * message().
 */
#include "base/SettingsWriteError.h"

SettingsWriteError::SettingsWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString())
    , m_path(path)
{}

QString SettingsWriteError::message() const
{
    return QStringLiteral("Unable to write to %1").arg(m_path);
}
