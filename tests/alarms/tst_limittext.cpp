/*
 * Pins down how limit texts are read, filtered key by key, completed on leaving and written back,
 * with no widget involved. Most tests are tables in which each row passes through one LimitText
 * function; an optional result is first turned into a marker value, so that a refusal fits in the
 * same column as a result. The rules build on each other: the filter keeps most bad texts out, the
 * leave steps repair or refuse what still gets in, and parseLimits() takes over the texts that can
 * be read.
 */
#include "alarms/LimitText.h"

#include <QTest>

using LimitText::kBackspace;

namespace {

// The copy does not check the length, so a list may hold at most six texts. With fewer, the
// remaining places stay empty strings.
std::array<QString, 6> texts(const QStringList& list)
{
    std::array<QString, 6> out;
    std::copy(list.begin(), list.end(), out.begin());
    return out;
}

// Reads the limits through kLimitFields, so the lists in the tables follow the order of its
// entries. That order must match the order in AlarmLimits, or the row that expects 1 to 6
// unchanged would fail.
QList<int> values(const AlarmLimits& limits)
{
    QList<int> out;
    for (const LimitField& field : kLimitFields)
        out.append(limits.*field.value);
    return out;
}

} // namespace

class TestLimitText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readTenths_data();
    void readTenths();
    void parseStopsAtTheFirstBadText_data();
    void parseStopsAtTheFirstBadText();
    void temperatureKeys_data();
    void temperatureKeys();
    void humidityKeys_data();
    void humidityKeys();
    void leaveTemperature_data();
    void leaveTemperature();
    void leaveHumidity_data();
    void leaveHumidity();
    void storedLimitsAsTexts();
};

void TestLimitText::readTenths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tenths"); // -999 for none
    QTest::newRow("one decimal") << QStringLiteral("36,6") << 366;
    // The double nearest to 4.1 lies just below it, so flooring its exact product with ten would
    // give 40. The same holds for 0,7, which could come out as 6.
    QTest::newRow("a binary fraction that must not lose a tenth") << QStringLiteral("4,1") << 41;
    QTest::newRow("another") << QStringLiteral("0,7") << 7;
    QTest::newRow("two decimals are floored") << QStringLiteral("5,55") << 55;
    QTest::newRow("whole number") << QStringLiteral("38") << 380;
    QTest::newRow("trailing comma") << QStringLiteral("39,") << 390;
    QTest::newRow("leading comma") << QStringLiteral(",5") << 5;
    // Flooring goes towards minus infinity: -55.5 tenths become -56, where cutting off the
    // fraction would give -55.
    QTest::newRow("negative is floored down") << QStringLiteral("-5,55") << -56;
    // 3,75e1 is 37.5, so exponents are understood, with the comma as the decimal mark.
    QTest::newRow("exponent") << QStringLiteral("3,75e1") << 375;
    QTest::newRow("blanks around") << QStringLiteral(" 37,5 ") << 375;
    QTest::newRow("empty") << QStringLiteral("") << -999;
    QTest::newRow("lone comma") << QStringLiteral(",") << -999;
    QTest::newRow("two commas") << QStringLiteral("3,9,5") << -999;
    QTest::newRow("a point is no decimal mark here") << QStringLiteral("37.5") << -999;
    QTest::newRow("letters") << QStringLiteral("abc") << -999;
    // The number itself would fit in an int, but its 3000000000 tenths exceed the highest value,
    // 2147483647.
    QTest::newRow("too large for 32 bits") << QStringLiteral("300000000") << -999;
}

void TestLimitText::readTenths()
{
    QFETCH(QString, text);
    QFETCH(int, tenths);
    const std::optional<int> read = LimitText::readTenths(text);
    // The marker -999 works because no row has it as a real result.
    QCOMPARE(read.value_or(-999), tenths);
}

