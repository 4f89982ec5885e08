#include "shell/SettingsCommands.h"

#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "alarms/PhoneNotifier.h"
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
        [this](const DialogSettings& chosen) { return apply(chosen); }, &m_owners.session,
        m_window);
    m_prompts.showModal(dialog);
}

DialogSettings SettingsCommands::current() const
{
    DialogSettings current = DialogSettings::load(IniFile(m_settingsPath));
    current.autorun = m_autorun.isRegistered();
    current.soundFile = m_owners.soundTimer.soundFile();
    current.notify = m_owners.session.notifier().settings();
    current.mqtt = m_owners.session.publisher().settings();
    return current;
}

Result SettingsCommands::apply(const DialogSettings& chosen)
{
    // Refused before anything is stored or put in force, as a value out of range is.
    if (chosen.mqtt.on()) {
        if (const Result topics = MqttPublisher::checkTopics(chosen.mqtt); !topics)
            return topics;
    }
    IniFile settings(m_settingsPath);
    if (const Result stored = chosen.store(settings); !stored)
        return stored;
    if (const Result stored = PhoneNotifier::storeSettings(settings, chosen.notify); !stored)
        return stored;
    if (const Result stored = MqttPublisher::storeSettings(settings, chosen.mqtt); !stored)
        return stored;
    // The file holds the whole choice now: the session takes its part from it at once, or
    // none of it.
    if (const Result applied = m_owners.session.applySettings(settings); !applied)
        return applied;
    m_owners.tray.setMinimizeToTray(chosen.minimizeToTray);
    // What the settings file and the live values got stays; the sound does not change.
    if (const Result registered = m_autorun.setRegistered(chosen.autorun, chosen.notify.name);
        !registered)
        return registered;
    m_owners.soundTimer.setSoundFile(chosen.soundFile);
    m_owners.soundTimer.setTimeSound(chosen.timeSound);
    return {};
}
