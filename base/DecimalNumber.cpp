/*
 * Converts between text and numbers character by character, so the locale has no say. Formatting
 * works on whole tenths with integer arithmetic. Integers go through one digit loop with an
 * optional hexadecimal prefix; decimals first try a fast path, then fall back to a full check that
 * builds the text for std::from_chars. The parsers give no value for malformed or out-of-range
 * text rather than a partial number.
 */
#include "base/DecimalNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Reads an optional sign and digits in the given base, the whole text, within 32 bits.
std::optional<int> parseSignedDigits(QStringView text, int base, bool allowPrefix)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // More than two characters must remain, so a bare "0x" is not taken as a prefix and fails at
    // its "x".
    if (allowPrefix && text.size() - i > 2 && text[i] == u'0' &&
        (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // One past the int maximum is let through because "-2147483648" gets its sign only after
        // the loop. Checked at each digit, this also keeps value far from overflowing 64 bits.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Refuses 2147483648 without a minus, which the check in the loop lets pass.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// The common case, a sign, at most 15 digits and a comma among them, read as its digits over a
// power of ten: both are exact doubles and the division rounds once, to the double nearest the
// decimal value, as from_chars gives it. None for anything else, valid or not.
std::optional<double> plainDecimal(QStringView text)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    std::int64_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u',' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // Leading zeros count too. Fifteen digits stay below 2^53, so their conversion to double
        // is exact; a sixteenth sends the text to the slower path, as does a second comma.
        if (c < u'0' || c > u'9' || ++count > 15)
            return std::nullopt;
        digits = digits * 10 + (c - u'0');
        if (decimals >= 0)
            ++decimals;
    }
    if (count == 0)
        return std::nullopt;
    // "-37,5" gives digits 375 and decimals 1: 375 / 10 = 37.5, negated afterwards. Without a
    // comma decimals is still -1 and the divisor is 1.
    const double value = double(digits) / kPowers[std::max(decimals, 0)];
    return negative ? -value : value;
}

} // namespace

namespace DecimalNumber {

QString formatTenths(int tenths)
{
    // Widened before the absolute value is taken, since the smallest int has no positive
    // counterpart in 32 bits.
    const qint64 magnitude = std::llabs(qint64(tenths));
    QString text = QString::number(magnitude / 10);
    if (text.size() < 2)
        text.prepend(u'0');
    text += u',';
    text += QChar(u'0' + int(magnitude % 10));
    // The sign comes from tenths, not from the quotient: -5 / 10 is 0 and would lose it.
    if (tenths < 0)
        text.prepend(u'-');
    return text;
}

QString formatTenthsShort(int tenths)
{
    const qint64 magnitude = std::llabs(qint64(tenths));
    QString text = QString::number(magnitude / 10);
    if (magnitude % 10 != 0) {
        text += u',';
        text += QChar(u'0' + int(magnitude % 10));
    }
    if (tenths < 0)
        text.prepend(u'-');
    return text;
}

std::optional<double> parseDecimal(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (const std::optional<double> plain = plainDecimal(text.sliced(begin, end - begin)))
        return plain;

    // Checked here by hand, then converted by from_chars, which ignores the locale.
    std::string ascii;
    ascii.reserve(std::size_t(end - begin));
    qsizetype i = begin;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        ascii += char(text[i++].unicode());
    int digits = 0;
    for (; i < end && isDigit(text[i]); ++i, ++digits)
        ascii += char(text[i].unicode());
    if (i < end && text[i] == u',') {
        ascii += '.';
        for (++i; i < end && isDigit(text[i]); ++i, ++digits)
            ascii += char(text[i].unicode());
    }
    // Refuses a lone sign or comma; past this point ascii is never empty, which ascii.front()
    // below relies on.
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        int exponentDigits = 0;
        for (; i < end && isDigit(text[i]); ++i, ++exponentDigits)
            ascii += char(text[i].unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    // from_chars takes no leading plus.
    const char* first = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    const char* last = ascii.data() + ascii.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(first, last, value);
    // "1e999" is well formed but beyond the range of double, so from_chars reports an error and no
    // value is given.
    if (error != std::errc() || stop != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInteger(QStringView text)
{
    return parseSignedDigits(text, 10, false);
}

std::optional<int> parseSettingsInteger(QStringView text)
{
    return parseSignedDigits(text, 10, true);
}

} // namespace DecimalNumber
