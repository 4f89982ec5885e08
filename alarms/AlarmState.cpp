/*
 * Holds the latched flags, the enables and the panel colours, and works out what a blink or sound
 * tick signals. Raising and resetting touch only the flags, and blinkTick changes only the
 * colours. A channel is signalled when it is both raised and enabled.
 */
#include "alarms/AlarmState.h"

void AlarmState::latch(const AlarmTrips& trips)
{
    m_raised[index(AlarmChannel::T1)] |= trips.t1;
    m_raised[index(AlarmChannel::T2)] |= trips.t2;
    m_raised[index(AlarmChannel::Humidity)] |= trips.hm;
}

void AlarmState::reset(AlarmChannel channel)
{
    m_raised[index(channel)] = false;
}

void AlarmState::resetAll()
{
    for (AlarmChannel channel : {AlarmChannel::T1, AlarmChannel::T2, AlarmChannel::Humidity})
        reset(channel);
}

bool AlarmState::raised(AlarmChannel channel) const
{
    return m_raised[index(channel)];
}

bool AlarmState::enabled(AlarmChannel channel) const
{
    switch (channel) {
    case AlarmChannel::Humidity:
        return m_enables.hm;
    case AlarmChannel::T2:
        return m_enables.t2;
    case AlarmChannel::T1:
        return m_enables.t1;
    }
    return false;
}

bool AlarmState::red(AlarmChannel channel) const
{
    return m_red[index(channel)];
}

AlarmPhase AlarmState::phase(AlarmChannel channel) const
{
    if (!raised(channel))
        return AlarmPhase::Quiet;
    if (!enabled(channel))
        return AlarmPhase::LatchedSilent;
    return red(channel) ? AlarmPhase::ShowingRed : AlarmPhase::ShowingNormal;
}

BlinkStep AlarmState::blinkTick()
{
    BlinkStep step;
    for (AlarmChannel channel : kBlinkOrder) {
        bool& panelRed = m_red[index(channel)];
        // Clearing the colour here makes a channel signalled anew start by turning red.
        if (!raised(channel) || !enabled(channel)) {
            panelRed = false;
            continue;
        }
        // Listed before the colour is looked at, so the balloon belongs to both halves of the
        // blink.
        step.balloons.append(channel);
        if (panelRed) {
            panelRed = false;
            continue;
        }
        const bool humidityClear = !raised(AlarmChannel::Humidity);
        switch (channel) {
        case AlarmChannel::Humidity:
            step.flash = true;
            break;
        case AlarmChannel::T2:
            step.flash = step.flash || humidityClear;
            break;
        case AlarmChannel::T1:
            // The flash already set by an earlier channel is kept. With T1 enabled and T2 raised
            // but disabled, T1 turns red without a flash.
            step.flash = step.flash || (humidityClear && !raised(AlarmChannel::T2));
            break;
        }
        panelRed = true;
    }
    return step;
}

void AlarmState::takeFlags(const AlarmState& other)
{
    // m_red is left out: with it, each blink would start from the other state's colours instead of
    // those last shown here.
    m_raised = other.m_raised;
    m_noData = other.m_noData;
    m_enables = other.m_enables;
}

bool AlarmState::soundDue(bool noDataSounds) const
{
    for (AlarmChannel channel : kBlinkOrder) {
        if (raised(channel) && enabled(channel))
            return true;
    }
    return m_noData && noDataSounds;
}
