#pragma once

#include "alarms/NotifySettings.h"
#include "base/Result.h"

#include <QString>

class IniFile;

/// What the settings dialog shows and gives back: the settings that have no control on the
/// main window. The dialog only edits these values; the main window applies them to their
/// owners.
struct DialogSettings {
    /// The program starts at logon (the autorun entry, not the settings file).
    bool autorun = false;
    bool startInTray = false;        ///< `Form`/`StartInTrey`
    bool minimizeToTray = false;     ///< `Form`/`MinToTrey`
    bool openPortAtStart = false;    ///< `ComPort1`/`OpenStart`
    bool signalOffData = false;      ///< `ComPort1`/`SignalOffData`
    bool signalOffDataSound = false; ///< `ComPort1`/`SignalOffDataSound`
    int skipCount = 0;               ///< `Form`/`SkipData`
    int saveInterval = 0;            ///< `LogFile`/`Time`, minutes
    bool t1Enable = true;            ///< `Alarm`/`T1_enable`
    bool t2Enable = true;            ///< `Alarm`/`T2_enable`
    bool hmEnable = true;            ///< `Alarm`/`HM_enable`
    int timeSound = 3;               ///< `Alarm`/`TimeSound`, seconds
    /// The alarm sound file in force (the settings file receives it at exit).
    QString soundFile;
    /// The phone notifications in force; their owner, the notifier, stores them.
    NotifySettings notify;

    /// The settings file's keys of these values, each missing one its default; autorun, the
    /// sound file and the notifications are left at their defaults, for the caller to fill.
    static DialogSettings load(const IniFile& settings);

    /// Writes the settings file's keys of these values in the dialog's order ("Да"): the
    /// port's, the tray's, the three numbers, the alarm enables. Stops at the first write the
    /// file refuses and gives that failure.
    Result store(IniFile& settings) const;
};
