/*
 * Turns one line of text into a SampleRecord, or into nothing when any part departs from the
 * layout. Both overloads hand their characters to the same template, which walks a cursor once
 * from left to right, over bytes or UTF-16 units. Each required step consumes its piece or fails,
 * and the first failure ends the parse, so a failed step need not put back what it has read. The
 * record is filled only after the final range checks.
 */
#include "samples/SampleRecord.h"

#include <array>

namespace {

// Works on the bytes of a daily file as they are, without decoding them, because the
// overview reads millions of lines; every character a sample line may hold is ASCII.
template <typename Char> class Cursor {
public:
    Cursor(const Char* begin, const Char* end)
        : m_at(begin)
        , m_end(end)
    {}

    bool atEnd() const { return m_at == m_end; }

    bool skipBlanks()
    {
        const Char* start = m_at;
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t'))
            ++m_at;
        // Tells whether there was a blank at all: between fields one is required, at the ends of
        // the line the answer is ignored.
        return m_at != start;
    }

    bool take(char expected)
    {
        if (m_at == m_end || *m_at != expected)
            return false;
        ++m_at;
        return true;
    }

    bool takeText(const char* text)
    {
        for (; *text; ++text) {
            if (!take(*text))
                return false;
        }
        return true;
    }

    /// Between minDigits and maxDigits decimal digits.
    std::optional<int> digits(int minDigits, int maxDigits)
    {
        int value = 0;
        int count = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9' && count < maxDigits) {
            value = value * 10 + int(*m_at - '0');
            ++m_at;
            ++count;
        }
        // A digit left over after maxDigits is a failure, not the start of the next field: "1234"
        // read with at most 3 digits gives nothing instead of 123.
        if (count < minDigits || (m_at != m_end && *m_at >= '0' && *m_at <= '9'))
            return std::nullopt;
        return value;
    }

    std::optional<int> tenths()
    {
        const bool negative = take('-');
        // Five integer digits hold any 16-bit reading in tenths (40959 is the largest).
        const auto whole = digits(1, 5);
        if (!whole || !(take(',') || take('.')))
            return std::nullopt;
        const auto tenth = digits(1, 1);
        if (!tenth)
            return std::nullopt;
        // The sign is applied to the finished value, since a whole part of 0 cannot carry it:
        // "-0,5" gives -5, and "37,5" gives 375.
        const int value = *whole * 10 + *tenth;
        return negative ? -value : value;
    }

    std::optional<quint8> outputs()
    {
        // The loop reads eight characters without checking for the end, so the length is checked
        // here.
        if (m_end - m_at < 8)
            return std::nullopt;
        quint8 flags = 0;
        for (int k = 0; k < 8; ++k) {
            const Char c = m_at[k];
            // A digit counts only in its own place. "_2__5___" sets bits 1 and 4, which is 18; a 2
            // in the first place fails.
            if (c == Char('1' + k))
                flags |= quint8(1u << k);
            else if (c != '_')
                return std::nullopt;
        }
        m_at += 8;
        return flags;
    }

private:
    const Char* m_at;
    const Char* m_end;
};

template <typename Char> std::optional<SampleRecord> parse(const Char* begin, const Char* end)
{
    Cursor<Char> in(begin, end);
    SampleRecord record;
    in.skipBlanks();

    const auto field = [&in](const char* name) { return in.takeText(name); };
    const auto separator = [&in] { return in.skipBlanks(); };

    const auto t1 = field("T1=") ? in.tenths() : std::nullopt;
    if (!t1 || !separator())
        return std::nullopt;
    const auto t2 = field("T2=") ? in.tenths() : std::nullopt;
    if (!t2 || !separator())
        return std::nullopt;
    const auto t3 = field("T3=") ? in.tenths() : std::nullopt;
    if (!t3 || !separator() || !field("HM="))
        return std::nullopt;
    const bool negativeHm = in.take('-');
    const auto hm = in.digits(1, 3);
    if (!hm || !separator())
        return std::nullopt;
    const auto outputs = field("OUT=") ? in.outputs() : std::nullopt;
    if (!outputs || !separator())
        return std::nullopt;

    // Each part is read only if the one before succeeded, so checking the year covers all three.
    // The time below works the same way with the second.
    const auto day = in.digits(2, 2);
    const auto month = day && in.take('.') ? in.digits(2, 2) : std::nullopt;
    const auto year = month && in.take('.') ? in.digits(2, 2) : std::nullopt;
    if (!year || !separator())
        return std::nullopt;
    const auto hour = in.digits(1, 2);
    const auto minute = hour && in.take(':') ? in.digits(2, 2) : std::nullopt;
    const auto second = minute && in.take(':') ? in.digits(2, 2) : std::nullopt;
    if (!second)
        return std::nullopt;
    in.skipBlanks();
    // Text left after the time rejects the line. The digit counts alone would let 31.02 or
    // 25:00:00 through, so the values are checked too.
    if (!in.atEnd() || *hour > 23 || *minute > 59 || *second > 59 ||
        !QDate::isValid(2000 + *year, *month, *day))
        return std::nullopt;

    record.t1 = *t1;
    record.t2 = *t2;
    record.t3 = *t3;
    record.hm = negativeHm ? -*hm : *hm;
    record.outputs = *outputs;
    record.date = QDate(2000 + *year, *month, *day);
    // 9:05:07 gives 32400 + 300 + 7 = 32707.
    record.secondOfDay = *hour * 3600 + *minute * 60 + *second;
    return record;
}

} // namespace

std::optional<SampleRecord> parseSampleRecord(QByteArrayView line)
{
    // An empty view gives equal ends, and the cursor reads nothing before comparing them.
    return parse(line.data(), line.data() + line.size());
}

std::optional<SampleRecord> parseSampleRecord(QStringView line)
{
    return parse(line.utf16(), line.utf16() + line.size());
}
