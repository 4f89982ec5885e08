/*
 * Drives the limit edits and the alarm signalling through real widgets. One test class types,
 * pastes and moves the focus in the six limit edits, then compares the texts left in them with the
 * limits read from them; its window is made anew for each test. The other latches trips in an
 * alarm state, lets blink and sound ticks run, then looks at the panels' colours and counts
 * balloons, flashes and plays. Both classes need a QApplication, which the file's own main makes
 * before it runs the two.
 */
#include "alarms/AlarmLimitEdits.h"
#include "alarms/AlarmSound.h"
#include "alarms/AlarmSoundTimer.h"
#include "alarms/AlarmState.h"
#include "alarms/AlarmTimers.h"
#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"
#include "intake/ReadingPanel.h"
#include "intake/ReadingPanels.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order is that of kLimitFields: typedAndLeft uses a name's position here as the index there,
// so EditT2L, at 3, has to match the field at 3. boxesAndStoredLimits lists its expected texts in
// the same order.
const QStringList kEditNames{u"EditT1H"_s, u"EditT1L"_s, u"EditT2H"_s,
                             u"EditT2L"_s, u"EditT3H"_s, u"EditT3L"_s};

} // namespace

// Tests the six limit edits on a shown, active window. Temperatures are held as tenths, so 39,0 is
// the limit 390, while humidity is held as it is written.
class TestAlarmWidgets : public QObject {
    Q_OBJECT

private:
    QLineEdit* edit(const QString& name) const { return m_window->findChild<QLineEdit*>(name); }

    QString focused() const
    {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }

    // Leaves the edit as the user does: Enter moves the focus on, which runs the leave steps.
    void typeAndLeave(const QString& name, const QString& keys)
    {
        QLineEdit* target = edit(name);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, keys);
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(!target->hasFocus());
    }

