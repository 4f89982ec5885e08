#include "samples/SampleLines.h"

#include "base/CodePage1251.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

const qint64 kEpochDay = QDate(2000, 1, 1).toJulianDay();
constexpr int kDaySeconds = 24 * 60 * 60;
/// Longer than any line a record renders.
constexpr qsizetype kRenderedMax = 96;
/// Shorter than any line a record renders ("T1=00,0  T2=00,0  T3=00,0  HM=0  OUT=________  ").
constexpr qsizetype kRenderedMin = 48;

char* putUnsigned(char* out, unsigned value)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

char* putTwoDigits(char* out, int value)
{
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
    return out;
}

char* putText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

// As DecimalNumber::formatTenths: at least two whole digits, a comma, one digit.
char* putTenths(char* out, int tenths)
{
    if (tenths < 0)
        *out++ = '-';
    const unsigned magnitude = tenths < 0 ? 0u - unsigned(tenths) : unsigned(tenths);
    if (magnitude < 100)
        *out++ = '0';
    out = putUnsigned(out, magnitude / 10);
    *out++ = ',';
    *out++ = char('0' + magnitude % 10);
    return out;
}

} // namespace

SampleLines::SampleLines() = default;

SampleLines::SampleLines(SampleLines&& other) noexcept
    : m_chunks(std::exchange(other.m_chunks, {}))
    , m_firstLines(std::exchange(other.m_firstLines, {}))
    , m_count(std::exchange(other.m_count, 0))
{}

SampleLines& SampleLines::operator=(SampleLines&& other) noexcept
{
    m_chunks = std::exchange(other.m_chunks, {});
    m_firstLines = std::exchange(other.m_firstLines, {});
    m_count = std::exchange(other.m_count, 0);
    return *this;
}

SampleLines::~SampleLines() = default;

namespace {

/// The outputs field of a record: digit k + 1 at place k while bit k is set, else '_'.
char* putOutputs(char* at, quint8 outputs)
{
    for (int k = 0; k < 8; ++k)
        *at++ = (outputs & (1u << k)) ? char('1' + k) : '_';
    return at;
}

/// Where render writes the fields: offsets in the line.
struct FieldPlaces {
    std::array<qsizetype, 3> temperatures;
    qsizetype hm;
    qsizetype hmEnd;
    qsizetype date;
    qsizetype time;
};

/// The line sampleLine writes for these numbers; out holds kRenderedMax characters.
qsizetype render(const std::array<qint16, 3>& tenths, int hm, quint8 outputs, quint32 seconds,
                 char* out, FieldPlaces& places)
{
    char* at = out;
    static constexpr const char* kNames[] = {"T1=", "  T2=", "  T3="};
    for (size_t i = 0; i < tenths.size(); ++i) {
        at = putText(at, kNames[i]);
        places.temperatures[i] = at - out;
        at = putTenths(at, tenths[i]);
    }
    at = putText(at, "  HM=");
    places.hm = at - out;
    if (hm < 0)
        *at++ = '-';
    at = putUnsigned(at, hm < 0 ? 0u - unsigned(hm) : unsigned(hm));
    places.hmEnd = at - out;
    at = putText(at, "  OUT=");
    at = putOutputs(at, outputs);
    // Lines come a day at a time: the calendar is asked once a day, not once a line.
    thread_local quint32 cachedDay = std::numeric_limits<quint32>::max();
    thread_local int year = 0;
    thread_local int month = 0;
    thread_local int day = 0;
    if (seconds / kDaySeconds != cachedDay) {
        cachedDay = seconds / kDaySeconds;
        QDate::fromJulianDay(kEpochDay + cachedDay).getDate(&year, &month, &day);
    }
    const int second = int(seconds % kDaySeconds);
    at = putText(at, "  ");
    places.date = at - out;
    at = putTwoDigits(at, day);
    *at++ = '.';
    at = putTwoDigits(at, month);
    *at++ = '.';
    at = putTwoDigits(at, year % 100);
    *at++ = ' ';
    places.time = at - out;
    at = putUnsigned(at, unsigned(second / 3600));
    *at++ = ':';
    at = putTwoDigits(at, second / 60 % 60);
    *at++ = ':';
    at = putTwoDigits(at, second % 60);
    return at - out;
}

bool fitsShort(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() &&
           value <= std::numeric_limits<qint16>::max();
}

} // namespace

