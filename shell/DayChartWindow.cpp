/*
 * Reads one daily log file into a log and chart of the window's own, then moves the chart to a
 * given moment. The constructor connects the listeners before it starts the read. The outcome
 * comes back through openFinished: a failure is shown and closes the window, while a success looks
 * up the line, shows it and reports it with dayShown.
 */
#include "shell/DayChartWindow.h"

#include "base/IniFile.h"
#include "chart/ChartPanel.h"
#include "samples/SampleLineReaders.h"
#include "samples/SampleLog.h"
#include "shell/Prompts.h"
#include "storage/LogFileOpenProgress.h"
#include "storage/LogFileOpener.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace {

// A daily file's lines are in the order of their times. It begins with the day before's last
// minutes, saved at midnight, and may hold lines without a time: both are passed over.
qsizetype lineOf(const SampleLog& log, const QDateTime& moment)
{
    constexpr qsizetype kSampleLineBound = 100;
    const QString day = moment.date().toString(QStringLiteral("dd.MM.yy"));
    // For 05.03.24 14:30:00, lines dated 04.03.24 fail the date test, 14:29:58 fails the time
    // test, and a following 14:30:03 is the line returned.
    for (qsizetype index = 0; index < log.lineCount(); ++index) {
        const QString line = log.lineStart(index, kSampleLineBound);
        if (get_date(line) != day)
            continue;
        // A time that cannot be parsed is invalid and is skipped, so it cannot be taken for a
        // match.
        const QTime at = QTime::fromString(get_time(line).trimmed(), QStringLiteral("h:mm:ss"));
        if (at.isValid() && at >= moment.time())
            return index;
    }
    // An empty log gives -1 here.
    return log.lineCount() - 1;
}

} // namespace

DayChartWindow::DayChartWindow(const QString& path, const QDateTime& moment,
                               const QString& settingsPath, Prompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_log(new SampleLog(this))
    , m_chartPanel(new ChartPanel(*m_log, prompts, settingsPath, this))
    , m_opener(new LogFileOpener(*m_log, this))
{
    setObjectName(QStringLiteral("DayChart"));
    setWindowTitle(tr("%1 — Монитор инкубатора").arg(QFileInfo(path).fileName()));
    m_chartPanel->loadSettings(IniFile(settingsPath));
    m_chartPanel->applyView();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chartPanel);
    resize(900, 320);

    new LogFileOpenProgress(*m_opener, this);
    // The lambda keeps a reference to prompts, so prompts must live as long as this window.
    connect(m_opener, &LogFileOpener::openFinished, this,
            [this, moment, &prompts](const Result& opened) {
                if (!opened) {
                    prompts.error(parentWidget(), windowTitle(), opened.message());
                    close();
                    return;
                }
                const qsizetype line = lineOf(*m_log, moment);
                m_chartPanel->showLine(line);
                Q_EMIT dayShown(line);
            });
    m_opener->open(path);
}
