#pragma once

#include "alarms/AlarmSoundTimer.h"
#include "alarms/AlarmState.h"
#include "alarms/NoDataWatchdog.h"
#include "alarms/NotifySettings.h"
#include "base/Result.h"
#include "intake/ComPort.h"
#include "intake/PacketReceiver.h"
#include "mqtt/MqttSettings.h"
#include "shell/TrayIcon.h"
#include "storage/DailyStatistics.h"
#include "translations/InterfaceLanguage.h"

#include <QString>

class IniFile;

/// What the settings dialog shows and gives back: the settings that have no control on the
/// main window. The dialog only edits these values; the main window applies them to their
/// owners, who declare their keys and defaults.
struct DialogSettings {
    /// The program starts at logon (the autorun entry, not the settings file).
    bool autorun = false;
    bool startInTray = TrayIcon::kStartInTrayKey.defaultValue;
    bool minimizeToTray = TrayIcon::kMinimizeToTrayKey.defaultValue;
    bool openPortAtStart = ComPort::kOpenStartKey.defaultValue;
    bool signalOffData = NoDataWatchdog::kWarnsKey.defaultValue;
    bool signalOffDataSound = NoDataWatchdog::kSoundsKey.defaultValue;
    int skipCount = PacketReceiver::kSkipCountKey.defaultValue;
    /// Minutes.
    int saveInterval = DailyStatistics::kSaveIntervalKey.defaultValue;
    bool t1Enable = AlarmEnables::kT1Key.defaultValue;
    bool t2Enable = AlarmEnables::kT2Key.defaultValue;
    bool hmEnable = AlarmEnables::kHmKey.defaultValue;
    /// Seconds.
    int timeSound = AlarmSoundTimer::kTimeSoundKey.defaultValue;
    /// The alarm sound file in force (the settings file receives it at exit).
    QString soundFile;
    /// The phone notifications in force; their owner, the notifier, stores them.
    NotifySettings notify;
    /// The broker in force; its owner, the publisher, stores it.
    MqttSettings mqtt;
    /// The interface's language code, for the next start.
    QString language = InterfaceLanguage::kLanguageKey.defaultValue.toString();

    /// The settings file's keys of these values, each missing one its default; autorun, the
    /// sound file, the notifications and the broker are left at their defaults, for the caller to
    /// fill.
    static DialogSettings load(const IniFile& settings);

    /// Writes the settings file's keys of these values in the dialog's order ("Да"): the
    /// port's, the tray's, the three numbers, the alarm enables, and the language when it is
    /// not the one the file gives already (a file without it stays so). Stops at the first write
    /// the file refuses and gives that failure.
    Result store(IniFile& settings) const;
};
