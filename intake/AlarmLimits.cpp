/*
 * Moves the alarm limits to and from the settings by walking kLimitFields, whose member pointers
 * tie each key to its field; a row added there is both read and stored.
 */
#include "intake/AlarmLimits.h"

#include "base/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Alarm");

} // namespace

AlarmLimits AlarmLimits::fromSettings(const IniFile& settings)
{
    const AlarmLimits defaults;
    AlarmLimits limits;
    for (const LimitField& field : kLimitFields)
        limits.*field.value = settings.readInteger(kSection, field.key, defaults.*field.value);
    return limits;
}

Result AlarmLimits::storeSettings(IniFile& settings) const
{
    for (const LimitField& field : kLimitFields)
        settings.writeInteger(kSection, field.key, this->*field.value);
    return settings.writeStatus();
}
