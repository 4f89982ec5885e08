#include "mqtt/AlarmFlags.h"

#include "alarms/AlarmState.h"

AlarmFlags AlarmFlags::of(const AlarmState& state)
{
    return AlarmFlags{state.raised(AlarmChannel::T1), state.raised(AlarmChannel::T2),
                      state.raised(AlarmChannel::Humidity), state.noData()};
}
