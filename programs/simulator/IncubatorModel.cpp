#include "programs/simulator/IncubatorModel.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kSetPoint = 37.7;
constexpr double kHeatOnBelow = 37.6;
constexpr double kHeatOffAbove = 37.8;
constexpr double kCoolOnFrom = 39.5;
constexpr double kAlarmBelow = 35.0;
constexpr double kAlarmAbove = 39.0;
constexpr double kAlarmMargin = 0.1;
constexpr double kDifferenceOnAbove = 1.0;
constexpr double kDifferenceOffBelow = 0.8;

// The air settles towards the heater's full power or the room, slowly; emergency cooling is
// a fan and pulls it down much faster.
constexpr double kRoom = 22.0;
constexpr double kHeaterLimit = 60.0;
constexpr double kAirLagSeconds = 900.0;
constexpr double kCoolingLagSeconds = 240.0;
constexpr double kT2Below = 0.2;
constexpr double kT2LagSeconds = 20.0;

// Wet-bulb depression: the humidifier wets the air until the depression is small, without it
// the air dries out.
constexpr double kHumidifyOnAbove = 8.0;
constexpr double kHumidifyOffBelow = 7.2;
constexpr double kHumidDepression = 4.0;
constexpr double kDryDepression = 11.0;
constexpr double kHumidityLagSeconds = 600.0;

constexpr double kTurnSeconds = 8.0;

// Noise on the air per square root of a second, and on each reading, in °C.
constexpr double kAirNoise = 0.004;
constexpr double kReadingNoise = 0.04;

double towards(double value, double target, double lagSeconds, double seconds)
{
    return target + (value - target) * std::exp(-seconds / lagSeconds);
}

double firstAt(double every)
{
    return every > 0 ? every : std::numeric_limits<double>::infinity();
}

} // namespace

IncubatorModel::IncubatorModel(std::uint32_t seed, double turnEverySeconds,
                               double excursionEverySeconds)
    : m_random(seed)
    , m_turnEvery(turnEverySeconds)
    , m_excursionEvery(excursionEverySeconds)
    , m_nextTurn(firstAt(turnEverySeconds))
    , m_nextExcursion(firstAt(excursionEverySeconds))
{}

SimulatedPacket IncubatorModel::advance(double seconds)
{
    m_elapsed += seconds;
    moveAir(seconds);

    SimulatedPacket packet;
    packet.t1Raw = SimulatedPacket::rawFromCelsius(readCelsius(m_t1));
    packet.t2Raw = SimulatedPacket::rawFromCelsius(readCelsius(m_t2));
    packet.t3Raw = SimulatedPacket::rawFromCelsius(readCelsius(m_t1 - m_depression));
    if (!m_powered)
        return packet;
    // The controller acts on the same readings it reports.
    control(packet.t1Raw / 16.0, packet.t2Raw / 16.0, packet.t3Raw / 16.0);

    using Output = SimulatedPacket::Output;
    const bool turning = m_elapsed < m_turnEnds;
    packet.setOutput(Output::SoundAlarm, m_alarm);
    packet.setOutput(Output::Heating, m_heating);
    packet.setOutput(Output::TemperatureDifference, m_difference);
    packet.setOutput(Output::Humidifier, m_humidifier);
    packet.setOutput(Output::TrayMovement, turning);
    packet.setOutput(Output::TrayReverse, turning && m_turns % 2 == 0);
    packet.setOutput(Output::EmergencyCooling, m_cooling);
    packet.setOutput(Output::EmergencyRelay, m_cooling);
    return packet;
}

void IncubatorModel::moveAir(double seconds)
{
    if (m_cooling)
        m_t1 = towards(m_t1, kRoom, kCoolingLagSeconds, seconds);
    else
        m_t1 = towards(m_t1, m_heating && !m_heaterBroken ? kHeaterLimit : kRoom, kAirLagSeconds,
                       seconds);
    m_t1 += noise(kAirNoise * std::sqrt(seconds));
    m_t2 = towards(m_t2, m_t1 - kT2Below, kT2LagSeconds, seconds);
    m_depression = towards(m_depression, m_humidifier ? kHumidDepression : kDryDepression,
                           kHumidityLagSeconds, seconds);
}

void IncubatorModel::setPowered(bool powered)
{
    m_powered = powered;
    if (powered)
        return;
    m_heating = false;
    m_humidifier = false;
    m_heaterStuck = false;
    m_cooling = false;
    m_alarm = false;
    m_difference = false;
    m_turnEnds = -1;
}

void IncubatorModel::control(double t1, double t2, double t3)
{
    if (m_elapsed >= m_nextExcursion) {
        if (!inExcursion())
            m_heaterStuck = true;
        // Those due while the power was off are gone, not made up for one after another.
        while (m_nextExcursion <= m_elapsed)
            m_nextExcursion += m_excursionEvery;
    }

    if (t1 >= kCoolOnFrom) {
        // The emergency relay cuts the heater, stuck or not.
        m_cooling = true;
        m_heaterStuck = false;
    } else if (t1 <= kSetPoint) {
        m_cooling = false;
    }

    if (m_cooling)
        m_heating = false;
    else if (m_heaterStuck || t1 < kHeatOnBelow)
        m_heating = true;
    else if (t1 > kHeatOffAbove)
        m_heating = false;

    const double depression = t1 - t3;
    if (depression > kHumidifyOnAbove)
        m_humidifier = true;
    else if (depression < kHumidifyOffBelow)
        m_humidifier = false;

    // The alarm holds until both temperatures are well back inside, so that it does not
    // flicker with the last bit of a reading.
    const auto outside = [](double t, double margin) {
        return t < kAlarmBelow + margin || t > kAlarmAbove - margin;
    };
    if (outside(t1, 0) || outside(t2, 0))
        m_alarm = true;
    else if (!outside(t1, kAlarmMargin) && !outside(t2, kAlarmMargin))
        m_alarm = false;
    const double difference = std::abs(t1 - t2);
    if (difference > kDifferenceOnAbove)
        m_difference = true;
    else if (difference < kDifferenceOffBelow)
        m_difference = false;

    if (m_elapsed >= m_nextTurn) {
        m_turnEnds = m_elapsed + kTurnSeconds;
        ++m_turns;
        while (m_nextTurn <= m_elapsed)
            m_nextTurn += m_turnEvery;
    }
}

double IncubatorModel::readCelsius(double celsius)
{
    return celsius + noise(kReadingNoise);
}

double IncubatorModel::noise(double amplitude)
{
    return amplitude * (2.0 * m_random.generateDouble() - 1.0);
}
