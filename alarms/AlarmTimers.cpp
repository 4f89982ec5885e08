/*
 * Turns the owner's flags into what the user sees: each tick copies them into m_shown, advances
 * that copy by one blink, and passes the result on as balloon signals, a taskbar alert and panel
 * colours. Resets go the other way, as requests only, so a panel changes at the first tick after
 * the owner has cleared the flag.
 */
#include "alarms/AlarmTimers.h"

#include "alarms/AlarmState.h"
#include "intake/ReadingPanels.h"

#include <QApplication>

namespace {

// Also searched backwards by the double-click handler, where a panel that no channel maps to
// requests nothing.
ReadingPanels::Panel panelOf(AlarmChannel channel)
{
    switch (channel) {
    case AlarmChannel::Humidity:
        return ReadingPanels::Panel::WetBulb;
    case AlarmChannel::T2:
        return ReadingPanels::Panel::T2;
    case AlarmChannel::T1:
        break;
    }
    return ReadingPanels::Panel::T1;
}

} // namespace

AlarmTimers::AlarmTimers(const AlarmState& flags, ReadingPanels& panels, QWidget* window,
                         QObject* parent)
    : QObject(parent)
    , m_flags(flags)
    , m_panels(panels)
    , m_window(window)
{
    m_blinkTimer.setInterval(kBlinkIntervalMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &AlarmTimers::blinkTick);
    m_blinkTimer.start();

    connect(&m_panels, &ReadingPanels::doubleClicked, this, [this](ReadingPanels::Panel panel) {
        for (AlarmChannel channel : kBlinkOrder) {
            if (panelOf(channel) == panel)
                Q_EMIT resetRequested(channel);
        }
    });
}

void AlarmTimers::blinkTick()
{
    m_shown.takeFlags(m_flags);
    const BlinkStep step = m_shown.blinkTick();
    // A balloon shown again at every blink reaches a notification service as a new message
    // each time: one is asked for when a channel begins to be signalled, none while it goes on.
    for (AlarmChannel channel : step.balloons) {
        const QString text = tr("За пределами допустимых значений!");
        if (m_ballooned.contains(channel))
            Q_EMIT balloonRepeated(alarmTitle(channel), text, 10);
        else
            Q_EMIT balloonRequested(alarmTitle(channel), text, 10);
    }
    // Replaced only after the loop has compared with the previous blink. A channel reset and
    // raised again between two ticks was never absent, so it counts as repeated.
    m_ballooned = step.balloons;
    if (step.flash) {
        QApplication::alert(m_window);
        Q_EMIT flashed();
    }
    for (AlarmChannel channel : kBlinkOrder)
        m_panels.setAlarmColour(panelOf(channel), m_shown.red(channel));
}

void AlarmTimers::resetAll()
{
    Q_EMIT resetAllRequested();
}
