#include "shell/SettingsCommands.h"

#include "alarms/AlarmSound.h"
#include "alarms/AlarmTimers.h"
#include "base/IniFile.h"
#include "mqtt/MqttPublisher.h"
#include "session/MonitorSession.h"
#include "shell/Prompts.h"
#include "shell/SettingsDialog.h"
#include "shell/TrayIcon.h"

SettingsCommands::SettingsCommands(const QString& settingsPath, const Autorun& autorun,
                                   const Owners& owners, Prompts& prompts, QWidget* window)
    : m_settingsPath(settingsPath)
    , m_owners(owners)
    , m_prompts(prompts)
    , m_window(window)
    , m_autorun(autorun)
{}

void SettingsCommands::showSettings()
{
    SettingsDialog dialog(
        current(), m_prompts, [this](const QString& name) { m_owners.sound.play(name); },
        [this](const DialogSettings& chosen) { return apply(chosen); },
        &m_owners.session.notifier(), &m_owners.session.publisher(), m_window);
    m_prompts.showModal(dialog);
}

DialogSettings SettingsCommands::current() const
{
    DialogSettings current = DialogSettings::load(IniFile(m_settingsPath));
    current.autorun = m_autorun.isRegistered();
    current.soundFile = m_owners.alarmTimers.soundFile();
    current.notify = m_owners.session.notifier().settings();
    current.mqtt = m_owners.session.publisher().settings();
    return current;
}

Result SettingsCommands::apply(const DialogSettings& chosen)
{
    IniFile settings(m_settingsPath);
    if (const Result stored = chosen.store(settings); !stored)
        return stored;
    m_owners.session.notifier().setSettings(chosen.notify);
    if (const Result stored = m_owners.session.notifier().storeSettings(settings); !stored)
        return stored;
    MqttPublisher& publisher = m_owners.session.publisher();
    publisher.setSettings(chosen.mqtt);
    // A broker named where there was none is connected to now, not at the next start.
    publisher.start();
    // The name is the notifications' setting; Home Assistant's device follows it.
    publisher.setIncubatorName(chosen.notify.name);
    if (const Result stored = publisher.storeSettings(settings); !stored)
        return stored;
    m_owners.session.watchdog().setWarns(chosen.signalOffData);
    m_owners.tray.setMinimizeToTray(chosen.minimizeToTray);
    m_owners.session.statistics().setSaveInterval(chosen.saveInterval);
    m_owners.session.setSkipCount(chosen.skipCount);
    m_owners.session.alarms().setEnables({chosen.t1Enable, chosen.t2Enable, chosen.hmEnable});
    m_owners.session.watchdog().setSounds(chosen.signalOffDataSound);
    // What the settings file and the live values got stays; the sound does not change.
    if (const Result registered = m_autorun.setRegistered(chosen.autorun); !registered)
        return registered;
    m_owners.alarmTimers.setSoundFile(chosen.soundFile);
    m_owners.alarmTimers.setTimeSound(chosen.timeSound);
    return {};
}
