/*
 * Keeps a full copy of the log in a time-stamped file and hands its name to the next start through
 * a list in the same folder. write() saves the log first and appends the name after, so a failed
 * save adds no name. takeUntold() reads the list, removes it and turns the names whose files still
 * exist into paths, in the order they were appended.
 */
#include "storage/UnsavedLog.h"

#include "storage/LogFileWriter.h"

#include <QDir>
#include <QFile>

namespace UnsavedLog {

namespace {

QString notePath(const QDir& log)
{
    return log.filePath(QStringLiteral("unsaved.list"));
}

} // namespace

Result write(const SampleLog& log, const QString& folder, const QDateTime& now)
{
    QDir dir(folder);
    if (!dir.exists(QStringLiteral("log")) && !dir.mkdir(QStringLiteral("log")))
        return Result::failure(QStringLiteral("Unable to write to ") +
                               dir.filePath(QStringLiteral("log")));
    const QDir logDir(dir.filePath(QStringLiteral("log")));
    const QString name =
        QStringLiteral("unsaved-%1.txt").arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    const Result saved = LogFileWriter::save(log, logDir.filePath(name));
    if (!saved)
        return saved;
    QFile note(notePath(logDir));
    // Append keeps names not told yet. The name is plain ASCII, one byte a character, so a whole
    // entry is its size plus one for the newline.
    if (!note.open(QIODevice::WriteOnly | QIODevice::Append) ||
        note.write(name.toLatin1() + '\n') != name.size() + 1)
        return Result::failure(note.errorString());
    return Result();
}

QStringList takeUntold(const QString& folder)
{
    const QDir logDir(QDir(folder).filePath(QStringLiteral("log")));
    QFile note(notePath(logDir));
    if (!note.open(QIODevice::ReadOnly))
        return {};
    // The newline after the last name leaves an empty last piece, which the prefix test below
    // drops.
    const QList<QByteArray> names = note.readAll().split('\n');
    note.remove();
    QStringList paths;
    for (const QByteArray& name : names) {
        // Only names this program writes: a hand-edited note points nowhere else.
        const QString file = QString::fromLatin1(name.trimmed());
        if (file.startsWith(QStringLiteral("unsaved-")) && !file.contains(u'/') &&
            logDir.exists(file) && !paths.contains(logDir.filePath(file)))
            paths.append(logDir.filePath(file));
    }
    return paths;
}

} // namespace UnsavedLog