namespace {

/// Room for a line of up to kRenderedMax characters and the few bytes after it that reading a
/// marker may look at.
constexpr qsizetype kReadBuffer = kRenderedMax + 8;

/// Reads a line in exactly the form render writes, and nothing else: no blank more or less, no
/// leading zero render would not write, no "-" before a zero. The open reads millions of lines,
/// so this is a single pass with no calendar, over a copy of the line followed by zeros: a zero
/// matches no marker, digit or output, so no step but the last asks where the line ends.
class CanonicalReader {
public:
    CanonicalReader(const char* begin, const char* end)
        : m_at(begin)
        , m_end(end)
    {}

    template <size_t N> bool text(const char (&expected)[N])
    {
        if (std::memcmp(m_at, expected, N - 1) != 0)
            return false;
        m_at += N - 1;
        return true;
    }

    bool digit(unsigned& value)
    {
        const unsigned d = unsigned(uchar(*m_at)) - unsigned('0');
        if (d > 9)
            return false;
        value = d;
        ++m_at;
        return true;
    }

    /// Digits as a plain number writes them: "0", or no leading zero; at least minDigits of
    /// them when shorter numbers are padded with zeros.
    bool number(int minDigits, unsigned& value)
    {
        const char* start = m_at;
        value = 0;
        unsigned d = 0;
        while (m_at - start < 6 && digit(d))
            value = value * 10 + d;
        const qsizetype digits = m_at - start;
        return digits != 0 && digits >= minDigits && (digits == minDigits || *start != '0');
    }

    bool signedNumber(int minDigits, bool tenths, qint64& value)
    {
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        unsigned whole = 0;
        unsigned tenth = 0;
        if (!number(minDigits, whole) || (tenths && !(text(",") && digit(tenth))))
            return false;
        const qint64 magnitude = tenths ? qint64(whole) * 10 + tenth : qint64(whole);
        if (negative && magnitude == 0)
            return false;
        value = negative ? -magnitude : magnitude;
        return fitsShort(value);
    }

    bool twoDigits(unsigned& value)
    {
        unsigned tens = 0;
        unsigned ones = 0;
        if (!digit(tens) || !digit(ones))
            return false;
        value = tens * 10 + ones;
        return true;
    }

    bool outputs(qint64& flags)
    {
        flags = 0;
        for (int k = 0; k < 8; ++k, ++m_at) {
            if (*m_at == char('1' + k))
                flags |= 1 << k;
            else if (*m_at != '_')
                return false;
        }
        return true;
    }

