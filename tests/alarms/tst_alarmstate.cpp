/*
 * Drives AlarmState by hand through readings, blink ticks, resets and enable switches, and checks
 * what a window would show and sound after each. No timer runs: a tick is a direct call of
 * blinkTick(), which returns the balloons and the flash of that tick and changes the panel
 * colours. Most tests follow T1 alone; the tables for blinking and sound mix the channels. A latch
 * or a reset changes the phase at once, while a panel changes colour only at a tick, and many of
 * the checks rest on that difference.
 */
#include "alarms/AlarmState.h"

#include <QTest>

// Lets these types be columns of the test tables, which keep their values as QVariant.
Q_DECLARE_METATYPE(AlarmPhase)
Q_DECLARE_METATYPE(AlarmChannel)
Q_DECLARE_METATYPE(AlarmTrips)
Q_DECLARE_METATYPE(AlarmEnables)

namespace {

// What can happen to a channel in one step of the phase table. The table carries it as an int, so
// it needs no metatype declaration.
enum class Event { Reading, Tick, Reset, EnableOn, EnableOff };

AlarmTrips t1Trip()
{
    AlarmTrips trips;
    trips.t1 = true;
    return trips;
}

// Changes T1's switch in a copy of the current enables, so that the other channels keep theirs.
void setT1Enabled(AlarmState& state, bool on)
{
    AlarmEnables enables = state.enables();
    enables.t1 = on;
    state.setEnables(enables);
}

// Brings T1's channel into the given phase the way the program gets there.
void reach(AlarmState& state, AlarmPhase phase)
{
    switch (phase) {
    case AlarmPhase::Quiet:
        break;
    // The channel is disabled before the trip is latched, so it is raised without ever having been
    // shown.
    case AlarmPhase::LatchedSilent:
        setT1Enabled(state, false);
        state.latch(t1Trip());
        break;
    case AlarmPhase::ShowingNormal:
        state.latch(t1Trip());
        break;
    // One tick after the latch: a raised channel starts with a normal panel and turns red at the
    // first tick.
    case AlarmPhase::ShowingRed:
        state.latch(t1Trip());
        state.blinkTick();
        break;
    }
}

} // namespace

class TestAlarmState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void channelPhases_data();
    void channelPhases();
    void disabledChannelEnabledLaterBlinksAtTheNextTick();
    void resetPanelGoesNormalAtTheNextTick();
    void blinkOrderAndFlashRule_data();
    void blinkOrderAndFlashRule();
    void panelsAlternate();
    void soundDue_data();
    void soundDue();
    void latchNeverClears();
};

void TestAlarmState::channelPhases_data()
{
    QTest::addColumn<AlarmPhase>("from");
    QTest::addColumn<int>("event");
    QTest::addColumn<AlarmPhase>("to");
    QTest::addColumn<bool>("balloon");
    QTest::addColumn<bool>("red");

    using P = AlarmPhase;
    const int reading = int(Event::Reading), tick = int(Event::Tick), reset = int(Event::Reset),
              on = int(Event::EnableOn), off = int(Event::EnableOff);
    // A reading over the limit changes the phase but neither the colour nor the balloons; both
    // wait for the tick.
    QTest::newRow("quiet, reading") << P::Quiet << reading << P::ShowingNormal << false << false;
    QTest::newRow("quiet, tick") << P::Quiet << tick << P::Quiet << false << false;
    QTest::newRow("quiet, reset") << P::Quiet << reset << P::Quiet << false << false;
    QTest::newRow("quiet, enable off") << P::Quiet << off << P::Quiet << false << false;
    QTest::newRow("latched silent, tick")
        << P::LatchedSilent << tick << P::LatchedSilent << false << false;
    QTest::newRow("latched silent, reading")
        << P::LatchedSilent << reading << P::LatchedSilent << false << false;
    QTest::newRow("latched silent, reset")
        << P::LatchedSilent << reset << P::Quiet << false << false;
    // The trip was kept while the channel was disabled, so enabling it is enough to show it, with
    // no new reading.
    QTest::newRow("latched silent, enable on")
        << P::LatchedSilent << on << P::ShowingNormal << false << false;
    QTest::newRow("showing normal, tick")
        << P::ShowingNormal << tick << P::ShowingRed << true << true;
    // Readings over the limit keep coming while an alarm lasts. They must not restart the
    // blinking, here or in the red phase below.
    QTest::newRow("showing normal, reading")
        << P::ShowingNormal << reading << P::ShowingNormal << false << false;
    QTest::newRow("showing normal, reset")
        << P::ShowingNormal << reset << P::Quiet << false << false;
    QTest::newRow("showing normal, enable off")
        << P::ShowingNormal << off << P::LatchedSilent << false << false;
    // The balloon comes at the turn back to normal as well, not just at the turn to red.
    QTest::newRow("showing red, tick")
        << P::ShowingRed << tick << P::ShowingNormal << true << false;
    QTest::newRow("showing red, reading")
        << P::ShowingRed << reading << P::ShowingRed << false << true;
    // The panel stays red until the next tick puts it right.
    QTest::newRow("showing red, reset") << P::ShowingRed << reset << P::Quiet << false << true;
    QTest::newRow("showing red, enable off")
        << P::ShowingRed << off << P::LatchedSilent << false << true;
}

