#pragma once

#include "base/Result.h"

#include <QString>

class IniFile;

/// The incubator's name: the first word of every phone message and, for a monitor started
/// with a settings file of its own, what tells its window from the others'. The key Name of
/// the section "Incubator"; a settings file from before it was a setting of its own keeps it
/// as Name of "Notify", read where the first is missing.
struct IncubatorName {
    static inline const QString kDefault = QStringLiteral("Инкубатор");

    /// The name the file holds, else kDefault.
    static QString read(const IniFile& file);

    /// Writes the name as IniFile::writeString() does.
    static Result write(IniFile& file, const QString& name);
};
