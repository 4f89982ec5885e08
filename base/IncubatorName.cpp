/*
 * Looks the name up in two sections but stores it in one.
 */
#include "base/IncubatorName.h"

#include "base/IniFile.h"

QString IncubatorName::read(const IniFile& file)
{
    // A key present but empty still wins over its fallback.
    return file.readString(u"Incubator", u"Name",
                           file.readString(u"Notify", u"Name", defaultName()));
}

Result IncubatorName::write(IniFile& file, const QString& name)
{
    return file.writeString(u"Incubator", u"Name", name);
}
