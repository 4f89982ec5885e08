/*
 * Turns the texts of the limit edits into integers and back: temperatures as tenths, humidity as a
 * whole number. While the user types, the key filters judge one character at a time; when an edit
 * is left, the leave functions put the whole text right, since the filters still let through such
 * texts as a lone comma or "39,,". parseLimits() and the leave functions share readTenths() and
 * readPercent(), so both read a number in the same way.
 */
#include "alarms/LimitText.h"

#include "base/DecimalNumber.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace LimitText {

namespace {

// In tenths: 500, shown as 50,0, is still accepted, and 501 is the first value refused.
constexpr int kHighestTenths = 500;
constexpr int kHighestPercent = 99;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits, one comma, one digit: the form whose tenths are the text without its comma.
bool hasOneDecimal(QStringView text)
{
    // The first comma must be the last character but one, with something before it: in "36,6" it
    // is at index 2 of 4. An empty text gives -1 and returns before back() is reached; a second
    // comma fails one of the digit tests.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 1 || comma != text.size() - 2 || !isDigit(text.back()))
        return false;
    for (qsizetype i = 0; i < comma; ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

QString refusal(const QString& range, const QString& text)
{
    // Both markers are filled in one pass, so a "%1" typed into the edit is not taken for a
    // marker.
    return QCoreApplication::translate("LimitText", "Не в диапазоне (%1)  \"%2\"").arg(range, text);
}

} // namespace

QString temperatureText(int tenths)
{
    return DecimalNumber::formatTenths(tenths);
}

QString humidityText(int percent)
{
    return QString::number(percent);
}

std::optional<int> readTenths(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    const std::optional<double> value = DecimalNumber::parseDecimal(trimmed);
    if (!value)
        return std::nullopt;
    // Ten times the value is read from the text itself ("36,6e1" is exactly 366), so that no
    // binary fraction turns 4,1 into 40 tenths.
    const double scaled = trimmed.contains(u'e', Qt::CaseInsensitive)
                              ? *value * 10
                              : *DecimalNumber::parseDecimal(trimmed + QStringLiteral("e1"));
    const double tenths = std::floor(scaled);
    // The negated form also turns away NaN, for which both comparisons are false. The test must
    // precede the cast, which is undefined for a value that int cannot hold.
    if (!(tenths >= std::numeric_limits<int>::min() && tenths <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(tenths);
}

std::optional<int> readPercent(QStringView text)
{
    return DecimalNumber::parseInteger(text);
}

void parseLimits(const std::array<QString, 6>& texts, AlarmLimits& limits)
{
    for (std::size_t i = 0; i < kLimitFields.size(); ++i) {
        const LimitField& field = kLimitFields[i];
        const std::optional<int> value =
            field.kind == LimitKind::Temperature ? readTenths(texts[i]) : readPercent(texts[i]);
        if (!value)
            return;
        limits.*field.value = *value;
    }
}

std::optional<QChar> filterTemperatureKey(QStringView text, bool hasSelection, QChar typed)
{
    // Mapped first, so that a typed '.' has to pass the same tests as a comma.
    const QChar c = typed == u'.' ? QChar(u',') : typed;
    if (c != kBackspace && c != u',' && !isDigit(c))
        return std::nullopt;
    // In "36,6" the comma is last but one, so a further digit is refused; in "36," it is last and
    // one more character fits. The size test keeps the index from going negative.
    if (text.size() >= 2 && text[text.size() - 2] == u',' && !hasSelection && c != kBackspace)
        return std::nullopt;
    return c;
}

std::optional<QChar> filterHumidityKey(QChar typed)
{
    if (typed != kBackspace && !isDigit(typed))
        return std::nullopt;
    return typed;
}

LeaveOutcome leaveTemperature(const QString& text)
{
    QString shown = text;
    // The steps build on each other: "," becomes "0" here and "0,0" below, ",5" becomes "0,5" and
    // "39" becomes "39,0".
    if (shown.isEmpty() || shown == u",")
        shown = QStringLiteral("0");
    else if (shown.startsWith(u','))
        shown.prepend(u'0');
    if (!shown.contains(u','))
        shown += QStringLiteral(",0");

    int tenths = 0;
    // A text already in this form keeps its spelling: "5,5" is read as 55 but not rewritten as
    // "05,5".
    if (hasOneDecimal(shown)) {
        QString digits = shown;
        digits.remove(u',');
        // Only a number too long for 32 bits fails here, and it is far out of range.
        tenths = DecimalNumber::parseInteger(digits).value_or(std::numeric_limits<int>::max());
    } else if (const std::optional<int> value = readTenths(shown)) {
        tenths = *value;
        shown = temperatureText(tenths);
    } else {
        // tenths is still 0 here, so a text that is no number is reset without a refusal.
        shown = kTemperatureReset;
    }

    LeaveOutcome outcome{shown, {}};
    if (tenths > kHighestTenths)
        outcome.refusal = refusal(QStringLiteral("0..50.0"), shown);
    return outcome;
}

LeaveOutcome leaveHumidity(const QString& text)
{
    LeaveOutcome outcome{text, {}};
    const std::optional<int> value = readPercent(text);
    if (value && *value > kHighestPercent)
        outcome.refusal = refusal(QStringLiteral("0..99"), text);
    return outcome;
}

} // namespace LimitText
