/*
 * Tells whether a user's permissions allow opening a serial device and, if not, words the advice.
 * On Unix portAccessAdvice() turns the port's name into a path, reads the device's status and
 * checks the mode bits against the PortUser; on other systems it gives no advice.
 */
#include "intake/PortAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The permission bits that apply to the user, as the kernel picks them: the owner's, else the
// group's, else the others'.
bool mayReadAndWrite(const struct stat& device, const PortUser& user)
{
    // Root is not held back by the mode bits.
    if (user.uid == 0)
        return true;
    // The first class that matches decides alone: with mode 0060 the owner is refused even as a
    // member of the group.
    if (device.st_uid == user.uid)
        return (device.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    if (user.groups.contains(uint(device.st_gid)))
        return (device.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    return (device.st_mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
}

QString groupName(gid_t gid)
{
    // A group without an entry in the group database is shown by its number.
    if (const group* entry = ::getgrgid(gid))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(gid);
}
#endif

} // namespace

PortUser PortUser::current()
{
    PortUser user;
#ifdef Q_OS_UNIX
    // The effective ids, since those are what opening a file is checked against.
    user.uid = ::geteuid();
    // Added separately because getgroups() need not include it; a duplicate does no harm to
    // contains().
    user.groups.append(::getegid());
    // A size of 0 only asks for the number of groups.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        QList<gid_t> groups(count);
        // On failure this is -1 and the loop adds nothing.
        const int got = ::getgroups(count, groups.data());
        for (int i = 0; i < got; ++i)
            user.groups.append(groups[i]);
    }
#endif
    return user;
}

QString portDevicePath(const QString& port)
{
    if (port.startsWith(u'/') || port.startsWith(u'.'))
        return port;
    return QStringLiteral("/dev/") + port;
}

std::optional<QString> portAccessAdvice(const QString& port, const PortUser& user)
{
#ifdef Q_OS_UNIX
    // Trimmed here because the dialog passes the text as typed.
    const QString device = portDevicePath(port.trimmed());
    struct stat status {};
    // The empty name is ruled out first: it would become "/dev/", a directory that does exist.
    if (port.trimmed().isEmpty() || ::stat(QFile::encodeName(device).constData(), &status) != 0 ||
        mayReadAndWrite(status, user))
        return std::nullopt;
    const QString group = groupName(status.st_gid);
    // Both values go into one arg() call, so a "%2" inside the device's name is not taken for a
    // placeholder.
    return QCoreApplication::translate("PortAccess",
                                       "нет доступа: %1 открывают члены группы %2. Выполните "
                                       "«sudo adduser $USER %2», затем выйдите из системы и "
                                       "войдите снова.")
        .arg(device, group);
#else
    Q_UNUSED(port);
    Q_UNUSED(user);
    return std::nullopt;
#endif
}
