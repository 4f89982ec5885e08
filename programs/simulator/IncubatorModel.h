#pragma once

#include "programs/simulator/SimulatedPacket.h"

#include <QRandomGenerator>

#include <cstdint>

/// A running incubator and its controller, in simulated time.
///
/// The controller holds the air (T1) near 37.7 °C by switching the heater with hysteresis and
/// the wet bulb (T3) about 7.2 to 8.0 °C under the air, which the psychrometer reads as 54 to
/// 59 % relative humidity, by switching the humidifier. T2 follows T1 a little lower. The tray
/// turns for a few seconds at a fixed interval, alternating direction. At another interval the
/// heater sticks on: T1 climbs past 39.0 °C, the controller sounds the alarm, trips the
/// emergency relay and cools until T1 is back at the set point.
/// Temperatures drift towards their targets in first-order lags, with a little noise on the
/// air and on every reading. The same seed gives the same run.
class IncubatorModel {
public:
    /// Intervals in simulated seconds; 0 means never. The first turn and the first excursion
    /// come one interval after the start.
    IncubatorModel(std::uint32_t seed, double turnEverySeconds, double excursionEverySeconds);

    /// Moves simulated time on by `seconds` (> 0) and gives the controller's reading then.
    SimulatedPacket advance(double seconds);

    /// Simulated seconds since the start.
    double elapsedSeconds() const { return m_elapsed; }

    /// Whether the stuck heater or the emergency cooling that follows it is under way.
    bool inExcursion() const { return m_heaterStuck || m_cooling; }

    /// Mains power: without it the controller and its outputs are off (it sends nothing that
    /// anyone could receive) and the air cools towards the room.
    void setPowered(bool powered);

    /// A heater that has burnt out: the controller still switches it on, and no heat comes.
    void setHeaterBroken(bool broken) { m_heaterBroken = broken; }

private:
    void moveAir(double seconds);
    void control(double t1, double t2, double t3);
    double readCelsius(double celsius);
    double noise(double amplitude);

    QRandomGenerator m_random;
    double m_turnEvery;
    double m_excursionEvery;

    double m_elapsed = 0;
    double m_t1 = 37.7;
    double m_t2 = 37.5;
    double m_depression = 7.6; ///< T1 minus T3, in °C.

    bool m_heating = false;
    bool m_humidifier = false;
    bool m_heaterStuck = false;
    bool m_cooling = false;
    bool m_alarm = false;
    bool m_difference = false;
    bool m_powered = true;
    bool m_heaterBroken = false;

    double m_nextTurn;
    double m_turnEnds = -1;
    int m_turns = 0; ///< Turns started; even ones go in reverse.
    double m_nextExcursion;
};