    /// A zero inside the line ends no field but is no end either.
    bool atEnd() const { return m_at == m_end; }

private:
    const char* m_at;
    const char* m_end;
};

bool isLeapYear(unsigned yearOfCentury)
{
    // 2000 is a leap year and 2100 lies outside the years a line can name.
    return yearOfCentury % 4 == 0;
}

/// Days from 1 January 2000 to the date, or nothing for a date that does not exist.
std::optional<quint32> daysSince2000(unsigned day, unsigned month, unsigned yearOfCentury)
{
    static constexpr unsigned kDaysBefore[] = {0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};
    static constexpr unsigned kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const bool leap = isLeapYear(yearOfCentury);
    if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    const unsigned leapDaysBefore = (yearOfCentury + 3) / 4;
    return quint32(365 * yearOfCentury + leapDaysBefore + kDaysBefore[month - 1] +
                   (month > 2 && leap ? 1 : 0) + day - 1);
}

/// Reads the numbers of a record from text, kReadBuffer bytes of which the line takes the
/// first size and zeros the rest; false when the line is not exactly what a record renders.
bool readRecord(const char* text, qsizetype size, std::array<qint64, 6>& numbers)
{
    CanonicalReader in(text, text + size);
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    if (!(in.text("T1=") && in.signedNumber(2, true, numbers[0]) && in.text("  T2=") &&
          in.signedNumber(2, true, numbers[1]) && in.text("  T3=") &&
          in.signedNumber(2, true, numbers[2]) && in.text("  HM=") &&
          in.signedNumber(1, false, numbers[3]) && in.text("  OUT=") && in.outputs(numbers[4]) &&
          in.text("  ") && in.twoDigits(day) && in.text(".") && in.twoDigits(month) &&
          in.text(".") && in.twoDigits(year) && in.text(" ") && in.number(1, hour) &&
          in.text(":") && in.twoDigits(minute) && in.text(":") && in.twoDigits(second) &&
          in.atEnd() && hour <= 23 && minute <= 59 && second <= 59))
        return false;
    const std::optional<quint32> days = daysSince2000(day, month, year);
    if (!days)
        return false;
    numbers[5] = qint64(*days) * kDaySeconds + hour * 3600 + minute * 60 + second;
    return true;
}

bool mayBeRecord(qsizetype size)
{
    return size >= kRenderedMin && size <= kRenderedMax;
}

/// The numbers of a record, or false when the line is not exactly what a record renders.
bool recordOf(QByteArrayView line, std::array<qint64, 6>& numbers)
{
    if (!mayBeRecord(line.size()) || line.front() != 'T')
        return false;
    char text[kReadBuffer] = {};
    std::memcpy(text, line.data(), size_t(line.size()));
    return readRecord(text, line.size(), numbers);
}

bool recordOf(QStringView line, std::array<qint64, 6>& numbers)
{
    if (!mayBeRecord(line.size()) || line.front() != u'T')
        return false;
    char text[kReadBuffer] = {};
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A record renders ASCII only.
        if (line[i].unicode() >= 0x80)
            return false;
        text[i] = char(line[i].unicode());
    }
    return readRecord(text, line.size(), numbers);
}

} // namespace

SampleLines::Place SampleLines::place(qsizetype index) const
{
    if (index < 0 || index >= m_count)
        return {nullptr, nullptr};
    // Readers go through neighbouring lines (the chart reads thousands in a row): the chunk of
    // the last read is tried before the search.
    size_t chunk = m_lastChunk;
    if (chunk >= m_chunks.size() || index < m_firstLines[chunk] ||
        index >= m_firstLines[chunk] + qsizetype(m_chunks[chunk]->entries.size())) {
        const auto after = std::upper_bound(m_firstLines.begin(), m_firstLines.end(), index);
        chunk = size_t(after - m_firstLines.begin()) - 1;
        m_lastChunk = chunk;
    }
    const Chunk* c = m_chunks[chunk].get();
    return {c, &c->entries[size_t(index - m_firstLines[chunk])]};
}

QStringView SampleLines::view(Place at, qsizetype maxSize, QString& buffer)
{
    if (!at.entry || maxSize <= 0)
        return {};
    const Entry& e = *at.entry;
    if (e.kind == Kind::Record) {
        char rendered[kRenderedMax];
        FieldPlaces places;
        const qsizetype size = render(e.tenths, e.hm, e.outputs, e.where, rendered, places);
        buffer = QLatin1StringView(rendered, std::min(size, maxSize));
        return buffer;
    }
    const char* text = at.chunk->text.data() + e.where;
    quint32 characters = 0;
    std::memcpy(&characters, text, sizeof characters);
    const qsizetype size = std::min(qsizetype(characters), maxSize);
    text += sizeof characters;
    if (e.kind == Kind::Latin1) {
        // Assigning Latin-1 keeps the buffer's capacity and widens with SIMD.
        buffer = QLatin1StringView(text, size);
    } else {
        buffer.resize(size);
        std::memcpy(buffer.data(), text, size_t(size) * 2);
    }
    return buffer;
}

