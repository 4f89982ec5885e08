/*
 * Gathers the three channels' raised states and the caller's data silence into one value.
 */
#include "mqtt/AlarmFlags.h"

#include "alarms/AlarmState.h"

AlarmFlags AlarmFlags::of(const AlarmState& state, bool dataSilent)
{
    return AlarmFlags{state.raised(AlarmChannel::T1), state.raised(AlarmChannel::T2),
                      state.raised(AlarmChannel::Humidity), dataSilent};
}
