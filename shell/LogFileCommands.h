#pragma once

#include <QObject>
#include <QString>

class DailyStatistics;
class LogFileOpener;
class Prompts;
class QWidget;
class SampleLog;

/// The "Файл" menu's commands on the sample log: save as, open, CSV export, with their
/// questions. The open replaces the log only after the file was read whole; unsaved samples
/// are offered a file first.
class LogFileCommands : public QObject {
    Q_OBJECT
public:
    enum class SaveAsOutcome { Saved, Cancelled, Failed };

    /// window is the dialogs' parent; the log, the statistics and the prompts must outlive
    /// the commands.
    LogFileCommands(SampleLog& log, const DailyStatistics& statistics, Prompts& prompts,
                    QWidget* window);

    LogFileOpener& opener() { return *m_opener; }

    /// "Сохранить как..": the whole log to a file the user names (today's daily file's name
    /// proposed), asking before it replaces a file; a refused write is shown.
    SaveAsOutcome saveAs();

    /// Whether the log may be replaced: true when nothing is unsaved, or the user let the
    /// unsaved samples go ("Нет") or saved them ("Да" and a save that worked).
    bool mayReplaceLog();

    /// "Открыть..": the unsaved-log question, the open dialog, then openFile().
    void openLog();

    /// Opens a file as "Открыть.." would, without its dialog or question.
    void openFile(const QString& path);

    /// "Экспорт в CSV..": the sample lines to a CSV file the user names.
    void exportCsv();

Q_SIGNALS:
    /// A line for the status bar: what the CSV export wrote and left out.
    void statusMessage(const QString& text);

private:
    /// The save dialog with the proposed name; empty when cancelled or when the user keeps
    /// the existing file of the chosen name.
    QString askTarget(const QString& proposedName, const QString& filter, const QString& suffix);

    SampleLog& m_log;
    const DailyStatistics& m_statistics;
    Prompts& m_prompts;
    QWidget* m_window;
    LogFileOpener* m_opener;
};