QString SampleLines::line(qsizetype index) const
{
    QString buffer;
    view(place(index), std::numeric_limits<qsizetype>::max(), buffer);
    return buffer;
}

QString SampleLines::lineStart(qsizetype index, qsizetype maxSize) const
{
    QString buffer;
    view(place(index), maxSize, buffer);
    return buffer;
}

QStringView SampleLines::lineView(qsizetype index, QString& buffer) const
{
    return view(place(index), std::numeric_limits<qsizetype>::max(), buffer);
}

qsizetype SampleLines::lineSize(qsizetype index) const
{
    const Place at = place(index);
    return at.entry ? sizeOf(*at.chunk, *at.entry) : 0;
}

qsizetype SampleLines::sizeOf(const Chunk& chunk, const Entry& e)
{
    if (e.kind == Kind::Record) {
        // What render writes, counted without writing it: the chart asks this of every point.
        const auto digits = [](unsigned value) {
            int count = 1;
            for (; value >= 10; value /= 10)
                ++count;
            return count;
        };
        const auto magnitude = [](int value) {
            return value < 0 ? 0u - unsigned(value) : unsigned(value);
        };
        qsizetype size = 49 + digits(unsigned(e.where % kDaySeconds / 3600));
        for (qint16 t : e.tenths)
            size += (t < 0) + std::max(2, digits(magnitude(t) / 10)) + 2;
        return size + (e.hm < 0) + digits(magnitude(e.hm));
    }
    quint32 characters = 0;
    std::memcpy(&characters, chunk.text.data() + e.where, sizeof characters);
    return qsizetype(characters);
}

qsizetype SampleLines::longestLine(qsizetype first, qsizetype count, qsizetype cap) const
{
    qsizetype longest = -1;
    qsizetype longestSize = -1;
    const qsizetype end = std::min(first + count, m_count);
    first = std::max<qsizetype>(first, 0);
    if (first >= end)
        return -1;
    size_t c = size_t(std::upper_bound(m_firstLines.begin(), m_firstLines.end(), first) -
                      m_firstLines.begin()) -
               1;
    for (; c < m_chunks.size() && m_firstLines[c] < end; ++c) {
        const Chunk& chunk = *m_chunks[c];
        // Only a chunk that may hold a longer line is looked into, line by line.
        if (std::min(qsizetype(chunk.longest), cap) <= longestSize)
            continue;
        const qsizetype from = std::max(first, m_firstLines[c]);
        const qsizetype to = std::min(end, m_firstLines[c] + qsizetype(chunk.entries.size()));
        for (qsizetype index = from; index < to; ++index) {
            const qsizetype size =
                std::min(sizeOf(chunk, chunk.entries[size_t(index - m_firstLines[c])]), cap);
            if (size > longestSize) {
                longest = index;
                longestSize = size;
            }
        }
    }
    return longest;
}

std::optional<quint8> SampleLines::recordOutputs(qsizetype index) const
{
    const Place at = place(index);
    if (!at.entry || at.entry->kind != Kind::Record)
        return std::nullopt;
    return at.entry->outputs;
}

std::optional<SampleFieldTexts> SampleLines::recordFields(qsizetype index, QString& buffer) const
{
    const Place at = place(index);
    if (!at.entry || at.entry->kind != Kind::Record)
        return std::nullopt;
    const Entry& e = *at.entry;
    char rendered[kRenderedMax];
    FieldPlaces places;
    const qsizetype size = render(e.tenths, e.hm, e.outputs, e.where, rendered, places);
    buffer = QLatin1StringView(rendered, size);
    // The readers skip the markers and blanks that render writes before each field: a
    // temperature, at least four characters, gives its first four, the humidity runs to the
    // blank after it, the date is eight characters and the time runs to the end. Made as one
    // whole: views set one by one were copied out through a store-to-load stall.
    const QStringView text(buffer);
    return SampleFieldTexts{{text.sliced(places.temperatures[0], 4),
                             text.sliced(places.temperatures[1], 4),
                             text.sliced(places.temperatures[2], 4)},
                            text.sliced(places.hm, places.hmEnd - places.hm),
                            text.sliced(places.date, 8),
                            text.sliced(places.time)};
}

