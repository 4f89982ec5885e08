/*
 * Reads the daily files of a period in parallel and adds them up into one summary per minute.
 * read() lists the files, worker threads turn each into a FileMinutes of its own, and addFile()
 * merges these into Totals, from which the overview is made. The workers share nothing but the
 * period's bounds; readLines() drops samples outside them, and the merging by index relies on
 * that.
 */
#include "overview/OverviewReader.h"

#include "base/TextLines.h"
#include "intake/Outputs.h"
#include "samples/SampleRecord.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr quint8 kHeatingBit = 1u << (Outputs::position(Output::Heating) - 1);

/// One file's samples over the minutes it covers, from `base` on (minutes from the period's
/// start), and what else it held.
struct FileMinutes {
    qint64 base = 0;
    std::vector<MinuteSummary> minutes;
    IncubationOverview::Counts counts;

    // Grows the vector at either end so that it spans just the file's minutes. With base 600,
    // minute 595 puts 5 empty ones in front and moves base to 595. The reference holds until the
    // next call.
    MinuteSummary& at(qint64 minute)
    {
        if (minutes.empty()) {
            base = minute;
        } else if (minute < base) {
            minutes.insert(minutes.begin(), size_t(base - minute), MinuteSummary());
            base = minute;
        }
        if (minute - base >= qint64(minutes.size()))
            minutes.resize(size_t(minute - base + 1));
        return minutes[size_t(minute - base)];
    }
};

struct Period {
    QDate first;
    qint64 minuteCount;
};

void readLines(QByteArrayView bytes, const Period& period, FileMinutes& out)
{
    const qint64 firstJulian = period.first.toJulianDay();
    TextLines::forEachLine(bytes, [&](QByteArrayView line) {
        const auto record = parseSampleRecord(line);
        if (!record) {
            // The cast keeps bytes above 127 from turning negative and passing for blanks.
            const bool blank =
                std::all_of(line.begin(), line.end(), [](char c) { return uchar(c) <= 32; });
            out.counts.textLines += !blank;
            return;
        }
        ++out.counts.sampleLines;
        const qint64 minute =
            (record->date.toJulianDay() - firstJulian) * 1440 + record->secondOfDay / 60;
        // Has to come before at(), since addFile() does not check its index into the period.
        if (minute < 0 || minute >= period.minuteCount) {
            ++out.counts.linesOutside;
            return;
        }
        out.at(minute).add(record->t1, record->t2, record->hm, (record->outputs & kHeatingBit) != 0,
                           record->secondOfDay % 60);
    });
}

FileMinutes readFile(const QString& path, const Period& period)
{
    FileMinutes result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.counts.unreadableFiles.append(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return result;
    }
    if (file.size() == 0)
        return result;
    // Mapped rather than read, so that a day's 6 MB are not copied once more.
    if (const uchar* mapped = file.map(0, file.size())) {
        readLines(QByteArrayView(mapped, file.size()), period, result);
        file.unmap(const_cast<uchar*>(mapped));
    } else {
        readLines(file.readAll(), period, result);
    }
    return result;
}

struct Totals {
    std::vector<MinuteSummary> minutes;
    IncubationOverview::Counts counts;
};

// Qt runs the reduction in one thread at a time, so no lock is needed.
void addFile(Totals& totals, const FileMinutes& file)
{
    for (size_t i = 0; i < file.minutes.size(); ++i)
        totals.minutes[size_t(file.base) + i].merge(file.minutes[i]);
    totals.counts.sampleLines += file.counts.sampleLines;
    totals.counts.textLines += file.counts.textLines;
    totals.counts.linesOutside += file.counts.linesOutside;
    totals.counts.unreadableFiles += file.counts.unreadableFiles;
}

} // namespace

namespace OverviewReader {

QString fileName(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

IncubationOverview read(const QString& logFolder, QDate first, QDate last, const QDateTime& now)
{
    last = std::clamp(last, first, first.addDays(kMaxDays - 1));
    const qint64 days = first.daysTo(last) + 1;
    const Period period{first, days * 1440};

    const QDir folder(logFolder);
    QStringList paths;
    QList<QDate> missingDays;
    // Looks one day past the period, as that file can hold late samples of the last day; its
    // absence is not counted as missing.
    for (QDate day = first; day <= last.addDays(1); day = day.addDays(1)) {
        const QString path = folder.filePath(fileName(day));
        if (QFile::exists(path))
            paths.append(path);
        else if (day <= last)
            missingDays.append(day);
    }

    Totals totals{std::vector<MinuteSummary>(size_t(period.minuteCount)), {}};
    // Merging gives the same figures in any order; just the list of unreadable files depends on
    // it, hence the sort below.
    totals = QtConcurrent::blockingMappedReduced<Totals>(
        paths, [period](const QString& path) { return readFile(path, period); }, addFile,
        std::move(totals), QtConcurrent::UnorderedReduce);
    totals.counts.missingDays = missingDays;
    totals.counts.unreadableFiles.sort();

    // Counts calendar days, not elapsed seconds, to match the clock as written: 06:00 on the third
    // day is 2 * 86400 + 21600 = 194400.
    const qint64 until =
        first.daysTo(now.date()) * 86400 + now.time().msecsSinceStartOfDay() / 1000;
    return IncubationOverview(first, last, std::move(totals.minutes), until,
                              std::move(totals.counts));
}

} // namespace OverviewReader