// The pass goes through the texts in order and writes each limit as soon as its text is read.
// Limits from the first bad text on keep the values they had before, so the position of the bad
// text shows in the result.
void TestLimitText::parseStopsAtTheFirstBadText_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QList<int>>("limits");
    // The limits before the pass: 1 to 6.
    QTest::newRow("all good") << QStringList{QStringLiteral("39,0"), QStringLiteral("35,0"),
                                             QStringLiteral("38,5"), QStringLiteral("36,0"),
                                             QStringLiteral("90"),   QStringLiteral("40")}
                              << QList<int>{390, 350, 385, 360, 90, 40};
    QTest::newRow("empty EditT1H stops every parse")
        << QStringList{QStringLiteral(""),     QStringLiteral("35,0"), QStringLiteral("38,5"),
                       QStringLiteral("36,0"), QStringLiteral("90"),   QStringLiteral("40")}
        << QList<int>{1, 2, 3, 4, 5, 6};
    // The fourth text stops the pass: the first three limits are new, while 4, 5 and 6 are still
    // the starting values, although the last two texts are good.
    QTest::newRow("bad fourth keeps it and the rest")
        << QStringList{QStringLiteral("39,0"), QStringLiteral("35,0"), QStringLiteral("38,5"),
                       QStringLiteral("x"),    QStringLiteral("90"),   QStringLiteral("40")}
        << QList<int>{390, 350, 385, 4, 5, 6};
    QTest::newRow("empty humidity keeps the last")
        << QStringList{QStringLiteral("39,0"), QStringLiteral("35,0"), QStringLiteral("38,5"),
                       QStringLiteral("36,0"), QStringLiteral("90"),   QStringLiteral("")}
        << QList<int>{390, 350, 385, 360, 90, 6};
    // As a temperature 9,5 would read as 95. Humidity takes whole numbers only, so the pass ends
    // at the fifth text.
    QTest::newRow("humidity with a comma is no integer")
        << QStringList{QStringLiteral("39,0"), QStringLiteral("35,0"), QStringLiteral("38,5"),
                       QStringLiteral("36,0"), QStringLiteral("9,5"),  QStringLiteral("40")}
        << QList<int>{390, 350, 385, 360, 5, 6};
    // A second decimal is floored and does not stop the pass: 5,55 gives 55 and the other five
    // limits follow.
    QTest::newRow("pasted two decimals")
        << QStringList{QStringLiteral("5,55"), QStringLiteral("35,0"), QStringLiteral("38,5"),
                       QStringLiteral("36,0"), QStringLiteral("90"),   QStringLiteral("40")}
        << QList<int>{55, 350, 385, 360, 90, 40};
}

void TestLimitText::parseStopsAtTheFirstBadText()
{
    QFETCH(QStringList, edits);
    QFETCH(QList<int>, limits);
    // Six different starting values make each limit that was not written recognisable.
    // parseLimits() changes this object in place.
    AlarmLimits parsed{1, 2, 3, 4, 5, 6};
    LimitText::parseLimits(texts(edits), parsed);
    QCOMPARE(values(parsed), limits);
}

// The text column holds what is in the edit before the key arrives. A key may pass, be replaced by
// another or be refused, and a null QChar marks the refusal.
void TestLimitText::temperatureKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("passed"); // '\0' when refused
    QTest::newRow("digit") << QStringLiteral("3") << false << QChar(u'9') << QChar(u'9');
    QTest::newRow("comma") << QStringLiteral("39") << false << QChar(u',') << QChar(u',');
    QTest::newRow("point becomes comma")
        << QStringLiteral("39") << false << QChar(u'.') << QChar(u',');
    QTest::newRow("backspace") << QStringLiteral("39") << false << kBackspace << kBackspace;
    QTest::newRow("letter") << QStringLiteral("39") << false << QChar(u'a') << QChar();
    // Negative limits cannot be typed, even at the start of an empty edit.
    QTest::newRow("minus") << QStringLiteral("") << false << QChar(u'-') << QChar();
    QTest::newRow("blank") << QStringLiteral("39") << false << QChar(u' ') << QChar();
    QTest::newRow("digit after comma and one digit")
        << QStringLiteral("39,5") << false << QChar(u'1') << QChar();
    QTest::newRow("point after comma and one digit")
        << QStringLiteral("39,5") << false << QChar(u'.') << QChar();
    // Backspace is exempt from the comma rule; otherwise a finished text such as 39,5 could not be
    // corrected from its end.
    QTest::newRow("backspace after comma and one digit")
        << QStringLiteral("39,5") << false << kBackspace << kBackspace;
    // The key replaces the selection, so the rule about the comma in the old text does not apply.
    QTest::newRow("typing over a selection")
        << QStringLiteral("39,5") << true << QChar(u'1') << QChar(u'1');
    // The rule counts from the end of the text. One digit after the comma is enough to refuse the
    // next, however few stand before it.
    QTest::newRow("comma second to last of two")
        << QStringLiteral(",5") << false << QChar(u'1') << QChar();
    QTest::newRow("comma last lets a digit in")
        << QStringLiteral("39,") << false << QChar(u'5') << QChar(u'5');
    // The comma is still the last character, so the rule does not apply yet. A text with two
    // commas is dealt with by leaveTemperature().
    QTest::newRow("second comma is not refused here")
        << QStringLiteral("39,") << false << QChar(u',') << QChar(u',');
}

void TestLimitText::temperatureKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, selection);
    QFETCH(QChar, typed);
    QFETCH(QChar, passed);
    QCOMPARE(LimitText::filterTemperatureKey(text, selection, typed).value_or(QChar()), passed);
}

// The filter gets the key alone, with neither text nor selection, so it cannot limit the length. A
// typed 100 is caught by leaveHumidity().
void TestLimitText::humidityKeys_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("passed");
    QTest::newRow("digit") << QChar(u'7') << QChar(u'7');
    QTest::newRow("backspace") << kBackspace << kBackspace;
    QTest::newRow("point") << QChar(u'.') << QChar();
    QTest::newRow("comma") << QChar(u',') << QChar();
    QTest::newRow("letter") << QChar(u'x') << QChar();
}

void TestLimitText::humidityKeys()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, passed);
    QCOMPARE(LimitText::filterHumidityKey(typed).value_or(QChar()), passed);
}

