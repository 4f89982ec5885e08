#pragma once

#include <QString>

#include <stdexcept>

/// A write to the settings file that the system refused. The operation that wrote stops
/// there; its message, "Unable to write to " and the file's path, is for the user.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& path);

    /// "Unable to write to %s" with the settings file's path.
    QString message() const;

    QString path() const { return m_path; }

private:
    QString m_path;
};
