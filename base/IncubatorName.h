#pragma once

#include "base/Result.h"

#include <QCoreApplication>
#include <QString>

class IniFile;

/// The incubator's name: the first word of every phone message and, for a monitor started
/// with a settings file of its own, what tells its window from the others'. The key Name of
/// the section "Incubator"; a settings file from before it was a setting of its own keeps it
/// as Name of "Notify", read where the first is missing.
struct IncubatorName {
    Q_DECLARE_TR_FUNCTIONS(IncubatorName)

public:
    /// The name where the file holds none, as the source text of its translations.
    static constexpr const char* kDefaultText = QT_TR_NOOP("Инкубатор");
    /// kDefaultText, in Russian whatever the interface's language.
    static inline const QString kDefault = QString::fromUtf8(kDefaultText);

    /// kDefaultText in the interface's language.
    static QString defaultName() { return tr(kDefaultText); }

    /// The name the file holds, else defaultName().
    static QString read(const IniFile& file);

    /// Writes the name as IniFile::writeString() does.
    static Result write(IniFile& file, const QString& name);
};