// Each row starts from a fresh state: reach() brings T1 into the first phase, one event follows,
// and phase, balloon and colour are compared. The phase is checked before the event too, so that a
// row cannot pass from a wrong start.
void TestAlarmState::channelPhases()
{
    QFETCH(AlarmPhase, from);
    QFETCH(int, event);
    QFETCH(AlarmPhase, to);
    QFETCH(bool, balloon);
    QFETCH(bool, red);

    AlarmState state;
    reach(state, from);
    QCOMPARE(state.phase(AlarmChannel::T1), from);

    // Filled by a tick alone. For the other events it stays as constructed, without balloons,
    // which is why their rows expect none.
    BlinkStep step;
    switch (Event(event)) {
    case Event::Reading:
        state.latch(t1Trip());
        break;
    case Event::Tick:
        step = state.blinkTick();
        break;
    case Event::Reset:
        state.reset(AlarmChannel::T1);
        break;
    case Event::EnableOn:
        setT1Enabled(state, true);
        break;
    case Event::EnableOff:
        setT1Enabled(state, false);
        break;
    }
    QCOMPARE(state.phase(AlarmChannel::T1), to);
    QCOMPARE(step.balloons.contains(AlarmChannel::T1), balloon);
    QCOMPARE(state.red(AlarmChannel::T1), red);

    // Whatever happened, the next tick leaves every panel outside a showing phase normal.
    state.blinkTick();
    // After "showing red, reset" the phase is Quiet with the panel still red; this tick must turn
    // it normal. A channel that was showing normal is now rightly red and is left out of the
    // check.
    if (state.phase(AlarmChannel::T1) != AlarmPhase::ShowingRed)
        QVERIFY(!state.red(AlarmChannel::T1));
}

// A tick on a disabled channel gives no balloon and no colour, but does not use up the trip: after
// enabling, the first tick shows all of it, balloon, flash and red panel.
void TestAlarmState::disabledChannelEnabledLaterBlinksAtTheNextTick()
{
    AlarmState state;
    reach(state, AlarmPhase::LatchedSilent);
    QVERIFY(state.blinkTick().balloons.isEmpty());
    QVERIFY(!state.red(AlarmChannel::T1));

    setT1Enabled(state, true);
    const BlinkStep step = state.blinkTick();
    QCOMPARE(step.balloons, QList<AlarmChannel>{AlarmChannel::T1});
    QVERIFY(step.flash);
    QVERIFY(state.red(AlarmChannel::T1));
}

