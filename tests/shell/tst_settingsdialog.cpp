/*
 * Drives the settings dialog as a user would and checks what comes out of it. Some cases build the
 * dialog alone with callbacks that record the sounds played and the values confirmed. Others write
 * a settings file, start the main window on it, act inside the modal dialog and then compare the
 * stored keys, the live objects and the autorun entry. They share a fixture rebuilt around each
 * test, whose prompts object records messages, file pickers and modal openings as text and
 * supplies the answers. The settings file must be in place before the window is built, and the
 * modal hook must be set before the menu action is triggered.
 */
#include "tests/support/WindowFixture.h"

#include "alarms/AlarmSoundTimer.h"
#include "alarms/NoDataWatchdog.h"
#include "base/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDialog.h"
#include "shell/TrayIcon.h"
#include "storage/DailyStatistics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Makes the parent folders first, since opening a file for writing does not create them. The file
// is flushed and closed when the local QFile goes out of scope, so the bytes are on disk by the
// time the caller goes on. A failed open marks the test as failed but returns only from this
// helper, and the caller carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Looks a control up by object name and type. A missing one ends the whole run through qFatal, so
// callers use the result without a null check; QVERIFY would not compile here because it returns
// without a value.
template <typename T> T* control(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QCheckBox* checkBox(QWidget* dialog, const char* name)
{
    return control<QCheckBox>(dialog, name);
}

QSpinBox* spin(QWidget* dialog, const char* name)
{
    return control<QSpinBox>(dialog, name);
}

// click() runs the connected code before it returns, so the confirm callback has been called and
// the dialog has closed or stayed open by the next line of the test.
void pressYes(QWidget* dialog)
{
    control<QPushButton>(dialog, "BtnYes")->click();
}

} // namespace

// Qt Test runs each private slot as a test, except that init and cleanup run around each one and a
// slot ending in _data fills the table for the test of the same name. With a table, init and
// cleanup run around each row.
class TestSettingsDialog : public QObject {
    Q_OBJECT

private:
    // A dialog on its own, showing the given values, recording what it plays and confirms.
    std::unique_ptr<SettingsDialog> openDialog(const DialogSettings& current = {},
                                               Result answer = {})
    {
        // The callbacks outlive this call, so the answer is captured by value; the recordings go
        // to members, which live as long as the test object.
        auto dialog = std::make_unique<SettingsDialog>(
            current, m_f->prompts, [this](const QString& name) { m_played.append(name); },
            [this, answer](const DialogSettings& chosen) {
                // Recorded before the answer is returned, so a refused confirmation is counted
                // too.
                m_confirmed.append(chosen);
                return answer;
            });
        dialog->show();
        return dialog;
    }

    // Empty settings write no file at all, so the window starts on its defaults and a key nobody
    // writes later reads back as "-". The text must be on disk before the constructor runs for the
    // window to start from it.
    std::unique_ptr<MainWindow> startWindow(const QByteArray& settings = {})
    {
        if (!settings.isEmpty())
            writeFile(m_f->settingsPath(), settings);
        return std::make_unique<MainWindow>(m_f->context());
    }

    // Opens "Настройки" on the window; the test acts in it as the user, then it closes by its
    // close box unless "Да" closed it.
    void inSettings(MainWindow& form, const std::function<void(QDialog&)>& act)
    {
        // trigger() comes back only after the modal dialog has ended, and act runs in between. The
        // hook is cleared afterwards because act often refers to locals of the calling test and
        // must not run for a later modal window.
        m_f->prompts.whileModal = act;
        form.findChild<QAction*>(QStringLiteral("NSettings"))->trigger();
        m_f->prompts.whileModal = {};
        // The dialog must be gone from the window once it has closed; one left behind would also
        // be found by name at the next opening.
        QVERIFY(!form.findChild<QDialog*>(QStringLiteral("FormSettings")));
    }

    // Opens the file afresh on each call, so the result is what was written to it and not what the
    // window holds in memory. A key that is absent gives "-", which tells it apart from a key
    // stored as empty.
    QString stored(const char* section, const char* key) const
    {
        return IniFile(m_f->settingsPath())
            .readString(QString::fromLatin1(section), QString::fromLatin1(key),
                        QStringLiteral("-"));
    }

    // The path follows from the XDG_CONFIG_HOME set in init, where desktop autostart entries live
    // in the autostart folder.
    QString autorunEntry() const
    {
        return m_f->dir.filePath(QStringLiteral("config/autostart/incubator-monitor.desktop"));
    }

