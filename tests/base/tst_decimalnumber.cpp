/*
 * Checks the conversion between numbers and their text, with a comma as the decimal sign. Tenths
 * kept as int go out in a padded and a short form, decimals come in as an optional double, and
 * integers come in through a plain and a settings reader. The tables cover ordinary input, the
 * ends of int and refused text. A separate test feeds the output of formatTenths() to
 * parseDecimal() and compares the doubles bit for bit.
 */
#include "base/DecimalNumber.h"

#include <QTest>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

class TestDecimalNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole part has at least two digits and the decimal is kept even when zero: 50 is 5 whole
    // and 0 tenths, so 05,0.
    void formatTenths_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("375") << 375 << QStringLiteral("37,5");
        QTest::newRow("370") << 370 << QStringLiteral("37,0");
        QTest::newRow("50") << 50 << QStringLiteral("05,0");
        QTest::newRow("5") << 5 << QStringLiteral("00,5");
        QTest::newRow("0") << 0 << QStringLiteral("00,0");
        QTest::newRow("1000") << 1000 << QStringLiteral("100,0");
        // In int division -5 / 10 is 0, which has no sign, so the minus must be taken from the
        // number itself.
        QTest::newRow("-5") << -5 << QStringLiteral("-00,5");
        QTest::newRow("-375") << -375 << QStringLiteral("-37,5");
        QTest::newRow("largest") << std::numeric_limits<int>::max()
                                 << QStringLiteral("214748364,7");
        // The magnitude 2147483648 does not fit an int, so plain negation would overflow.
        QTest::newRow("smallest") << std::numeric_limits<int>::min()
                                  << QStringLiteral("-214748364,8");
    }

    void formatTenths()
    {
        QFETCH(int, tenths);
        QFETCH(QString, text);
        QCOMPARE(DecimalNumber::formatTenths(tenths), text);
    }

    // Here the whole part is not padded and a zero decimal is dropped together with its comma: 370
    // gives 37, 5 gives 0,5.
    void formatTenthsShort_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("375") << 375 << QStringLiteral("37,5");
        QTest::newRow("370") << 370 << QStringLiteral("37");
        QTest::newRow("5") << 5 << QStringLiteral("0,5");
        QTest::newRow("0") << 0 << QStringLiteral("0");
        QTest::newRow("1000") << 1000 << QStringLiteral("100");
        QTest::newRow("-5") << -5 << QStringLiteral("-0,5");
        QTest::newRow("-370") << -370 << QStringLiteral("-37");
        QTest::newRow("smallest") << std::numeric_limits<int>::min()
                                  << QStringLiteral("-214748364,8");
    }

    void formatTenthsShort()
    {
        QFETCH(int, tenths);
        QFETCH(QString, text);
        QCOMPARE(DecimalNumber::formatTenthsShort(tenths), text);
    }

    // For refused texts the value column is a filler that the test does not compare.
    void parseDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("37,5") << QStringLiteral("37,5") << true << 37.5;
        QTest::newRow("blanks around") << QStringLiteral(" 37,5 ") << true << 37.5;
        QTest::newRow("tabs around") << QStringLiteral("\t37,5\t") << true << 37.5;
        QTest::newRow("0,5") << QStringLiteral("0,5") << true << 0.5;
        QTest::newRow("whole") << QStringLiteral("38") << true << 38.0;
        QTest::newRow("no decimals") << QStringLiteral("100,") << true << 100.0;
        // Digits on one side of the comma are enough; a comma alone, further down, is refused.
        QTest::newRow("no integer part") << QStringLiteral(",5") << true << 0.5;
        QTest::newRow("negative") << QStringLiteral("-1,5") << true << -1.5;
        QTest::newRow("plus sign") << QStringLiteral("+2") << true << 2.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        QTest::newRow("negative exponent") << QStringLiteral("1,5E-1") << true << 0.15;
        QTest::newRow("exponent with plus") << QStringLiteral("2,5e+2") << true << 250.0;
        // A point is refused and not taken as another decimal sign.
        QTest::newRow("decimal point") << QStringLiteral("37.5") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("blank") << QStringLiteral(" ") << false << 0.0;
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << false << 0.0;
        QTest::newRow("exponent alone") << QStringLiteral("e5") << false << 0.0;
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << false << 0.0;
        QTest::newRow("exponent sign without digits") << QStringLiteral("1e-") << false << 0.0;
        QTest::newRow("word") << QStringLiteral("abc") << false << 0.0;
        QTest::newRow("sign alone") << QStringLiteral("-") << false << 0.0;
        QTest::newRow("comma alone") << QStringLiteral(",") << false << 0.0;
        QTest::newRow("two signs") << QStringLiteral("--1") << false << 0.0;
        QTest::newRow("blank inside") << QStringLiteral("37 5") << false << 0.0;
        QTest::newRow("text after") << QStringLiteral("37,5C") << false << 0.0;
        // Past the largest double, about 1.8e308, the text is refused instead of becoming
        // infinity.
        QTest::newRow("too large for a double") << QStringLiteral("1e999") << false << 0.0;
        // std::from_chars reads inf as a number, so a parser built on it has to turn the word away
        // itself.
        QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("hexadecimal") << QStringLiteral("0x1A") << false << 0.0;
        // Unicode counts this as a digit, and so does QChar::isDigit(), but the text is to be
        // refused.
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("٣") << false << 0.0;
    }

    void parseDecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> parsed = DecimalNumber::parseDecimal(text);
        // Compared first, because reading an empty optional is undefined.
        QCOMPARE(parsed.has_value(), valid);
        // QCOMPARE allows doubles a small relative difference; exactness is left to
        // parseDecimalIsExact().
        if (valid)
            QCOMPARE(*parsed, value);
    }

    // Short numbers take a path of their own; they must come out as the very double that the
    // general conversion gives, not merely close to it.
    void parseDecimalIsExact()
    {
        QStringList texts;
        // Gives 2001 texts from -100,0 to 100,0, with the padding of formatTenths(), such as 00,5.
        for (int tenths = -1000; tenths <= 1000; ++tenths)
            texts.append(DecimalNumber::formatTenths(tenths));
        // The first has 15 digits, which a double can tell apart. The third has 17, and as a whole
        // number they exceed 2^53, so reading them first and dividing by ten could round twice.
        texts << QStringLiteral("123456789012,345") << QStringLiteral("0,000000000000001")
              << QStringLiteral("1234567890123456,7") << QStringLiteral("-0,0")
              << QStringLiteral("0,3333333333333333333");
        for (const QString& text : texts) {
            std::string ascii = text.toStdString();
            // std::from_chars expects a point, whatever the locale.
            std::replace(ascii.begin(), ascii.end(), ',', '.');
            double expected = 0;
            std::from_chars(ascii.data(), ascii.data() + ascii.size(), expected);
            const std::optional<double> parsed = DecimalNumber::parseDecimal(text);
            // Equal bytes are stricter than ==: -0.0 == 0.0 holds, but the sign bit differs.
            QVERIFY2(parsed && std::memcmp(&*parsed, &expected, sizeof expected) == 0,
                     qPrintable(text));
        }
    }

    // Both readers on the same texts: they differ only in hexadecimal.
    void parseIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("integer");
        QTest::addColumn<std::optional<int>>("settingsInteger");
        // The type must match the column exactly, so std::nullopt could not be streamed in its
        // place.
        const std::optional<int> none;
        const int largest = std::numeric_limits<int>::max();
        const int smallest = std::numeric_limits<int>::min();
        QTest::newRow("zero") << QStringLiteral("0") << std::optional(0) << std::optional(0);
        QTest::newRow("decimal") << QStringLiteral("380") << std::optional(380)
                                 << std::optional(380);
        QTest::newRow("negative") << QStringLiteral("-5") << std::optional(-5) << std::optional(-5);
        QTest::newRow("plus sign") << QStringLiteral("+7") << std::optional(7) << std::optional(7);
        QTest::newRow("leading zeros")
            << QStringLiteral("007") << std::optional(7) << std::optional(7);
        QTest::newRow("largest") << QStringLiteral("2147483647") << std::optional(largest)
                                 << std::optional(largest);
        QTest::newRow("smallest") << QStringLiteral("-2147483648") << std::optional(smallest)
                                  << std::optional(smallest);
        // Refused, not wrapped: 2147483648 cut to 32 bits would be the smallest int.
        QTest::newRow("one above") << QStringLiteral("2147483648") << none << none;
        QTest::newRow("one below") << QStringLiteral("-2147483649") << none << none;
        // Too long for a 64-bit total as well, so overflow has to be noticed while the digits are
        // read.
        QTest::newRow("far above 64 bits")
            << QStringLiteral("123456789012345678901234567890") << none << none;
        QTest::newRow("empty") << QString() << none << none;
        QTest::newRow("sign alone") << QStringLiteral("-") << none << none;
        // Unlike parseDecimal(), these readers do not trim blanks.
        QTest::newRow("blank before") << QStringLiteral(" 5") << none << none;
        QTest::newRow("blank after") << QStringLiteral("5 ") << none << none;
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << none << none;
        QTest::newRow("word") << QStringLiteral("abc") << none << none;
        QTest::newRow("hex 0x") << QStringLiteral("0x0A") << none << std::optional(10);
        QTest::newRow("hex 0X mixed case") << QStringLiteral("0X1f") << none << std::optional(31);
        // The sign stands before 0x; one after it is refused further down.
        QTest::newRow("hex negative") << QStringLiteral("-0x10") << none << std::optional(-16);
        QTest::newRow("hex plus") << QStringLiteral("+0x10") << none << std::optional(16);
        QTest::newRow("hex largest")
            << QStringLiteral("0x7FFFFFFF") << none << std::optional(largest);
        // Hex 80000000 is 2147483648: one too many as a positive number, but with a minus exactly
        // the smallest int.
        QTest::newRow("hex smallest")
            << QStringLiteral("-0x80000000") << none << std::optional(smallest);
        QTest::newRow("hex above") << QStringLiteral("0x80000000") << none << none;
        // The value counts, not the number of digits, so a long row of zeros does no harm.
        QTest::newRow("hex leading zeros")
            << QStringLiteral("0x000000000000000001") << none << std::optional(1);
        QTest::newRow("0x alone") << QStringLiteral("0x") << none << none;
        QTest::newRow("hex, bad digit") << QStringLiteral("0xG") << none << none;
        QTest::newRow("hex, sign after 0x") << QStringLiteral("0x-1") << none << none;
        QTest::newRow("hex digits without 0x") << QStringLiteral("1f") << none << none;
        QTest::newRow("x without 0") << QStringLiteral("x10") << none << none;
        QTest::newRow("two zeros before x") << QStringLiteral("00x10") << none << none;
    }

    void parseIntegers()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, integer);
        QFETCH(std::optional<int>, settingsInteger);
        QCOMPARE(DecimalNumber::parseInteger(text), integer);
        QCOMPARE(DecimalNumber::parseSettingsInteger(text), settingsInteger);
    }
};

QTEST_GUILESS_MAIN(TestDecimalNumber)
#include "tst_decimalnumber.moc"
