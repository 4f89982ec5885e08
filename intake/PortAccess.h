#pragma once

#include <QList>
#include <QString>

#include <optional>

/// Who is to open a port: the user and the groups the user is in.
struct PortUser {
    uint uid = 0;
    QList<uint> groups;

    /// This process's user, with its primary and supplementary groups.
    static PortUser current();
};

/// The device file behind a port's name: a path stays as it is, a bare name ("ttyUSB0") is
/// looked for in /dev.
QString portDevicePath(const QString& port);

/// Why the user cannot open the port and what to do, for a device that exists and whose
/// permissions let the user neither read nor write it (or not both): "нет доступа", the
/// group that owns the device, taken from the device itself, and the command that puts the
/// user into it. Nothing for a port the user may open, for one that does not exist (that
/// tells itself) and where the system has no such permissions.
std::optional<QString> portAccessAdvice(const QString& port, const PortUser& user);
