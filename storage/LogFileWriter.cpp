#include "storage/LogFileWriter.h"

#include "base/CodePage1251.h"
#include "base/WriteAll.h"
#include "samples/SampleLog.h"

#include <QSaveFile>

namespace LogFileWriter {

Result save(const SampleLog& log, const QString& path)
{
    QSaveFile file(path);
    // A writable file in a folder that refuses new files can still be rewritten in place.
    file.setDirectWriteFallback(true);
    // Unbuffered: a full disk then refuses a write where it is seen, not in the final flush
    // that would drop what did not fit and still commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result::failure(file.errorString());

    // Weeks of samples are a few hundred megabytes: write them in pieces.
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    for (qsizetype i = 0; i < log.lineCount(); ++i) {
        chunk += CodePage1251::encode(log.line(i));
        chunk += "\r\n";
        if (chunk.size() >= kChunk) {
            if (writeAll(file, chunk) != chunk.size())
                return Result::failure(file.errorString());
            chunk.resize(0); // keeps the reserved capacity, unlike clear()
        }
    }
    if (writeAll(file, chunk) != chunk.size() || !file.commit())
        return Result::failure(file.errorString());
    return Result();
}

} // namespace LogFileWriter
