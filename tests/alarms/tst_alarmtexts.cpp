// The short texts of the alarms that the window's balloons, boxes and notifications show and
// the service logs, in the language the program installs.

#include "alarms/AlarmChannel.h"
#include "alarms/LimitText.h"
#include "alarms/NoDataWatchdog.h"
#include "translations/InterfaceLanguage.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using MadeText = std::function<QString()>;

// Runs a row's text-making function with the row's language installed and compares the result word
// for word.
class TestAlarmTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void inTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // A function that makes the text, not the text itself: the rows are built before the test
        // installs the language, so a ready string would not be in the row's language.
        QTest::addColumn<MadeText>("made");
        QTest::addColumn<QString>("text");

        const MadeText t1 = [] { return alarmTitle(AlarmChannel::T1); };
        const MadeText t2 = [] { return alarmTitle(AlarmChannel::T2); };
        const MadeText humidity = [] { return alarmTitle(AlarmChannel::Humidity); };
        // The port's name counts only when the port is closed: with true the expected text leaves
        // COM7 out, with false it gets a second line, after \r, that names the port.
        const MadeText noData = [] { return NoDataWatchdog::warningText(true, u"COM7"_s); };
        const MadeText portClosed = [] {
            return NoDataWatchdog::warningText(false, u"/dev/ttyUSB0"_s);
        };
        // 50,1 is just above the limit of 50.0; the refusal quotes the text as given, with its
        // comma, while the range is written with a point.
        const MadeText temperatureTooHigh = [] {
            return LimitText::leaveTemperature(u"50,1"_s).refusal;
        };
        // The humidity range ends at 99, so 100 is the first whole number refused.
        const MadeText humidityTooHigh = [] { return LimitText::leaveHumidity(u"100"_s).refusal; };

        QTest::newRow("en: T1 balloon") << u"en"_s << t1 << u"Temperature T1"_s;
        QTest::newRow("en: T2 balloon") << u"en"_s << t2 << u"Temperature T2"_s;
        QTest::newRow("en: humidity balloon") << u"en"_s << humidity << u"Humidity"_s;
        QTest::newRow("en: no data") << u"en"_s << noData << u"No data from the incubator."_s;
        QTest::newRow("en: no data, the port closed")
            << u"en"_s << portClosed
            << u"No data from the incubator.\rSerial port \"/dev/ttyUSB0\" is not open."_s;
        QTest::newRow("en: temperature limit refused")
            << u"en"_s << temperatureTooHigh << u"Out of range (0..50.0)  \"50,1\""_s;
        QTest::newRow("en: humidity limit refused")
            << u"en"_s << humidityTooHigh << u"Out of range (0..99)  \"100\""_s;
        QTest::newRow("ru: T1 balloon") << u"ru"_s << t1 << u"Температура T1"_s;
        QTest::newRow("ru: humidity balloon") << u"ru"_s << humidity << u"Влажность"_s;
        QTest::newRow("ru: no data, the port closed")
            << u"ru"_s << portClosed
            << u"Нет данных от инкубатора.\rНе открыт ком порт \"/dev/ttyUSB0\"."_s;
        QTest::newRow("ru: humidity limit refused")
            << u"ru"_s << humidityTooHigh << u"Не в диапазоне (0..99)  \"100\""_s;
    }

    void inTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(MadeText, made);
        // Has to come before made() is called, as the text is made in the language in force at
        // that moment.
        const InterfaceLanguage installed(language);
        QTEST(made(), "text");
    }
};

QTEST_GUILESS_MAIN(TestAlarmTexts)
#include "tst_alarmtexts.moc"