void TestAlarmState::resetPanelGoesNormalAtTheNextTick()
{
    AlarmState state;
    reach(state, AlarmPhase::ShowingRed);
    state.resetAll();
    QVERIFY(state.red(AlarmChannel::T1));
    // The sound stops with the reset itself, without waiting for the tick that repaints the panel.
    // The argument is false so that the no-data sound plays no part.
    QVERIFY(!state.soundDue(false));
    const BlinkStep step = state.blinkTick();
    QVERIFY(step.balloons.isEmpty());
    QVERIFY(!state.red(AlarmChannel::T1));
}

// The balloons are those of the channels both raised and enabled, in the order humidity, T2, T1.
// In these rows the flash depends on the first raised channel in that order, enabled or not: it
// comes if that channel is enabled. With T2 and T1 raised and T2 disabled, T1 turns red and has
// its balloon, but nothing flashes.
void TestAlarmState::blinkOrderAndFlashRule_data()
{
    QTest::addColumn<AlarmTrips>("raised");
    QTest::addColumn<AlarmEnables>("enables");
    QTest::addColumn<QList<AlarmChannel>>("balloons");
    QTest::addColumn<bool>("flash");

    using C = AlarmChannel;
    const AlarmEnables all;
    const auto trips = [](bool t1, bool t2, bool hm) {
        AlarmTrips t;
        t.t1 = t1;
        t.t2 = t2;
        t.hm = hm;
        return t;
    };
    // The values go in by position, in the order T1, T2, humidity, the same as for trips above.
    const auto enables = [](bool t1, bool t2, bool hm) { return AlarmEnables{t1, t2, hm}; };

    QTest::newRow("T1 alone flashes")
        << trips(true, false, false) << all << QList<C>{C::T1} << true;
    QTest::newRow("T2 alone flashes")
        << trips(false, true, false) << all << QList<C>{C::T2} << true;
    QTest::newRow("humidity alone flashes")
        << trips(false, false, true) << all << QList<C>{C::Humidity} << true;
    QTest::newRow("T1 and T2: balloons T2 then T1")
        << trips(true, true, false) << all << QList<C>{C::T2, C::T1} << true;
    // T2 raised but not shown: T1's own turn to red does not flash, as T2's flag is set.
    QTest::newRow("T1 and T2, T2 disabled: T1's turn does not flash")
        << trips(true, true, false) << enables(true, false, true) << QList<C>{C::T1} << false;
    QTest::newRow("humidity raised but disabled, T2 raised: no flash")
        << trips(false, true, true) << enables(true, true, false) << QList<C>{C::T2} << false;
    QTest::newRow("humidity raised but disabled, T1 raised: no flash")
        << trips(true, false, true) << enables(true, true, false) << QList<C>{C::T1} << false;
    // Three channels turn red in one tick, yet the step carries a single flash flag for all of
    // them.
    QTest::newRow("all three: humidity, T2, T1")
        << trips(true, true, true) << all << QList<C>{C::Humidity, C::T2, C::T1} << true;
    QTest::newRow("all raised, all disabled")
        << trips(true, true, true) << enables(false, false, false) << QList<C>{} << false;
}

// Takes the state through one full blink, a tick to red and a tick back. The enables are set
// before the latch, so a disabled channel is never in a showing phase.
void TestAlarmState::blinkOrderAndFlashRule()
{
    QFETCH(AlarmTrips, raised);
    QFETCH(AlarmEnables, enables);
    QFETCH(QList<AlarmChannel>, balloons);
    QFETCH(bool, flash);

    AlarmState state;
    state.setEnables(enables);
    state.latch(raised);
    const BlinkStep first = state.blinkTick();
    QCOMPARE(first.balloons, balloons);
    QCOMPARE(first.flash, flash);
    // Colour and balloon must agree: a channel without a balloon, whether not raised or disabled,
    // keeps a normal panel.
    for (AlarmChannel channel : kBlinkOrder)
        QCOMPARE(state.red(channel), balloons.contains(channel));

    // Turning back to normal repeats the balloons and never flashes.
    const BlinkStep second = state.blinkTick();
    QCOMPARE(second.balloons, balloons);
    QVERIFY(!second.flash);
    for (AlarmChannel channel : kBlinkOrder)
        QVERIFY(!state.red(channel));
}

