/*
 * Runs the file commands on the sample log, asking the user wherever a file or unsaved samples
 * could be lost. Saving and exporting share askTarget() and finish before they return. Opening
 * only starts the opener, whose outcome arrives later by signal. The log's modified flag links the
 * two sides: mayReplaceLog() asks while it is set, and a successful saveAs() clears it.
 */
#include "shell/LogFileCommands.h"

#include "samples/SampleLog.h"
#include "shell/Prompts.h"
#include "storage/CsvExport.h"
#include "storage/DailyStatistics.h"
#include "storage/LogFileOpenProgress.h"
#include "storage/LogFileOpener.h"
#include "storage/LogFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

LogFileCommands::LogFileCommands(SampleLog& log, const DailyStatistics& statistics,
                                 Prompts& prompts, QWidget* window)
    : QObject(window)
    , m_log(log)
    , m_statistics(statistics)
    , m_prompts(prompts)
    , m_window(window)
    , m_opener(new LogFileOpener(log, this))
{
    new LogFileOpenProgress(*m_opener, window);
    // Connected once for the opener's whole life, so failures of openLog() and openFile() are both
    // reported here.
    connect(m_opener, &LogFileOpener::openFinished, this, [this](const Result& opened) {
        if (!opened)
            m_prompts.error(m_window, m_window->windowTitle(), opened.message());
    });
}

QString LogFileCommands::askTarget(const QString& proposedName, const QString& filter,
                                   const QString& suffix)
{
    const QString path = m_prompts.saveFileName(m_window, proposedName, filter, suffix);
    if (path.isEmpty())
        return {};
    // Only an explicit Yes replaces the file; No or a dismissed box comes back as an empty path,
    // which callers treat as a cancel.
    if (QFileInfo::exists(path) &&
        m_prompts.question(m_window, tr("Совпадение имен."), tr("Такой файл есть.  Продолжить?"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return {};
    return path;
}

LogFileCommands::SaveAsOutcome LogFileCommands::saveAs()
{
    // Today's file's name in the log folder, where the daily files are.
    const QString path =
        askTarget(m_statistics.todaysFilePath(), QStringLiteral("*.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return SaveAsOutcome::Cancelled;
    const Result saved = LogFileWriter::save(m_log, path);
    if (!saved) {
        m_prompts.error(m_window, m_window->windowTitle(), saved.message());
        return SaveAsOutcome::Failed;
    }
    // Reached only after a complete write. A cancelled or failed save leaves the flag set, so the
    // samples are asked about again.
    m_log.setModified(false);
    return SaveAsOutcome::Saved;
}

bool LogFileCommands::mayReplaceLog()
{
    if (!m_log.isModified())
        return true;
    const QMessageBox::StandardButton answer =
        m_prompts.question(m_window, tr("Открытие файла"), tr("Сохранить статистику?"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return false;
    // No short-circuits and saves nothing. Yes followed by a cancelled save dialog gives false,
    // and the log stays.
    return answer == QMessageBox::No || saveAs() == SaveAsOutcome::Saved;
}

void LogFileCommands::openLog()
{
    if (!mayReplaceLog())
        return;
    const QString path = m_prompts.openFileName(m_window, QStringLiteral("txt (*.txt)"),
                                                QFileInfo(m_statistics.todaysFilePath()).path());
    if (!path.isEmpty())
        openFile(path);
}

void LogFileCommands::openFile(const QString& path)
{
    m_opener->open(path);
}

void LogFileCommands::exportCsv()
{
    const QFileInfo today(m_statistics.todaysFilePath());
    // completeBaseName() cuts only the last suffix: a name like 05.03.24.txt becomes 05.03.24.csv,
    // where baseName() would leave just 05.
    const QString path =
        askTarget(today.dir().filePath(today.completeBaseName() + QStringLiteral(".csv")),
                  QStringLiteral("*.csv"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    CsvExport::Counts counts;
    if (const Result saved = CsvExport::save(m_log, path, counts); !saved) {
        m_prompts.error(m_window, m_window->windowTitle(), saved.message());
        return;
    }
    // The modified flag is left as it was: an export does not count as saving the log.
    Q_EMIT statusMessage(
        tr("В CSV записано записей: %1, пропущено строк: %2").arg(counts.rows).arg(counts.leftOut));
}