private Q_SLOTS:
    // Runs before every test and every data row, so each starts from the default limits and a
    // refusal count of zero.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_edits = new AlarmLimitEdits(m_window.get());
        m_edits->t1Box()->setGeometry(10, 10, 97, 73);
        m_edits->t2Box()->setGeometry(10, 90, 97, 73);
        m_edits->humidityBox()->setGeometry(120, 90, 97, 73);
        m_refusals = std::make_unique<QSignalSpy>(m_edits, &AlarmLimitEdits::valueRefused);
        // The file does not exist in the new folder, so this loads the defaults that the tests
        // start from, such as 390 for t1High.
        m_edits->loadSettings(IniFile(m_dir->filePath(QStringLiteral("none.ini"))));
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // A widget has the focus only in the active window; without this wait the focus checks of
        // the tests could run too early.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup()
    {
        m_refusals.reset();
        m_window.reset();
        m_dir.reset();
    }

    void boxesAndStoredLimits()
    {
        QCOMPARE(m_edits->t1Box()->title(), QStringLiteral("Т1 Тревога"));
        QCOMPARE(m_edits->t2Box()->title(), QStringLiteral("Т2 Тревога"));
        QCOMPARE(m_edits->humidityBox()->title(), QStringLiteral("Влажность"));
        for (QGroupBox* box : {m_edits->t1Box(), m_edits->t2Box(), m_edits->humidityBox()}) {
            QStringList labels;
            for (QLabel* label : box->findChildren<QLabel*>())
                labels.append(label->text());
            QCOMPARE(labels, (QStringList{QStringLiteral("Выше"), QStringLiteral("Ниже")}));
        }
        QStringList texts;
        for (const QString& name : kEditNames)
            texts.append(edit(name)->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("39,0"), QStringLiteral("35,0"),
                                     QStringLiteral("39,0"), QStringLiteral("35,0"),
                                     QStringLiteral("90"), QStringLiteral("30")}));
        QCOMPARE(m_edits->limits().t1Low, 350);
        QCOMPARE(m_edits->limits().hmLow, 30);

        const QString path = m_dir->filePath(QStringLiteral("stored.ini"));
        // Temperatures are stored in tenths: 55 is shown as 05,5 and -5 as -00,5, padded to two
        // digits before the comma. T3_HI fills the humidity limit, with 85 kept as 85.
        writeFile(path, "[Alarm]\r\nT1_HI=55\r\nT2_LOW=-5\r\nT3_HI=85\r\n");
        QSignalSpy changed(m_edits, &AlarmLimitEdits::limitsChanged);
        m_edits->loadSettings(IniFile(path));
        // The texts change one by one; the last limits told are the stored ones.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).value<AlarmLimits>(), m_edits->limits());
        changed.clear();
        m_edits->loadSettings(IniFile(path));
        QVERIFY(changed.isEmpty());
        QCOMPARE(edit(QStringLiteral("EditT1H"))->text(), QStringLiteral("05,5"));
        QCOMPARE(edit(QStringLiteral("EditT2L"))->text(), QStringLiteral("-00,5"));
        QCOMPARE(m_edits->limits().t1High, 55);
        QCOMPARE(m_edits->limits().t2Low, -5);
        QCOMPARE(m_edits->limits().hmHigh, 85);
    }

    void enterMovesAlongTheSixAndWraps()
    {
        edit(QStringLiteral("EditT1H"))->setFocus();
        QTRY_COMPARE(focused(), QStringLiteral("EditT1H"));
        QStringList visited;
        // Six presses from EditT1H pass each edit once and end where they began. The focused
        // widget is asked for anew each time, as the key has to go to the edit just reached.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            visited.append(focused());
        }
        QCOMPARE(visited, (QStringList{u"EditT1L"_s, u"EditT2H"_s, u"EditT2L"_s, u"EditT3H"_s,
                                       u"EditT3L"_s, u"EditT1H"_s}));
    }

    void typedAndLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("refusal");

        const QString none;
        QTest::newRow("38") << QStringLiteral("EditT1H") << QStringLiteral("38")
                            << QStringLiteral("38,0") << 380 << none;
        QTest::newRow(",5") << QStringLiteral("EditT1L") << QStringLiteral(",5")
                            << QStringLiteral("0,5") << 5 << none;
        QTest::newRow("lone comma") << QStringLiteral("EditT2H") << QStringLiteral(",")
                                    << QStringLiteral("0,0") << 0 << none;
        QTest::newRow("empty") << QStringLiteral("EditT2L") << QStringLiteral("")
                               << QStringLiteral("0,0") << 0 << none;
        QTest::newRow("point typed") << QStringLiteral("EditT1H") << QStringLiteral("39.5")
                                     << QStringLiteral("39,5") << 395 << none;
        // The 7 is dropped as it is typed, since the comma already has one digit after it, so no
        // refusal is told: 39,57 ends as 39,5 and 395.
        QTest::newRow("third digit refused") << QStringLiteral("EditT1H") << QStringLiteral("39,57")
                                             << QStringLiteral("39,5") << 395 << none;
        QTest::newRow("letters refused") << QStringLiteral("EditT1H") << QStringLiteral("3a8")
                                         << QStringLiteral("38,0") << 380 << none;
        QTest::newRow("50,0 accepted") << QStringLiteral("EditT1H") << QStringLiteral("50,0")
                                       << QStringLiteral("50,0") << 500 << none;
        // A value over the range passes the key filter and is caught on leaving: the refusal
        // quotes 50,1 and the edit goes to 0,0, not back to the limit it had.
        QTest::newRow("50,1 refused")
            << QStringLiteral("EditT1H") << QStringLiteral("50,1") << QStringLiteral("0,0") << 0
            << QStringLiteral("Не в диапазоне (0..50.0)  \"50,1\"");
        QTest::newRow("trailing comma") << QStringLiteral("EditT2H") << QStringLiteral("39,")
                                        << QStringLiteral("39,0") << 390 << none;
        QTest::newRow("two commas") << QStringLiteral("EditT2H") << QStringLiteral("3,,")
                                    << QStringLiteral("0,0") << 0 << none;
        QTest::newRow("99 accepted") << QStringLiteral("EditT3H") << QStringLiteral("99")
                                     << QStringLiteral("99") << 99 << none;
        // Humidity falls back to 50 where a temperature falls back to 0.
        QTest::newRow("100 refused")
            << QStringLiteral("EditT3H") << QStringLiteral("100") << QStringLiteral("50") << 50
            << QStringLiteral("Не в диапазоне (0..99)  \"100\"");
        // In a temperature the point becomes a comma; here it is dropped and the digits close up,
        // so 4.5 becomes 45.
        QTest::newRow("point refused in humidity")
            << QStringLiteral("EditT3L") << QStringLiteral("4.5") << QStringLiteral("45") << 45
            << none;
        // Unlike a temperature, which becomes 0,0, an empty humidity stays empty on leaving and
        // the limit keeps its default of 30.
        QTest::newRow("empty humidity left alone")
            << QStringLiteral("EditT3L") << QStringLiteral("") << QStringLiteral("") << 30 << none;
    }

    void typedAndLeft()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, refusal);

        typeAndLeave(name, keys);
        QCOMPARE(edit(name)->text(), text);
        const int index = int(kEditNames.indexOf(name));
        // Picks the limit that belongs to the edit through the pointer to member at the same
        // index, so one check serves temperatures and humidity.
        QCOMPARE(m_edits->limits().*kLimitFields[std::size_t(index)].value, limit);
        QCOMPARE(m_refusals->count(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(m_refusals->at(0).at(0).toString(), refusal);
    }

    void pastedTextsAreReadByTheirValue_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        // Cut off, not rounded: 39,55 gives 395, where rounding would give 396.
        QTest::newRow("second decimal dropped")
            << QStringLiteral("39,55") << QStringLiteral("39,5") << 395;
        QTest::newRow("not a number") << QStringLiteral("abc") << QStringLiteral("0,0") << 0;
        QTest::newRow("two commas") << QStringLiteral("3,9,5") << QStringLiteral("0,0") << 0;
    }

    void pastedTextsAreReadByTheirValue()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(int, limit);
        QLineEdit* t2High = edit(QStringLiteral("EditT2H"));
        t2High->setFocus();
        QTRY_VERIFY(t2High->hasFocus());
        // setText sends no key events, so the text gets past the key filter and it is left to the
        // leaving step to put it right.
        t2High->setText(pasted);
        edit(QStringLiteral("EditT3H"))->setFocus();
        QCOMPARE(t2High->text(), text);
        QCOMPARE(m_edits->limits().t2High, limit);
    }

    void shortcutsOfTheClipboardAreDiscarded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        for (const QString& name : {u"EditT1H"_s, u"EditT3H"_s}) {
            QTest::addRow("%s paste", qPrintable(name))
                << name << QKeySequence(QKeySequence::Paste);
            QTest::addRow("%s cut", qPrintable(name)) << name << QKeySequence(QKeySequence::Cut);
            QTest::addRow("%s copy", qPrintable(name)) << name << QKeySequence(QKeySequence::Copy);
            QTest::addRow("%s Shift+Insert", qPrintable(name))
                << name << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
        }
    }

    // Their control characters are refused like any other: neither the edit nor the clipboard
    // changes.
    void shortcutsOfTheClipboardAreDiscarded()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        const QString copied = u"T1=37,5  T2=36,8  T3=29,6  HM=54"_s;
        QApplication::clipboard()->setText(copied);
        QLineEdit* target = edit(name);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        const QString before = target->text();
        // With everything selected a cut would empty the edit, a copy would replace the clipboard
        // and a paste would overwrite the text, so each would be noticed.
        target->selectAll();
        QTest::keySequence(target, keys);
        QCOMPARE(target->text(), before);
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    void menuPasteGoesThroughTheKeyFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("left");
        QTest::newRow("column of temperatures")
            << u"EditT1H"_s << u"37,5\r\n37,6\r\n37,7\r\n"_s << u"37,5"_s;
        QTest::newRow("a point for the comma") << u"EditT2L"_s << u"36.8"_s << u"36,8"_s;
        // The digits alone would run on as 5455, so the row shows that the second line is not
        // joined to the first.
        QTest::newRow("column of humidities") << u"EditT3H"_s << u"54\r\n55\r\n"_s << u"54"_s;
        QTest::newRow("letters around") << u"EditT3L"_s << u"HM=54%"_s << u"54"_s;
    }

    // A paste through the edit's menu keeps to what typing lets in, so a column copy pasted
    // into a limit gives its first value instead of a text the limit cannot be read from.
    void menuPasteGoesThroughTheKeyFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, copied);
        QFETCH(QString, left);
        QApplication::clipboard()->setText(copied);
        QLineEdit* target = edit(name);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        // The paste has to replace the old text: with 39,0 still there and nothing selected, a
        // typed digit is refused for the comma second to last.
        target->selectAll();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &click);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The entry is found by its translated name; startsWith allows for a shortcut written
        // after it.
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions())
            if (action->text().startsWith(paste))
                action->trigger();
        // Triggering an action from code does not close the popup, and an open one would take the
        // input of what follows.
        menu->close();
        QCOMPARE(target->text(), left);
    }

    // A digit is refused while the comma stands second to last and nothing is selected, because
    // the one decimal is already there; over a selection it is taken.
    void commaSecondToLastWithAndWithoutASelection()
    {
        QLineEdit* t1High = edit(QStringLiteral("EditT1H"));
        t1High->setFocus();
        QTRY_VERIFY(t1High->hasFocus());
        t1High->setCursorPosition(0);
        QTest::keyClick(t1High, Qt::Key_5);
        QCOMPARE(t1High->text(), QStringLiteral("39,0"));
        t1High->setSelection(0, 2);
        // The 3 replaces the selected 39 and gives 3,0; the selection is then gone, so the 7 is
        // refused.
        QTest::keyClick(t1High, Qt::Key_3);
        QTest::keyClick(t1High, Qt::Key_7);
        QCOMPARE(t1High->text(), QStringLiteral("3,0"));
        QCOMPARE(m_edits->limits().t1High, 30);
        t1High->end(false);
        // With the 0 deleted the comma is last, so there is room for one decimal again: a 7 after
        // "3," gives 3,7, the limit 37.
        QTest::keyClick(t1High, Qt::Key_Backspace);
        QCOMPARE(t1High->text(), QStringLiteral("3,"));
        QTest::keyClick(t1High, Qt::Key_7);
        QCOMPARE(t1High->text(), QStringLiteral("3,7"));
        QCOMPARE(m_edits->limits().t1High, 37);
    }

    void windowLosingTheFocusIsNoLeaving()
    {
        // Another window or a message box coming up leaves the text as the user typed it.
        QLineEdit* t1High = edit(QStringLiteral("EditT1H"));
        // Without its decimal, 38 shows whether the leaving step ran: it would turn the text into
        // 38,0.
        t1High->setText(QStringLiteral("38"));
        for (Qt::FocusReason reason :
             {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
            QFocusEvent away(QEvent::FocusOut, reason);
            QApplication::sendEvent(t1High, &away);
            QCOMPARE(t1High->text(), QStringLiteral("38"));
        }
        QFocusEvent moved(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(t1High, &moved);
        QCOMPARE(t1High->text(), QStringLiteral("38,0"));
    }

    // The limits are taken together, and an empty EditT1H keeps the whole set as it was: the 33,3
    // and 20 set meanwhile count only once it holds a number again.
    void emptyT1HighStopsEveryParse()
    {
        QLineEdit* t1High = edit(QStringLiteral("EditT1H"));
        t1High->clear();
        edit(QStringLiteral("EditT2L"))->setText(QStringLiteral("33,3"));
        edit(QStringLiteral("EditT3L"))->setText(QStringLiteral("20"));
        QCOMPARE(m_edits->limits().t1High, 390);
        QCOMPARE(m_edits->limits().t2Low, 350);
        QCOMPARE(m_edits->limits().hmLow, 30);
        t1High->setText(QStringLiteral("39,0"));
        QCOMPARE(m_edits->limits().t2Low, 333);
        QCOMPARE(m_edits->limits().hmLow, 20);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // Not held by a smart pointer: init builds it on the window anew, and it must not be used
    // between cleanup and the next init.
    AlarmLimitEdits* m_edits = nullptr;
    std::unique_ptr<QSignalSpy> m_refusals;
};

// The blink and the sound timers, driven tick by tick.
class TestAlarmTimers : public QObject {
    Q_OBJECT

private:
    // What the two timers work on, wired without a session. The members are built in the order
    // written and destroyed in reverse, so what signalling and sounding are given has to stand
    // above them, and the window outlives the panels and timers put on it.
    struct Fixture {
        Fixture()
        {
            window.resize(200, 100);
            sounding.setTimeSound(1);
            // The flags' owner does what is asked of it, as the session does.
            QObject::connect(&signalling, &AlarmTimers::resetRequested, &signalling,
                             [this](AlarmChannel channel) { state.reset(channel); });
            // Both lambdas run inside the emit, as sender and receiver share one thread, so the
            // flags are already down when resetAll returns.
            QObject::connect(&signalling, &AlarmTimers::resetAllRequested, &signalling,
                             [this] { state.resetAll(); });
        }

        AlarmState state;
        NoDataWatchdog watchdog;
        AlarmSound sound;
        QWidget window;
        ReadingPanels panels{&window};
        AlarmTimers signalling{state, panels, &window};
        AlarmSoundTimer sounding{state, watchdog, sound};
        QSignalSpy balloons{&signalling, &AlarmTimers::balloonRequested};
        QSignalSpy flashes{&signalling, &AlarmTimers::flashed};
        QSignalSpy plays{&sound, &AlarmSound::started};
    };

    static AlarmTrips trips(bool t1, bool t2, bool hm)
    {
        AlarmTrips t;
        t.t1 = t1;
        t.t2 = t2;
        t.hm = hm;
        return t;
    }

private Q_SLOTS:
    // The first tick colours, the next one takes the colour off, and a flash is counted only for
    // the colouring tick.
    void blinkColoursPanelsAndAsksForBalloons()
    {
        Fixture f;
        f.state.latch(trips(true, true, false));
        f.signalling.blinkTick();
        QVERIFY(f.panels.t1()->hasAlarmColour());
        QVERIFY(f.panels.t2()->hasAlarmColour());
        QVERIFY(!f.panels.wetBulb()->hasAlarmColour());
        QCOMPARE(f.balloons.count(), 2);
        QCOMPARE(f.balloons.at(0).at(0).toString(), QStringLiteral("Температура T2"));
        QCOMPARE(f.balloons.at(1).at(0).toString(), QStringLiteral("Температура T1"));
        QCOMPARE(f.balloons.at(1).at(1).toString(),
                 QStringLiteral("За пределами допустимых значений!"));
        QCOMPARE(f.balloons.at(1).at(2).toInt(), 10);
        QCOMPARE(f.flashes.count(), 1);

        f.signalling.blinkTick();
        QVERIFY(!f.panels.t1()->hasAlarmColour());
        QVERIFY(!f.panels.t2()->hasAlarmColour());
        QCOMPARE(f.flashes.count(), 1);
        // A minute of blinking asks for no balloon again, only repeats the two.
        QSignalSpy repeats(&f.signalling, &AlarmTimers::balloonRepeated);
        // The number of ticks follows the interval: at 500 ms, for example, it would be 120, with
        // 240 repeats, one for each of the two channels on every tick, coloured or not.
        for (int tick = 0; tick < 60000 / AlarmTimers::kBlinkIntervalMs; ++tick)
            f.signalling.blinkTick();
        QCOMPARE(f.balloons.count(), 2);
        QCOMPARE(repeats.count(), 2 * (60000 / AlarmTimers::kBlinkIntervalMs));
        QCOMPARE(repeats.last().at(0).toString(), QStringLiteral("Температура T1"));
    }

    void balloonAgainOnlyWhenTheChannelIsSignalledAnew_data()
    {
        QTest::addColumn<bool>("byReset");
        QTest::newRow("reset and raised again") << true;
        QTest::newRow("disabled and enabled again") << false;
    }

    void balloonAgainOnlyWhenTheChannelIsSignalledAnew()
    {
        QFETCH(bool, byReset);
        Fixture f;
        f.state.latch(trips(true, false, false));
        f.signalling.blinkTick();
        f.signalling.blinkTick();
        QCOMPARE(f.balloons.count(), 1);
        if (byReset)
            f.signalling.resetAll();
        else
            f.state.setEnables({false, true, true});
        f.signalling.blinkTick();
        QCOMPARE(f.balloons.count(), 1);
        // A reset dropped the trip, so it has to be latched again; disabling keeps it, so enabling
        // alone brings the balloon back.
        if (byReset)
            f.state.latch(trips(true, false, false));
        else
            f.state.setEnables({true, true, true});
        f.signalling.blinkTick();
        QCOMPARE(f.balloons.count(), 2);
        QCOMPARE(f.balloons.at(1).at(0).toString(), QStringLiteral("Температура T1"));
    }

    // The panel number is the index into the test's own array of t1, t2 and wetBulb, so the
    // humidity alarm belongs to the wet bulb's panel.
    void doubleClickResetsItsPanelsChannel_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<AlarmChannel>("channel");
        QTest::newRow("Panel1") << 0 << AlarmChannel::T1;
        QTest::newRow("Panel2") << 1 << AlarmChannel::T2;
        QTest::newRow("Panel3") << 2 << AlarmChannel::Humidity;
    }

    void doubleClickResetsItsPanelsChannel()
    {
        QFETCH(int, panel);
        QFETCH(AlarmChannel, channel);
        Fixture f;
        f.state.latch(trips(true, true, true));
        f.state.raiseNoData();
        f.signalling.blinkTick();
        ReadingPanel* const panels[] = {f.panels.t1(), f.panels.t2(), f.panels.wetBulb()};
        QTest::mouseDClick(panels[panel], Qt::LeftButton);
        for (AlarmChannel each : kBlinkOrder)
            QCOMPARE(f.state.raised(each), each != channel);
        QVERIFY(f.state.noData());
        // Still red until the next tick.
        QVERIFY(panels[panel]->hasAlarmColour());
        // Two ticks are needed: the first is the half of the blink without colour, when a channel
        // still raised would lose its colour too; the second would colour it again.
        f.signalling.blinkTick();
        f.signalling.blinkTick();
        QVERIFY(!panels[panel]->hasAlarmColour());
    }

    // The reset clears the trips but not the no-data flag, which goes on sounding until
    // clearNoData.
    void resetAllLeavesTheNoDataSound()
    {
        Fixture f;
        // Both switches are on, so the first count of 0 comes from the no-data flag being down and
        // not from a sound turned off.
        f.watchdog.setWarns(true);
        f.watchdog.setSounds(true);
        f.state.latch(trips(true, false, true));
        f.signalling.resetAll();
        f.sounding.soundTick();
        QCOMPARE(f.plays.count(), 0);
        f.state.raiseNoData();
        f.signalling.resetAll();
        f.sounding.soundTick();
        QCOMPARE(f.plays.count(), 1);
        f.state.clearNoData();
        f.sounding.soundTick();
        QCOMPARE(f.plays.count(), 1);
    }

    void timeSoundZeroStopsOnlyTheSound()
    {
        Fixture f;
        f.sounding.setTimeSound(2);
        QVERIFY(f.sounding.isRunning());
        f.sounding.setTimeSound(0);
        QVERIFY(!f.sounding.isRunning());
        f.state.latch(trips(true, false, false));
        // No tick is called here: the wait runs the event loop, and the blink timer has to fire by
        // itself while the sound timer stands still.
        QTRY_VERIFY(f.panels.t1()->hasAlarmColour());
        QCOMPARE(f.balloons.count(), 1);
        QCOMPARE(f.plays.count(), 0);
    }
};

// The results are joined with |, not ||, so both classes run even if one fails, and the exit code
// is non-zero if either does.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestAlarmWidgets edits;
    TestAlarmTimers signalling;
    return QTest::qExec(&edits, argc, argv) | QTest::qExec(&signalling, argc, argv);
}

#include "tst_alarmwidgets.moc"