// One latch is enough to go on blinking with no further readings. The first, third and fifth ticks
// turn the panel red and flash; the second and fourth turn it back without a flash.
void TestAlarmState::panelsAlternate()
{
    AlarmState state;
    AlarmTrips hm;
    hm.hm = true;
    state.latch(hm);
    QList<bool> phases;
    QList<bool> flashes;
    for (int tick = 0; tick < 5; ++tick) {
        // The tick comes first and the colour is read after it, so both lists describe the same
        // tick. A second call of blinkTick() in the loop would skip every other phase.
        flashes.append(state.blinkTick().flash);
        phases.append(state.red(AlarmChannel::Humidity));
    }
    QCOMPARE(phases, (QList<bool>{true, false, true, false, true}));
    QCOMPARE(flashes, (QList<bool>{true, false, true, false, true}));
}

// Sound is due when a raised channel is enabled, or when data are missing and the caller lets that
// sound. The rows take the two causes singly and then together with a reset.
void TestAlarmState::soundDue_data()
{
    QTest::addColumn<AlarmTrips>("raised");
    QTest::addColumn<AlarmEnables>("enables");
    QTest::addColumn<bool>("noData");
    QTest::addColumn<bool>("noDataSounds");
    QTest::addColumn<bool>("resetAll");
    QTest::addColumn<bool>("due");

    const AlarmEnables all;
    AlarmTrips none;
    AlarmTrips t2;
    t2.t2 = true;
    AlarmTrips hm;
    hm.hm = true;
    // Leave to sound for missing data is no cause by itself: the no-data state must have been
    // raised too.
    QTest::newRow("nothing raised") << none << all << false << true << false << false;
    QTest::newRow("T2 raised") << t2 << all << false << false << false << true;
    QTest::newRow("T2 raised, disabled")
        << t2 << AlarmEnables{true, false, true} << false << false << false << false;
    QTest::newRow("humidity raised") << hm << all << false << false << false << true;
    QTest::newRow("no data, may sound") << none << all << true << true << false << true;
    QTest::newRow("no data, may not sound") << none << all << true << false << false << false;
    QTest::newRow("reset silences the channels") << t2 << all << false << false << true << false;
    // The reset drops T2, so the sound that is still due comes from the missing data alone.
    QTest::newRow("reset leaves the no-data sound") << t2 << all << true << true << true << true;
}

void TestAlarmState::soundDue()
{
    QFETCH(AlarmTrips, raised);
    QFETCH(AlarmEnables, enables);
    QFETCH(bool, noData);
    QFETCH(bool, noDataSounds);
    QFETCH(bool, resetAll);
    QFETCH(bool, due);

    AlarmState state;
    state.setEnables(enables);
    state.latch(raised);
    if (noData)
        state.raiseNoData();
    // Must follow the latch and the no-data call: a reset of a state with nothing raised would
    // show nothing.
    if (resetAll)
        state.resetAll();
    QCOMPARE(state.soundDue(noDataSounds), due);
    // The reset rows expect the no-data state to outlast resetAll(), which clears the channels
    // only.
    QCOMPARE(state.noData(), noData);
}

void TestAlarmState::latchNeverClears()
{
    AlarmState state;
    state.latch(t1Trip());
    // A reading back within the limits, with no trips, must leave T1 raised. Latching adds trips
    // and takes none away; in these tests it is a reset that ends an alarm.
    state.latch(AlarmTrips{});
    QVERIFY(state.raised(AlarmChannel::T1));
    QVERIFY(!state.raised(AlarmChannel::T2));
    QVERIFY(!state.raised(AlarmChannel::Humidity));
}

QTEST_GUILESS_MAIN(TestAlarmState)
#include "tst_alarmstate.moc"
