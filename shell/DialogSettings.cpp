#include "shell/DialogSettings.h"

#include "base/IniFile.h"

DialogSettings DialogSettings::load(const IniFile& settings)
{
    DialogSettings s;
    s.openPortAtStart = settings.readBool(u"ComPort1", u"OpenStart", false);
    s.signalOffData = settings.readBool(u"ComPort1", u"SignalOffData", false);
    s.signalOffDataSound = settings.readBool(u"ComPort1", u"SignalOffDataSound", false);
    s.minimizeToTray = settings.readBool(u"Form", u"MinToTrey", false);
    s.startInTray = settings.readBool(u"Form", u"StartInTrey", false);
    s.t1Enable = settings.readBool(u"Alarm", u"T1_enable", true);
    s.t2Enable = settings.readBool(u"Alarm", u"T2_enable", true);
    s.hmEnable = settings.readBool(u"Alarm", u"HM_enable", true);
    s.timeSound = settings.readInteger(u"Alarm", u"TimeSound", 3);
    s.skipCount = settings.readInteger(u"Form", u"SkipData", 0);
    s.saveInterval = settings.readInteger(u"LogFile", u"Time", 0);
    return s;
}

Result DialogSettings::store(IniFile& settings) const
{
    settings.writeBool(u"ComPort1", u"OpenStart", openPortAtStart);
    settings.writeBool(u"ComPort1", u"SignalOffData", signalOffData);
    settings.writeBool(u"ComPort1", u"SignalOffDataSound", signalOffDataSound);
    settings.writeBool(u"Form", u"StartInTrey", startInTray);
    settings.writeBool(u"Form", u"MinToTrey", minimizeToTray);
    settings.writeInteger(u"Alarm", u"TimeSound", timeSound);
    settings.writeInteger(u"Form", u"SkipData", skipCount);
    settings.writeInteger(u"LogFile", u"Time", saveInterval);
    settings.writeBool(u"Alarm", u"T1_enable", t1Enable);
    settings.writeBool(u"Alarm", u"T2_enable", t2Enable);
    settings.writeBool(u"Alarm", u"HM_enable", hmEnable);
    return settings.writeStatus();
}