    // The path is quoted in Exec because it may hold spaces, which would otherwise split it into a
    // command and arguments.
    void writeAutorunFor(const QString& path)
    {
        writeFile(autorunEntry(),
                  "[Desktop Entry]\nType=Application\nExec=\"" + path.toUtf8() + "\"\n");
    }

private Q_SLOTS:
    // The configuration folder is redirected into the fixture's temporary one before a window or
    // dialog exists, so autorun tests create and remove entries there and not in the user's own
    // folder. The recordings are emptied because the test object is the same for all tests.
    void init()
    {
        m_f = std::make_unique<WindowFixture>();
        QVERIFY(m_f->dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_f->dir.filePath(QStringLiteral("config")).toUtf8());
        m_played.clear();
        m_confirmed.clear();
    }

    // The dialogs and windows are locals of the tests, so they are destroyed before this runs and
    // before the fixture objects they were given go away.
    void cleanup()
    {
        qunsetenv("XDG_CONFIG_HOME");
        m_f.reset();
    }

    void laidOutWithOneConfirmButtonAndTheLongHint()
    {
        auto dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настойки"));
        QCOMPARE(dialog->objectName(), QStringLiteral("FormSettings"));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QCOMPARE(dialog->height(), 366);
        // The height is exact, but the width has only a lower bound, so the dialog may be wider
        // than 334. This is why the button below is checked against the middle of the actual
        // width.
        QVERIFY(dialog->width() >= 334);
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Да"));
        QCOMPARE(buttons.first()->size(), QSize(75, 25));
        // Where the classic layout puts it: near the middle, 128 from the left of 334.
        QVERIFY(qAbs(buttons.first()->geometry().center().x() - dialog->width() / 2) <= 2);
        QCOMPARE(buttons.first()->y(), 329);
        QCOMPARE(checkBox(dialog.get(), "SignalOffDataSound")->pos(), QPoint(32, 112));
        QCOMPARE(control<QLabel>(dialog.get(), "LbPropuskRx")->toolTip(),
                 QStringLiteral("Через сколько секунд выводить данные на график и статистику.\r\n"
                                "Работает по принципу: сколько раз пропустить принятые данные\r\n"
                                "при построении графика."));
        QCOMPARE(control<QLabel>(dialog.get(), "LbTimeSaveFile")->toolTip(),
                 QStringLiteral("0 - не сохранять"));
        QCOMPARE(control<QLineEdit>(dialog.get(), "EditFileAlarmSound")->width(), 228);
        QVERIFY(control<QToolButton>(dialog.get(), "SpBtnPlayAlarm")->isCheckable());
        // No control is cut at its parent's right edge or covers another.
        QList<QWidget*> parents = dialog->findChildren<QWidget*>();
        // findChildren returns descendants at all depths but not the dialog itself, so it is added
        // to have its direct children checked as well.
        parents.append(dialog.get());
        for (QWidget* parent : std::as_const(parents)) {
            if (qobject_cast<QAbstractSpinBox*>(parent))
                continue; // its own edit and buttons
            const QList<QWidget*> children =
                parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (const QWidget* child : children) {
                const QString name = child->objectName() + u' ' +
                                     QString::fromLatin1(child->metaObject()->className());
                // QRect::right() is x + width - 1, so a child at 0 that is 334 wide ends at 333
                // and just fits a parent 334 wide.
                QVERIFY2(child->geometry().right() < parent->width(), qPrintable(name));
                // Only siblings are compared, because their geometries share the parent's
                // coordinates. A widget intersects itself, hence the exception for the same
                // pointer.
                for (const QWidget* other : children)
                    QVERIFY2(other == child || !child->geometry().intersects(other->geometry()),
                             qPrintable(name + QStringLiteral(" covers ") + other->objectName()));
            }
        }
    }