std::optional<ChartValues> SampleLines::chartValuesOf(qsizetype index) const
{
    std::optional<ChartValues> values;
    const Place at = place(index);
    if (!at.entry)
        return values;
    const Entry& e = *at.entry;
    if (isChartRecord(e)) {
        values.emplace();
        readChartRecord(e, *values);
    } else if (e.kind == Kind::Record || sizeOf(*at.chunk, e) > 0) {
        QString buffer;
        values = ::chartValues(view(at, kFieldPrefix, buffer));
    }
    return values;
}

qsizetype SampleLines::recordCount() const
{
    qsizetype count = 0;
    for (const auto& chunk : m_chunks)
        count += std::count_if(chunk->entries.begin(), chunk->entries.end(),
                               [](const Entry& e) { return e.kind == Kind::Record; });
    return count;
}

SampleLines::Chunk& SampleLines::chunkFor(qsizetype textBytes)
{
    Chunk* last = m_chunks.empty() ? nullptr : m_chunks.back().get();
    const bool full = !last || qsizetype(last->entries.size()) >= kChunkLines ||
                      (textBytes > 0 && !last->text.empty() &&
                       qsizetype(last->text.size()) + textBytes > kChunkTextBytes);
    if (full) {
        auto chunk = std::make_unique<Chunk>();
        chunk->entries.reserve(size_t(kChunkLines));
        m_chunks.push_back(std::move(chunk));
        m_firstLines.push_back(m_count);
    }
    return *m_chunks.back();
}

char* SampleLines::appendText(Kind kind, qsizetype characters)
{
    Q_ASSERT(characters <= qsizetype(std::numeric_limits<quint32>::max()));
    const qsizetype size = characters * (kind == Kind::Utf16 ? 2 : 1);
    const auto header = quint32(characters);
    Chunk& chunk = chunkFor(qsizetype(sizeof header) + size);
    Q_ASSERT(chunk.text.size() <= std::numeric_limits<quint32>::max());
    chunk.entries.push_back(Entry{kind, 0, 0, {}, quint32(chunk.text.size())});
    chunk.longest = std::max(chunk.longest, header);
    ++m_count;
    const size_t at = chunk.text.size();
    chunk.text.resize(at + sizeof header + size_t(size));
    std::memcpy(chunk.text.data() + at, &header, sizeof header);
    return chunk.text.data() + at + sizeof header;
}

void SampleLines::appendRecord(const std::array<qint64, 6>& numbers, qsizetype characters)
{
    Chunk& chunk = chunkFor(0);
    chunk.longest = std::max(chunk.longest, quint32(characters));
    chunk.entries.push_back(Entry{Kind::Record,
                                  quint8(numbers[4]),
                                  qint16(numbers[3]),
                                  {qint16(numbers[0]), qint16(numbers[1]), qint16(numbers[2])},
                                  quint32(numbers[5])});
    ++m_count;
}

void SampleLines::append(QStringView line)
{
    if (std::array<qint64, 6> numbers; recordOf(line, numbers)) {
        appendRecord(numbers, line.size());
        return;
    }
    const bool wide =
        !std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    char* out = appendText(wide ? Kind::Utf16 : Kind::Latin1, line.size());
    if (wide) {
        std::memcpy(out, line.utf16(), size_t(line.size()) * 2);
    } else {
        for (QChar c : line)
            *out++ = char(c.unicode());
    }
}