// The shown column is the text after completion and refusal is the message, empty if the text is
// accepted. A refused text is still returned as completed; putting a fallback in its place is left
// to the edit.
void TestLimitText::leaveTemperature_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("whole number") << QStringLiteral("38") << QStringLiteral("38,0")
                                  << QStringLiteral("");
    QTest::newRow("leading comma")
        << QStringLiteral(",5") << QStringLiteral("0,5") << QStringLiteral("");
    QTest::newRow("lone comma") << QStringLiteral(",") << QStringLiteral("0,0")
                                << QStringLiteral("");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("0,0") << QStringLiteral("");
    QTest::newRow("one decimal stays")
        << QStringLiteral("39,5") << QStringLiteral("39,5") << QStringLiteral("");
    QTest::newRow("leading zero stays")
        << QStringLiteral("05,5") << QStringLiteral("05,5") << QStringLiteral("");
    QTest::newRow("highest accepted")
        << QStringLiteral("50,0") << QStringLiteral("50,0") << QStringLiteral("");
    QTest::newRow("a tenth too high") << QStringLiteral("50,1") << QStringLiteral("50,1")
                                      << QStringLiteral("Не в диапазоне (0..50.0)  \"50,1\"");
    // The text is completed before the range is checked, so the message quotes 100,0 and not the
    // 100 that was entered.
    QTest::newRow("far too high") << QStringLiteral("100") << QStringLiteral("100,0")
                                  << QStringLiteral("Не в диапазоне (0..50.0)  \"100,0\"");
    // The tenths do not fit in an int, and readTenths() gives no value for such a size. The text
    // must still be refused as out of range instead of being replaced by 0,0 like an unreadable
    // one.
    QTest::newRow("digits too many for 32 bits")
        << QStringLiteral("99999999999,9") << QStringLiteral("99999999999,9")
        << QStringLiteral("Не в диапазоне (0..50.0)  \"99999999999,9\"");
    // Texts that the leave steps leave without exactly one digit after a single comma.
    QTest::newRow("trailing comma")
        << QStringLiteral("39,") << QStringLiteral("39,0") << QStringLiteral("");
    QTest::newRow("second decimal dropped")
        << QStringLiteral("39,55") << QStringLiteral("39,5") << QStringLiteral("");
    // This text comes back with two digits before the comma, the form that temperatureText()
    // gives, while ,5 above gains only a single zero.
    QTest::newRow("single digit with comma")
        << QStringLiteral("5,") << QStringLiteral("05,0") << QStringLiteral("");
    // An unreadable text becomes 0,0 without a message, since a refusal is reported only for a
    // number that is too high.
    QTest::newRow("two commas") << QStringLiteral("3,9,5") << QStringLiteral("0,0")
                                << QStringLiteral("");
    QTest::newRow("pasted text") << QStringLiteral("abc") << QStringLiteral("0,0")
                                 << QStringLiteral("");
    QTest::newRow("pasted point") << QStringLiteral("37.5") << QStringLiteral("0,0")
                                  << QStringLiteral("");
    // The second decimal is dropped first and the range checked afterwards, so the message quotes
    // 60,5.
    QTest::newRow("pasted, too high") << QStringLiteral("60,55") << QStringLiteral("60,5")
                                      << QStringLiteral("Не в диапазоне (0..50.0)  \"60,5\"");
}

void TestLimitText::leaveTemperature()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    const LimitText::LeaveOutcome outcome = LimitText::leaveTemperature(text);
    QCOMPARE(outcome.text, shown);
    QCOMPARE(outcome.refusal, refusal);
    // What an accepted edit holds always reads as a limit.
    if (refusal.isEmpty())
        QVERIFY(LimitText::readTenths(outcome.text));
}

// There is no column for the resulting text because humidity is never rewritten on leaving. Texts
// that are not whole numbers bring no refusal either; parseLimits() simply does not take them
// over.
void TestLimitText::leaveHumidity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("99 accepted") << QStringLiteral("99") << QStringLiteral("");
    QTest::newRow("100 refused") << QStringLiteral("100")
                                 << QStringLiteral("Не в диапазоне (0..99)  \"100\"");
    QTest::newRow("empty left alone") << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("not an integer left alone") << QStringLiteral("9,5") << QStringLiteral("");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("");
}

void TestLimitText::leaveHumidity()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const LimitText::LeaveOutcome outcome = LimitText::leaveHumidity(text);
    // Holds for the refused 100 too: the outcome returns it unchanged along with the message.
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.refusal, refusal);
}

// Temperatures are padded to two digits before the comma, so 55 tenths give 05,5. Humidity is
// written as the plain number.
void TestLimitText::storedLimitsAsTexts()
{
    QCOMPARE(LimitText::temperatureText(390), QStringLiteral("39,0"));
    QCOMPARE(LimitText::temperatureText(55), QStringLiteral("05,5"));
    QCOMPARE(LimitText::humidityText(90), QStringLiteral("90"));
}

// Creates a QCoreApplication only, which is enough for functions on strings and lets the test run
// without a display.
QTEST_GUILESS_MAIN(TestLimitText)
#include "tst_limittext.moc"
