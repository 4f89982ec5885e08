/*
 * Copies the dialog's values between the settings file and a plain struct, using the keys that the
 * owners of the settings declare. load() fills a fresh struct and store() writes one back, so a
 * value added to the struct needs a line in both to survive a restart.
 */
#include "shell/DialogSettings.h"

#include "base/IniFile.h"

DialogSettings DialogSettings::load(const IniFile& settings)
{
    DialogSettings s;
    s.openPortAtStart = settings.read(ComPort::kOpenStartKey);
    s.signalOffData = settings.read(NoDataWatchdog::kWarnsKey);
    s.signalOffDataSound = settings.read(NoDataWatchdog::kSoundsKey);
    s.minimizeToTray = settings.read(TrayIcon::kMinimizeToTrayKey);
    s.startInTray = settings.read(TrayIcon::kStartInTrayKey);
    s.t1Enable = settings.read(AlarmEnables::kT1Key);
    s.t2Enable = settings.read(AlarmEnables::kT2Key);
    s.hmEnable = settings.read(AlarmEnables::kHmKey);
    s.timeSound = settings.read(AlarmSoundTimer::kTimeSoundKey);
    s.skipCount = settings.read(PacketReceiver::kSkipCountKey);
    s.saveInterval = settings.read(DailyStatistics::kSaveIntervalKey);
    s.language = InterfaceLanguage::load(settings);
    return s;
}

Result DialogSettings::store(IniFile& settings) const
{
    settings.write(ComPort::kOpenStartKey, openPortAtStart);
    settings.write(NoDataWatchdog::kWarnsKey, signalOffData);
    settings.write(NoDataWatchdog::kSoundsKey, signalOffDataSound);
    settings.write(TrayIcon::kStartInTrayKey, startInTray);
    settings.write(TrayIcon::kMinimizeToTrayKey, minimizeToTray);
    settings.write(AlarmSoundTimer::kTimeSoundKey, timeSound);
    settings.write(PacketReceiver::kSkipCountKey, skipCount);
    settings.write(DailyStatistics::kSaveIntervalKey, saveInterval);
    settings.write(AlarmEnables::kT1Key, t1Enable);
    settings.write(AlarmEnables::kT2Key, t2Enable);
    settings.write(AlarmEnables::kHmKey, hmEnable);
    // Compared through the same InterfaceLanguage::load() that filled the field, so a choice the
    // user left alone compares equal and writes no entry.
    if (language != InterfaceLanguage::load(settings))
        settings.write(InterfaceLanguage::kLanguageKey, language);
    // The single writes are not checked one by one; their combined outcome is collected here.
    return settings.writeStatus();
}