void SampleLines::appendAscii(QByteArrayView line)
{
    if (std::array<qint64, 6> numbers; recordOf(line, numbers))
        appendRecord(numbers, line.size());
    else
        std::memcpy(appendText(Kind::Latin1, line.size()), line.data(), size_t(line.size()));
}

void SampleLines::appendCp1251(QByteArrayView line)
{
    // ASCII is the same in both code pages, and the sample lines are all ASCII.
    if (std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x80; }))
        appendAscii(line);
    else
        append(CodePage1251::decode(line));
}

ByteLineFeed SampleLines::feed()
{
    return ByteLineFeed([this](QByteArrayView line, bool ascii) {
        if (ascii)
            appendAscii(line);
        else
            appendCp1251(line);
    });
}

void SampleLines::appendLines(SampleLines&& other)
{
    for (size_t c = 0; c < other.m_chunks.size(); ++c) {
        m_firstLines.push_back(m_count + other.m_firstLines[c]);
        m_chunks.push_back(std::move(other.m_chunks[c]));
    }
    m_count += std::exchange(other.m_count, 0);
    other.m_chunks.clear();
    other.m_firstLines.clear();
}

void SampleLines::appendCopy(const Chunk& chunk, const Entry& entry)
{
    if (entry.kind == Kind::Record) {
        Chunk& to = chunkFor(0);
        to.entries.push_back(entry);
        to.longest = std::max(to.longest, quint32(sizeOf(chunk, entry)));
        ++m_count;
        return;
    }
    quint32 characters = 0;
    std::memcpy(&characters, chunk.text.data() + entry.where, sizeof characters);
    const qsizetype size = qsizetype(characters) * (entry.kind == Kind::Utf16 ? 2 : 1);
    std::memcpy(appendText(entry.kind, characters),
                chunk.text.data() + entry.where + sizeof characters, size_t(size));
}

void SampleLines::replace(qsizetype first, qsizetype count, const QStringList& lines)
{
    Q_ASSERT(first >= 0 && first <= m_count);
    Q_ASSERT(count >= 0 && count <= m_count - first);
    if (count == 0 && lines.isEmpty())
        return;

    // The chunks [from, to) that hold the replaced lines, or the last one for an insertion at
    // the end, are built anew; every other chunk stays as it is.
    size_t from = 0;
    size_t to = 0;
    if (!m_chunks.empty()) {
        const auto chunkOf = [this](qsizetype index) {
            return size_t(std::upper_bound(m_firstLines.begin(), m_firstLines.end(), index) -
                          m_firstLines.begin()) -
                   1;
        };
        from = chunkOf(std::min(first, m_count - 1));
        to = (count > 0 ? chunkOf(first + count - 1) : from) + 1;
    }
    SampleLines rebuilt;
    qsizetype line = from < m_chunks.size() ? m_firstLines[from] : 0;
    for (size_t c = from; c < to; ++c) {
        for (const Entry& entry : m_chunks[c]->entries) {
            if (line == first) {
                for (const QString& text : lines)
                    rebuilt.append(text);
            }
            if (line < first || line >= first + count)
                rebuilt.appendCopy(*m_chunks[c], entry);
            ++line;
        }
    }
    if (first == line) {
        for (const QString& text : lines)
            rebuilt.append(text);
    }

    m_chunks.erase(m_chunks.begin() + qsizetype(from), m_chunks.begin() + qsizetype(to));
    m_chunks.insert(m_chunks.begin() + qsizetype(from),
                    std::make_move_iterator(rebuilt.m_chunks.begin()),
                    std::make_move_iterator(rebuilt.m_chunks.end()));
    m_count += lines.size() - count;
    m_firstLines.resize(m_chunks.size());
    qsizetype next =
        from > 0 ? m_firstLines[from - 1] + qsizetype(m_chunks[from - 1]->entries.size()) : 0;
    for (size_t c = from; c < m_chunks.size(); ++c) {
        m_firstLines[c] = next;
        next += qsizetype(m_chunks[c]->entries.size());
    }
}
