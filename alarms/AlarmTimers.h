#pragma once

#include "alarms/AlarmChannel.h"
#include "alarms/AlarmState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class ReadingPanels;
class QWidget;

/// Shows the latched alarms: the blink timer `TimerAlarm` colours the panels, flashes the
/// taskbar button and asks for the balloons (the sound is AlarmSoundTimer's). Double-clicking
/// a panel asks for its channel's reset. The flags are only read: their owner resets them.
class AlarmTimers : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkIntervalMs = 700;

    /// Starts the timer. The collaborators must outlive this object; window is the one whose
    /// taskbar button flashes.
    AlarmTimers(const AlarmState& flags, ReadingPanels& panels, QWidget* window,
                QObject* parent = nullptr);

public Q_SLOTS:
    /// `TimerAlarmTimer`.
    void blinkTick();
    /// "Сброс тревоги": asks for the reset of the three channels; the no-data sound stays.
    void resetAll();

Q_SIGNALS:
    /// A balloon to show with the warning icon: once when a channel begins to be signalled
    /// (raised and enabled), again only after it was reset or disabled and is signalled anew.
    void balloonRequested(const QString& title, const QString& text, int seconds);
    /// The same balloon at each later blink while its channel is signalled: for what shows it
    /// in place without a message (the window's own line), never for a notification.
    void balloonRepeated(const QString& title, const QString& text, int seconds);
    /// The taskbar button was flashed.
    void flashed();
    /// The user double-clicked the channel's panel.
    void resetRequested(AlarmChannel channel);
    /// The user asked for "Сброс тревоги".
    void resetAllRequested();

private:
    const AlarmState& m_flags;
    // The flags as the panels blink them: the owner's flags, this display's colours.
    AlarmState m_shown;
    ReadingPanels& m_panels;
    QWidget* m_window;
    QTimer m_blinkTimer;
    /// The channels signalled at the last blink.
    QList<AlarmChannel> m_ballooned;
};
