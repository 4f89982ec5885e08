#pragma once

#include "base/ByteLineFeed.h"
#include "intake/Outputs.h"
#include "samples/SampleLineReaders.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// The lines of the sample log, without signals: what SampleLog keeps and what an open builds
/// on its own thread before it is swapped in.
///
/// A line the program itself writes (sampleLine) is kept as a record of 16 bytes, its text
/// rendered on demand; a line is kept as a record only when its record renders back to exactly
/// its own characters, so every reader sees the characters that were given. Any other line is
/// kept as text: one byte a character when it fits Latin-1, two (UTF-16) when it does not.
/// Lines live in chunks of at most kChunkLines lines and kChunkTextBytes bytes of text (a
/// longer line has a chunk of its own): an append never copies more than one chunk's text.
/// Lines are numbered from 0; an index outside the lines reads as the empty line. Not for use
/// from two threads at once, reads included.
class SampleLines {
public:
    static constexpr qsizetype kChunkLines = 4096;
    static constexpr qsizetype kChunkTextBytes = 256 * 1024;

    SampleLines();
    SampleLines(SampleLines&&) noexcept;
    SampleLines& operator=(SampleLines&&) noexcept;
    ~SampleLines();

    qsizetype size() const { return m_count; }

    /// The line at index, without its break.
    QString line(qsizetype index) const;

    /// The first maxSize characters of the line at index (all of a shorter line), without
    /// copying the rest.
    QString lineStart(qsizetype index, qsizetype maxSize) const;

    /// The line at index as a view of buffer, which takes its characters; reusing one buffer
    /// allocates nothing once it is large enough.
    QStringView lineView(qsizetype index, QString& buffer) const;

    /// Number of characters of the line at index.
    qsizetype lineSize(qsizetype index) const;

    /// The first of count lines from first whose size, capped at cap, is the largest; -1 when
    /// there is none. Looks line by line only into chunks that may hold it, so a log of
    /// millions of lines of about one size costs a pass over its chunks.
    qsizetype longestLine(qsizetype first, qsizetype count, qsizetype cap) const;

    /// chartValues(line(index)), read from the record's numbers where the line has one; a text
    /// line is read on its first kFieldPrefix characters only. Nothing for an empty line, which
    /// the chart skips.
    std::optional<ChartValues> chartValues(qsizetype index) const
    {
        // Inline for a record in the chunk of the last read: the chart reads thousands of
        // neighbouring lines a rebuild.
        // One object on every path, filled where the caller takes it: a copy would read back
        // what was just stored, in other widths, which stalls.
        std::optional<ChartValues> values;
        if (const Entry* e = entryInLastChunk(index); e && isChartRecord(*e)) {
            values.emplace();
            readChartRecord(*e, *values);
        } else {
            values = chartValuesOf(index);
        }
        return values;
    }

    /// Outputs::bits(get_outs(line(index))) of a line kept as a record, its outputs byte as
    /// it is kept; nothing for a line kept as text. What a pass over every line reads without
    /// its text.
    std::optional<quint8> recordOutputs(qsizetype index) const;

    /// What the readers give of the fields of a line kept as a record, from its numbers, as
    /// views of buffer, which takes the line's text; nothing for a line kept as text. What a
    /// report writes of a line, without reading the line's text.
    std::optional<SampleFieldTexts> recordFields(qsizetype index, QString& buffer) const;

    /// Appends one line (it must not hold a line break).
    void append(QStringView line);

    /// Appends one line of Windows-1251 bytes (no line break in it).
    void appendCp1251(QByteArrayView line);

    /// The same for a line known to be ASCII (the same in Windows-1251 and Latin-1).
    void appendAscii(QByteArrayView line);

    /// A feed that appends every line of Windows-1251 bytes given to it piece by piece.
    ByteLineFeed feed();

    /// Moves the lines of other after these, without copying them; other is left empty.
    void appendLines(SampleLines&& other);

    /// Replaces count lines from first by lines. Needs 0 <= first <= size() and
    /// 0 <= count <= size() - first. Rebuilds only the chunks that hold the replaced lines.
    void replace(qsizetype first, qsizetype count, const QStringList& lines);

    /// How many of the lines are kept as records.
    qsizetype recordCount() const;

    /// A sample line is under 100 characters; field reads of a text line look no further than
    /// this, so a line of megabytes costs them nothing.
    static constexpr qsizetype kFieldPrefix = 256;

private:
    enum class Kind : quint8 { Record, Latin1, Utf16 };

    struct Entry {
        Kind kind;
        quint8 outputs;
        qint16 hm;
        std::array<qint16, 3> tenths;
        /// A record: seconds from 1 January 2000 0:00:00 of the line's own clock; a text: where
        /// its size (4 bytes) and characters start in its chunk's text.
        quint32 where;
    };
    static_assert(sizeof(Entry) == 16);

    struct Chunk {
        std::vector<Entry> entries;
        std::vector<char> text;
        /// Characters of its longest line.
        quint32 longest = 0;
    };

    struct Place {
        const Chunk* chunk;
        const Entry* entry;
    };

    Place place(qsizetype index) const;

    /// The entry of the line at index when the chunk of the last lookup holds it; else null.
    const Entry* entryInLastChunk(qsizetype index) const
    {
        if (m_lastChunk >= m_chunks.size())
            return nullptr;
        const std::vector<Entry>& entries = m_chunks[m_lastChunk]->entries;
        const qsizetype at = index - m_firstLines[m_lastChunk];
        return at >= 0 && at < qsizetype(entries.size()) ? &entries[size_t(at)] : nullptr;
    }

    /// A record whose tenths are 0 to 999: they render as "dd,d", which the readers take as the
    /// number itself, so its chart values come from its numbers.
    static bool isChartRecord(const Entry& e)
    {
        return e.kind == Kind::Record && e.tenths[0] >= 0 && e.tenths[0] <= 999 &&
               e.tenths[1] >= 0 && e.tenths[1] <= 999 && e.tenths[2] >= 0 && e.tenths[2] <= 999;
    }

    static void readChartRecord(const Entry& e, ChartValues& values)
    {
        // The outputs field has digit k at position k exactly while bit k - 1 is set.
        constexpr unsigned kHeatingBit = 1u << (Outputs::position(Output::Heating) - 1);
        for (size_t i = 0; i < e.tenths.size(); ++i)
            values.temperatures[i] = e.tenths[i] / 10.0;
        values.heating = (e.outputs & kHeatingBit) ? 0.5 : 0.0;
    }

    /// chartValues for any line.
    std::optional<ChartValues> chartValuesOf(qsizetype index) const;
    /// At most maxSize characters of the line at, in buffer.
    static QStringView view(Place at, qsizetype maxSize, QString& buffer);
    static qsizetype sizeOf(const Chunk& chunk, const Entry& entry);
    /// The last chunk, or a new one when it cannot take a line of textBytes more text.
    Chunk& chunkFor(qsizetype textBytes);
    /// Adds a text line of characters and gives where its characters are to be written.
    char* appendText(Kind kind, qsizetype characters);
    void appendRecord(const std::array<qint64, 6>& numbers, qsizetype characters);
    void appendCopy(const Chunk& chunk, const Entry& entry);

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    /// First line of every chunk.
    std::vector<qsizetype> m_firstLines;
    qsizetype m_count = 0;
    /// The chunk of the last line looked up; a hint only, so const readers may set it.
    mutable size_t m_lastChunk = 0;
};