    // Both phone channels and a broker that refuse: the answers are long, each is shown whole
    // on a 1280 x 800 screen, and the key that pressed a button leaves the focus on it.
    void checkAnswersShowWholeAndTheFocusStays()
    {
        // Port 1 on the local machine stands for services that refuse, so the answers are error
        // texts and the test needs no outside network.
        auto form =
            startWindow("[Notify]\r\nTelegramToken=1:x\r\nTelegramChat=5\r\n"
                        "TelegramApi=http://127.0.0.1:1\r\nNtfyUrl=http://127.0.0.1:1/hatcher\r\n"
                        "[Mqtt]\r\nHost=127.0.0.1\r\nPort=1\r\n");
        inSettings(*form, [&](QDialog& dialog) {
            // A widget has the application focus only while its window is active, so the focus
            // checks further down depend on waiting for this.
            dialog.activateWindow();
            QTRY_VERIFY(dialog.isActiveWindow());
            for (const char* name : {"BtnNotifyTest", "BtnMqttCheck"}) {
                auto* button = control<QPushButton>(&dialog, name);
                button->setFocus();
                // A real key press is sent to the button, not click(), because the focus after
                // keyboard use is what is being tested.
                QTest::keyClick(button, Qt::Key_Space);
                // The button must be disabled as soon as the key is handled. Qt moves the focus
                // away from a widget that is disabled, so the dialog has to bring it back when the
                // button is enabled again.
                QVERIFY2(!button->isEnabled(), name);
            }
            auto* phone = control<QLabel>(&dialog, "LbNotifyAnswer");
            auto* broker = control<QLabel>(&dialog, "LbMqttAnswer");
            // Both requests run at once, so one wait covers both: the phone label no longer starts
            // with its "sending" text and the broker button is enabled again. The wait ends as
            // soon as both hold, or fails after 20 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!phone->text().startsWith(u"Отправляю") &&
                                         control<QPushButton>(&dialog, "BtnMqttCheck")->isEnabled(),
                                     20000);
            QVERIFY2(phone->text().contains(u"ntfy"), qPrintable(phone->text()));
            QVERIFY2(QApplication::focusWidget() == control<QPushButton>(&dialog, "BtnMqttCheck"),
                     qPrintable(QApplication::focusWidget()->objectName()));
            for (const QLabel* answer : {phone, broker}) {
                // heightForWidth is the height the wrapped text needs at the label's present
                // width; a smaller label would cut off its last lines.
                QVERIFY2(answer->height() >= answer->heightForWidth(answer->width()),
                         qPrintable(answer->text()));
                // Climbs from the label to the dialog and checks at each step that the widget lies
                // inside its parent. A label tall enough for its text could still be clipped by a
                // group box that did not grow with it.
                for (const QWidget* inside = answer; inside != &dialog;
                     inside = inside->parentWidget())
                    QVERIFY2(inside->parentWidget()->rect().contains(inside->geometry()),
                             qPrintable(inside->objectName()));
            }
            QVERIFY(dialog.frameGeometry().height() <= 800 - 40);
            QVERIFY(dialog.frameGeometry().width() <= 1280);
        });
    }

    // No control is touched between opening and confirming, so each value must survive the trip
    // into its control and back out. The flags left unset show the defaults: starting in the tray
    // off, T1 and HM on.
    void opensWithTheValuesGiven()
    {
        DialogSettings current;
        current.autorun = true;
        current.minimizeToTray = true;
        current.openPortAtStart = true;
        current.signalOffData = true;
        current.signalOffDataSound = true;
        current.t2Enable = false;
        current.skipCount = 7;
        current.saveInterval = 15;
        current.timeSound = 9;
        current.soundFile = QStringLiteral("/sounds/тревога.wav");
        auto dialog = openDialog(current);
        pressYes(dialog.get());
        QCOMPARE(m_confirmed.size(), 1);
        const DialogSettings shown = m_confirmed.first();
        QVERIFY(shown.autorun && shown.minimizeToTray && shown.openPortAtStart);
        // The one tray flag left off while its neighbours are on; it would come back on if two
        // check boxes were swapped.
        QVERIFY(!shown.startInTray);
        QVERIFY(shown.signalOffData && shown.signalOffDataSound);
        QVERIFY(shown.t1Enable && !shown.t2Enable && shown.hmEnable);
        QCOMPARE(shown.skipCount, 7);
        QCOMPARE(shown.saveInterval, 15);
        QCOMPARE(shown.timeSound, 9);
        QCOMPARE(shown.soundFile, current.soundFile);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // The ranges are 1 to 120 for the skip count, 0 to 60 for the save interval and 1 to 99 for
    // the sound repeat. Each end is tested together with the value just outside it, except that
    // the save interval goes down to -5.
    void storedValuesOutsideTheRangesShowAsTheNearestEnd_data()
    {
        QTest::addColumn<int>("skipCount");
        QTest::addColumn<int>("saveInterval");
        QTest::addColumn<int>("timeSound");
        QTest::addColumn<int>("shownSkip");
        QTest::addColumn<int>("shownSave");
        QTest::addColumn<int>("shownSound");

        QTest::newRow("below") << 0 << -5 << 0 << 1 << 0 << 1;
        QTest::newRow("lowest") << 1 << 0 << 1 << 1 << 0 << 1;
        QTest::newRow("highest") << 120 << 60 << 99 << 120 << 60 << 99;
        QTest::newRow("above") << 121 << 61 << 100 << 120 << 60 << 99;
    }

    void storedValuesOutsideTheRangesShowAsTheNearestEnd()
    {
        QFETCH(int, skipCount);
        QFETCH(int, saveInterval);
        QFETCH(int, timeSound);
        DialogSettings current;
        current.skipCount = skipCount;
        current.saveInterval = saveInterval;
        current.timeSound = timeSound;
        auto dialog = openDialog(current);
        // QTEST compares with the column of that name in the current row: for "above", 121 must
        // show as 120.
        QTEST(spin(dialog.get(), "UpDwSkipRx")->value(), "shownSkip");
        QTEST(spin(dialog.get(), "UpDwTimeSaveFile")->value(), "shownSave");
        QTEST(spin(dialog.get(), "UpDown1")->value(), "shownSound");
    }

    void noDataSoundFollowsTheNoDataWarning()
    {
        DialogSettings current;
        current.signalOffDataSound = true; // stored on while the warning is off
        auto dialog = openDialog(current);
        QCheckBox* warning = checkBox(dialog.get(), "ChBoxSignalOffData");
        QCheckBox* sound = checkBox(dialog.get(), "SignalOffDataSound");
        QVERIFY(!sound->isChecked());
        QVERIFY(!sound->isEnabled());

        // Turning the warning on only makes the sound box available. The stored tick was dropped
        // at opening and does not come back, so the user has to set it again.
        warning->click();
        QVERIFY(sound->isEnabled());
        QVERIFY(!sound->isChecked());
        sound->click();
        QVERIFY(sound->isChecked());

        // Turning the warning off clears the sound as well as greying it, so the pair "no warning,
        // but sound" cannot be confirmed.
        warning->click();
        QVERIFY(!sound->isChecked());
        QVERIFY(!sound->isEnabled());
        pressYes(dialog.get());
        QVERIFY(!m_confirmed.first().signalOffData);
        QVERIFY(!m_confirmed.first().signalOffDataSound);
    }

    // The text of the failure reaches the user under the dialog's title, recorded as "title|text".
    // The dialog stays visible so that the entries are not lost.
    void refusedConfirmKeepsTheDialogOpenWithItsMessage()
    {
        auto dialog = openDialog({}, Result::failure(QStringLiteral("Unable to write to /x")));
        pressYes(dialog.get());
        QCOMPARE(m_confirmed.size(), 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("Настойки|Unable to write to /x")});
    }

    void closeBoxDiscards()
    {
        auto dialog = openDialog();
        // One value is changed first, so that there is something to discard.
        checkBox(dialog.get(), "ChBoxAutorun")->click();
        dialog->close();
        QVERIFY(m_confirmed.isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void soundFileIsPickedStartingFromTheFileInForce_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("picked") << QStringLiteral("/home/u/звук.wav")
                                << QStringLiteral("/home/u/звук.wav");
        // An empty name is what the picker gives when cancelled; the text typed in the edit must
        // then stay.
        QTest::newRow("cancelled") << QString() << QStringLiteral("typed.wav");
    }

    void soundFileIsPickedStartingFromTheFileInForce()
    {
        QFETCH(QString, picked);
        DialogSettings current;
        // The edit is changed to another name below, so the picker's recorded start shows which of
        // the two it used: the file given at opening, not the typed one.
        current.soundFile = QStringLiteral("Windows XP - ошибка.wav");
        auto dialog = openDialog(current);
        auto* edit = control<QLineEdit>(dialog.get(), "EditFileAlarmSound");
        edit->setText(QStringLiteral("typed.wav"));
        m_f->prompts.openNames = {picked};
        control<QToolButton>(dialog.get(), "SpBtnFileAlarmSound")->click();
        // An opened picker is recorded as "open|filter|starting file".
        QCOMPARE(m_f->prompts.shown,
                 QStringList{QStringLiteral("open|wav (*.wav)|Windows XP - ошибка.wav")});
        QTEST(edit->text(), "shown");
    }

    void testButtonPlaysAtOnceThenEachRepeatUntilReleased()
    {
        DialogSettings current;
        current.soundFile = QStringLiteral("a.wav");
        current.timeSound = 3;
        auto dialog = openDialog(current);
        auto* play = control<QToolButton>(dialog.get(), "SpBtnPlayAlarm");
        auto* timer1 = dialog->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer1);
        QVERIFY(!timer1->isActive());

        play->click();
        QVERIFY(play->isChecked());
        QCOMPARE(m_played, QStringList{QStringLiteral("a.wav")});
        QVERIFY(timer1->isActive());
        // The repeat is entered in seconds and the timer counts milliseconds: 3 gives 3000.
        QCOMPARE(timer1->interval(), 3000);

        // A tick plays the name in the edit at that moment and takes up a changed interval.
        control<QLineEdit>(dialog.get(), "EditFileAlarmSound")->setText(QStringLiteral("b.wav"));
        spin(dialog.get(), "UpDown1")->setValue(5);
        // Changing the spin box does not touch the running timer; the new value waits for the next
        // tick.
        QCOMPARE(timer1->interval(), 3000);
        // The tick is called directly, so the test does not have to wait out the three seconds.
        dialog->onSoundTestTick();
        QCOMPARE(m_played, (QStringList{QStringLiteral("a.wav"), QStringLiteral("b.wav")}));
        QCOMPARE(timer1->interval(), 5000);

        // The second click releases the button. It stops the timer and plays nothing, so the count
        // stays at two.
        play->click();
        QVERIFY(!timer1->isActive());
        QCOMPARE(m_played.size(), 2);
    }

    void closingTheDialogEndsTheTestPlayback()
    {
        auto dialog = openDialog();
        control<QToolButton>(dialog.get(), "SpBtnPlayAlarm")->click();
        // Closing only hides this dialog, as the test still owns it. A timer left running would go
        // on playing sounds with no window to stop it.
        dialog->close();
        QVERIFY(!dialog->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }

    // "Настройки" on the running window.

    void storedSkipCountZeroShowsAndStoresAsOne()
    {
        // Zero lies below the dialog's range, so it shows as 1, and confirming without a change
        // writes that 1 to the file and to the receiver.
        auto form = startWindow("[Form]\r\nSkipData=0\r\n");
        inSettings(*form, [](QDialog& dialog) {
            QCOMPARE(spin(&dialog, "UpDwSkipRx")->value(), 1);
            pressYes(&dialog);
            QVERIFY(!dialog.isVisible());
        });
        // The only entry is the opening of the dialog itself, so no error message was shown.
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("modal|FormSettings")});
        QCOMPARE(stored("Form", "SkipData"), QStringLiteral("1"));
        QCOMPARE(form->session().receiver().skipCount(), 1);
    }

    void skipCountChangesWithoutRestartingTheCounter()
    {
        auto form = startWindow("[Form]\r\nSkipData=10\r\n");
        // Read before the dialog opens, to show that a new limit leaves the progress of the
        // current count alone.
        const int counter = form->session().receiver().skipCounter();
        inSettings(*form, [](QDialog& dialog) {
            spin(&dialog, "UpDwSkipRx")->setValue(4);
            pressYes(&dialog);
        });
        QCOMPARE(form->session().receiver().skipCount(), 4);
        QCOMPARE(form->session().receiver().skipCounter(), counter);
    }

    void saveIntervalStopsOrStartsThePeriodicSaveAtOnce_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("running");
        QTest::newRow("5 to 0") << 5 << 0 << false;
        QTest::newRow("0 to 5") << 0 << 5 << true;
    }

    void saveIntervalStopsOrStartsThePeriodicSaveAtOnce()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, running);
        auto form = startWindow("[LogFile]\r\nTime=" + QByteArray::number(before) + "\r\n");
        // Zero means no periodic save, so the timer runs at the start only in the "0 to 5" row.
        QCOMPARE(form->session().statistics().saveTimer().isActive(), before != 0);
        inSettings(*form, [&](QDialog& dialog) {
            QCOMPARE(spin(&dialog, "UpDwTimeSaveFile")->value(), before);
            spin(&dialog, "UpDwTimeSaveFile")->setValue(after);
            pressYes(&dialog);
        });
        QCOMPARE(form->session().statistics().saveTimer().isActive(), running);
        // The interval is stored in minutes: 5 x 60 x 1000 = 300000 milliseconds.
        if (running)
            QCOMPARE(form->session().statistics().saveTimer().interval(), 300000);
        QCOMPARE(stored("LogFile", "Time"), QString::number(after));
    }

    // The same changes are made twice, first closed by the close box and then confirmed. The
    // second round starts from the stored values again, so each click has the same effect as in
    // the first; had the first round been kept, the clicks would undo it.
    void yesWritesTheDialogsKeysAndTheTrayTakesMinimizeToTray()
    {
        auto form = startWindow("[ComPort1]\r\nSignalOffData=1\r\nSignalOffDataSound=1\r\n");
        inSettings(*form, [](QDialog& dialog) {
            QVERIFY(checkBox(&dialog, "SignalOffDataSound")->isEnabled());
            checkBox(&dialog, "ChBoxSignalOffData")->click();
            QVERIFY(!checkBox(&dialog, "SignalOffDataSound")->isEnabled());
            checkBox(&dialog, "ChBoxMinToTrey")->click();
            checkBox(&dialog, "ChBoxStartInTrey")->click();
            checkBox(&dialog, "ChBoxOpenComStart")->click();
            checkBox(&dialog, "ChBoxHM_en")->click();
            spin(&dialog, "UpDown1")->setValue(12);
        });
        // Closed by its close box: nothing changes.
        QCOMPARE(stored("Form", "MinToTrey"), QStringLiteral("-"));
        QVERIFY(!form->trayIcon().minimizeToTray());

        inSettings(*form, [](QDialog& dialog) {
            checkBox(&dialog, "ChBoxSignalOffData")->click();
            checkBox(&dialog, "ChBoxMinToTrey")->click();
            checkBox(&dialog, "ChBoxStartInTrey")->click();
            checkBox(&dialog, "ChBoxOpenComStart")->click();
            checkBox(&dialog, "ChBoxHM_en")->click();
            spin(&dialog, "UpDown1")->setValue(12);
            pressYes(&dialog);
        });
        QCOMPARE(stored("ComPort1", "SignalOffData"), QStringLiteral("0"));
        // The sound was stored as 1 and its box was not clicked; it became 0 because the warning
        // was turned off.
        QCOMPARE(stored("ComPort1", "SignalOffDataSound"), QStringLiteral("0"));
        QCOMPARE(stored("ComPort1", "OpenStart"), QStringLiteral("1"));
        QCOMPARE(stored("Form", "StartInTrey"), QStringLiteral("1"));
        QCOMPARE(stored("Form", "MinToTrey"), QStringLiteral("1"));
        QCOMPARE(stored("Alarm", "TimeSound"), QStringLiteral("12"));
        // Neither in the starting file nor touched in the dialog: confirming writes unchanged
        // values as well. HM is on by default, so its single click stores 0.
        QCOMPARE(stored("Alarm", "T1_enable"), QStringLiteral("1"));
        QCOMPARE(stored("Alarm", "HM_enable"), QStringLiteral("0"));
        QVERIFY(form->trayIcon().minimizeToTray());
        // The next opening reads what was stored.
        inSettings(*form, [](QDialog& dialog) {
            QVERIFY(checkBox(&dialog, "ChBoxStartInTrey")->isChecked());
            QVERIFY(!checkBox(&dialog, "ChBoxHM_en")->isChecked());
            QCOMPARE(spin(&dialog, "UpDown1")->value(), 12);
        });
    }

    // The language is written only when the user changes it: a file without it stays so, and
    // a value the program does not know is left as it is.
    void languageIsStoredWhenChanged_data()
    {
        // The last column is the raw text in the file afterwards, "-" for no key. "EN" is
        // recognised in capitals, and "de" shows as Russian but must still read "de" after
        // confirming.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("none, kept") << QByteArray() << u"ru"_qs << u"ru"_qs << u"-"_qs;
        QTest::newRow("none, English") << QByteArray() << u"ru"_qs << u"en"_qs << u"en"_qs;
        QTest::newRow("English, Russian")
            << QByteArray("[Interface]\r\nLanguage=EN\r\n") << u"en"_qs << u"ru"_qs << u"ru"_qs;
        QTest::newRow("unknown, kept")
            << QByteArray("[Interface]\r\nLanguage=de\r\n") << u"ru"_qs << u"ru"_qs << u"de"_qs;
    }

    void languageIsStoredWhenChanged()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        auto form = startWindow(settings);
        inSettings(*form, [&](QDialog& dialog) {
            auto* language = dialog.findChild<QComboBox*>(QStringLiteral("ComboLanguage"));
            QVERIFY(language);
            QCOMPARE(language->currentData().toString(), shown);
            // In the "kept" rows this selects the entry already shown, so the combo box does not
            // change and nothing should be written.
            language->setCurrentIndex(language->findData(chosen));
            pressYes(&dialog);
        });
        // The fetched column named stored hides the method of that name, so the method needs
        // this->.
        QCOMPARE(this->stored("Interface", "Language"), stored);
    }

    // The entry is made through the dialog and not by the test, so the second opening also shows
    // that the program recognises what it wrote itself.
    void autorunEntryOfThisProgramIsShownTickedAndKept()
    {
        auto form = startWindow();
        inSettings(*form, [](QDialog& dialog) {
            QVERIFY(!checkBox(&dialog, "ChBoxAutorun")->isChecked());
            checkBox(&dialog, "ChBoxAutorun")->click();
            pressYes(&dialog);
        });
        QVERIFY(QFile::exists(autorunEntry()));
        inSettings(*form, [](QDialog& dialog) {
            QVERIFY(checkBox(&dialog, "ChBoxAutorun")->isChecked());
        });
    }

    // Paths are compared exactly: the program's own path in capitals counts as a different
    // program.
    void autorunEntryOfAnotherPathShowsUntickedAndYesRemovesIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("moved program") << QStringLiteral("/old/place/incubator-monitor");
        QTest::newRow("letter case differs") << QCoreApplication::applicationFilePath().toUpper();
    }

    void autorunEntryOfAnotherPathShowsUntickedAndYesRemovesIt()
    {
        QFETCH(QString, path);
        writeAutorunFor(path);
        auto form = startWindow();
        inSettings(*form, [](QDialog& dialog) {
            QVERIFY(!checkBox(&dialog, "ChBoxAutorun")->isChecked());
            // The user touched nothing, yet the unticked box counts as "no autorun", so confirming
            // removes the entry left by the other path.
            pressYes(&dialog);
        });
        QVERIFY(!QFile::exists(autorunEntry()));
    }

    // Confirming goes through its steps in order: settings file, live values, autorun entry, then
    // the alarm sound. A failure at the autorun step leaves the earlier steps done and the later
    // ones not done, and the checks below look at both sides of that point.
    void refusedAutorunWriteKeepsTheDialogOpenAndTheSettingsWritten()
    {
        // A file where the autostart folder should be refuses the entry, even to root.
        writeFile(m_f->dir.filePath(QStringLiteral("config/autostart")), "not a folder");
        auto form =
            startWindow("[LogFile]\r\nTime=0\r\n[Alarm]\r\nSound=old.wav\r\nTimeSound=3\r\n");
        m_f->prompts.openNames = {QStringLiteral("/sounds/new.wav")};
        inSettings(*form, [](QDialog& dialog) {
            checkBox(&dialog, "ChBoxAutorun")->click();
            spin(&dialog, "UpDwTimeSaveFile")->setValue(5);
            control<QToolButton>(&dialog, "SpBtnFileAlarmSound")->click();
            spin(&dialog, "UpDown1")->setValue(7);
            pressYes(&dialog);
            QVERIFY(dialog.isVisible());
        });
        QCOMPARE(m_f->prompts.shown,
                 (QStringList{QStringLiteral("modal|FormSettings"),
                              QStringLiteral("open|wav (*.wav)|old.wav"),
                              QStringLiteral("Настойки|Unable to write to ") + autorunEntry()}));
        // The settings file and the live values before the autorun step stand; the sound
        // file and its repeat stay as they were.
        QCOMPARE(stored("LogFile", "Time"), QStringLiteral("5"));
        QCOMPARE(stored("Alarm", "TimeSound"), QStringLiteral("7"));
        // The save timer was off at Time=0, so its running shows that the new interval was put in
        // force before the failure.
        QVERIFY(form->session().statistics().saveTimer().isActive());
        QCOMPARE(form->alarmSoundTimer().soundFile(), QStringLiteral("old.wav"));
        // The file already holds 7 while the running alarm still uses 3, because its values are
        // set only after the autorun step.
        QCOMPARE(form->alarmSoundTimer().timeSound(), 3);
    }

    void yesPutsTheAlarmValuesInForce()
    {
        auto form = startWindow("[Alarm]\r\nSound=old.wav\r\n");
        m_f->prompts.openNames = {QStringLiteral("/sounds/new.wav")};
        inSettings(*form, [](QDialog& dialog) {
            QCOMPARE(control<QLineEdit>(&dialog, "EditFileAlarmSound")->text(),
                     QStringLiteral("old.wav"));
            checkBox(&dialog, "ChBoxT2_en")->click();
            checkBox(&dialog, "ChBoxSignalOffData")->click();
            checkBox(&dialog, "SignalOffDataSound")->click();
            control<QToolButton>(&dialog, "SpBtnFileAlarmSound")->click();
            spin(&dialog, "UpDown1")->setValue(9);
            pressYes(&dialog);
        });
        QCOMPARE(form->alarmSoundTimer().soundFile(), QStringLiteral("/sounds/new.wav"));
        QCOMPARE(form->alarmSoundTimer().timeSound(), 9);
        // T1 and HM were not touched and must stay on; only T2 was clicked off.
        QVERIFY(form->session().alarms().enables().t1);
        QVERIFY(!form->session().alarms().enables().t2);
        QVERIFY(form->session().alarms().enables().hm);
        QVERIFY(form->session().watchdog().warns());
        QVERIFY(form->session().watchdog().sounds());
        // The sound file reaches the settings file at exit; the dialog shows the one in force.
        QCOMPARE(stored("Alarm", "Sound"), QStringLiteral("old.wav"));
        inSettings(*form, [](QDialog& dialog) {
            QCOMPARE(control<QLineEdit>(&dialog, "EditFileAlarmSound")->text(),
                     QStringLiteral("/sounds/new.wav"));
        });
    }

    // The edit in the dialog is only a draft: picking a file changes the text there, and the alarm
    // takes it only on confirming. The second opening starts from the file in force again.
    void soundFilePickedThenClosedByTheCloseBoxLeavesTheFileInForce()
    {
        auto form = startWindow("[Alarm]\r\nSound=old.wav\r\n");
        m_f->prompts.openNames = {QStringLiteral("/sounds/new.wav")};
        inSettings(*form, [](QDialog& dialog) {
            control<QToolButton>(&dialog, "SpBtnFileAlarmSound")->click();
            QCOMPARE(control<QLineEdit>(&dialog, "EditFileAlarmSound")->text(),
                     QStringLiteral("/sounds/new.wav"));
        });
        QCOMPARE(form->alarmSoundTimer().soundFile(), QStringLiteral("old.wav"));
        inSettings(*form, [](QDialog& dialog) {
            QCOMPARE(control<QLineEdit>(&dialog, "EditFileAlarmSound")->text(),
                     QStringLiteral("old.wav"));
        });
    }

    // Writing the settings file comes first, so its failure must leave the live values and the
    // autorun entry alone. One message is shown, for the settings file only.
    void refusedSettingsFileWriteChangesNothingAndKeepsTheDialogOpen()
    {
        // A folder in the settings file's place cannot be written as a file.
        QVERIFY(QDir().mkpath(m_f->settingsPath()));
        auto form = startWindow();
        inSettings(*form, [](QDialog& dialog) {
            spin(&dialog, "UpDwTimeSaveFile")->setValue(5);
            checkBox(&dialog, "ChBoxAutorun")->click();
            pressYes(&dialog);
            QVERIFY(dialog.isVisible());
        });
        QCOMPARE(m_f->prompts.shown, (QStringList{QStringLiteral("modal|FormSettings"),
                                                  QStringLiteral("Настойки|Unable to write to ") +
                                                      m_f->settingsPath()}));
        QVERIFY(!form->session().statistics().saveTimer().isActive());
        QVERIFY(!QFile::exists(autorunEntry()));
    }

    void aboutBoxOpensFromTheMenuCentredOnTheWindow()
    {
        auto form = startWindow();
        form->show();
        // Filled in while the box is open, since it no longer exists once trigger() returns.
        QPoint centre;
        QString folders;
        m_f->prompts.whileModal = [&](QDialog& dialog) {
            centre = dialog.frameGeometry().center();
            folders = dialog.findChild<QLabel*>(QStringLiteral("LabelFolders"))->text();
        };
        form->findChild<QAction*>(QStringLiteral("NAbout"))->trigger();
        QCOMPARE(m_f->prompts.shown, QStringList{QStringLiteral("modal|fAbout")});
        // One pixel is allowed because halving an odd size has to round.
        QVERIFY(qAbs(centre.x() - form->frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(centre.y() - form->frameGeometry().center().y()) <= 1);
        QVERIFY(!form->findChild<QDialog*>(QStringLiteral("fAbout")));
        // Where the files are, as the program found its folders.
        QCOMPARE(folders, QStringLiteral("Файл настроек: ") + m_f->settingsPath() +
                              QStringLiteral("\nФайлы статистики: ") + m_f->dir.path() +
                              QStringLiteral("/log"));
    }

private:
    // Made anew in init and dropped in cleanup, so files and recorded prompts do not pass from one
    // test to the next.
    std::unique_ptr<WindowFixture> m_f;
    // Sound names in the order a dialog opened alone asked to play them.
    QStringList m_played;
    // The values handed to the confirm callback, one entry per attempt, refused ones included.
    QList<DialogSettings> m_confirmed;
};

// QTEST_MAIN supplies main() with the application object the widgets need. The moc output is
// included below it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
