#pragma once

#include "base/Result.h"
#include "shell/DialogSettings.h"

#include <QDialog>

#include <functional>

class MonitorSession;
class MqttSettingsBox;
class NotifySettingsBox;
class Prompts;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

/// "Настойки" (`FormSettings`): the settings that have no control on the main window. Beside
/// the classic column, a second one holds the interface's language and, with a session, the
/// broker.
///
/// The dialog shows the values it is given and hands the chosen ones to its confirm step on
/// "Да"; it changes nothing itself. It closes when that step succeeds and stays open,
/// showing the step's message, when it fails. Its close box discards every change. The test
/// button plays the sound file named in the dialog at once and then every repeat interval
/// until it is released or the dialog closes.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    /// What "Да" does with the chosen values.
    using Confirm = std::function<Result(const DialogSettings&)>;
    /// Plays a sound file by name, asynchronously.
    using Play = std::function<void(const QString&)>;

    /// With a session, the dialog also shows the groups of the phone notifications and of
    /// "MQTT", whose "Проверить" go through it; without, their settings pass through
    /// unchanged.
    SettingsDialog(const DialogSettings& current, Prompts& prompts, Play play, Confirm confirm,
                   MonitorSession* session = nullptr, QWidget* parent = nullptr);

    /// The values as the dialog shows them now; the spins' values are within their ranges.
    DialogSettings values() const;

    void done(int result) override;

    // Handlers, named after their control and event.
    void onSignalOffDataToggled(bool on);
    void chooseSoundFile();
    void onPlayToggled(bool down);
    void onSoundTestTick();
    void confirm();

private:
    void build(MonitorSession* session);
    /// The language's group, at the top of the column at x; its height.
    int buildLanguage(int x);
    void showValues(const DialogSettings& current);
    void fitGroups();

    Prompts& m_prompts;
    Play m_play;
    Confirm m_confirm;
    /// The sound file in force when the dialog opened, where the file dialog starts.
    QString m_soundFileInForce;
    QTimer* m_soundTestTimer = nullptr;

    QCheckBox* m_autorun = nullptr;
    QCheckBox* m_startInTray = nullptr;
    QCheckBox* m_minimizeToTray = nullptr;
    QCheckBox* m_openComStart = nullptr;
    QCheckBox* m_signalOffData = nullptr;
    QCheckBox* m_signalOffDataSound = nullptr;
    QSpinBox* m_skipRx = nullptr;
    QSpinBox* m_timeSaveFile = nullptr;
    QCheckBox* m_t1Enable = nullptr;
    QCheckBox* m_t2Enable = nullptr;
    QCheckBox* m_hmEnable = nullptr;
    QLineEdit* m_soundFile = nullptr;
    QToolButton* m_playAlarm = nullptr;
    QSpinBox* m_timeSound = nullptr;
    QComboBox* m_language = nullptr;
    QGroupBox* m_sound = nullptr;
    QPushButton* m_yes = nullptr;
    NotifySettingsBox* m_notify = nullptr;
    NotifySettings m_notifyInForce;
    MqttSettingsBox* m_mqtt = nullptr;
    MqttSettings m_mqttInForce;
};
