#pragma once

#include <QString>

/// The user's base folders of the XDG rules: a variable's value where it is an absolute
/// path; unset, empty or relative, the rules' default under the home folder.
struct XdgFolders {
    /// $XDG_CONFIG_HOME, else ~/.config.
    static QString configHome();
    /// $XDG_DATA_HOME, else ~/.local/share.
    static QString dataHome();
};
