/*
 * Both folders come from one lookup that reads the environment anew at every call.
 */
#include "base/XdgFolders.h"

#include <QDir>

namespace {

// underHome must begin with a slash, as it is appended to the home path unchanged.
QString absoluteOr(const char* variable, const QString& underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || QDir::isRelativePath(value))
        return QDir::homePath() + underHome;
    return value;
}

} // namespace

QString XdgFolders::configHome()
{
    return absoluteOr("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString XdgFolders::dataHome()
{
    return absoluteOr("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}
