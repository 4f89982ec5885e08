#pragma once

#include "base/Result.h"
#include "samples/SampleLog.h"

#include <QDialog>
#include <QString>

class FontPrompt;
class IniFile;
class QStatusBar;
class ReportSelector;
class SampleLogView;

/// The analysis window "Данные": one output event report over the sample log at a time, as
/// text the user can read, edit, copy and show in another font. The text is shown by the log's
/// own view, over lines of the window's own, so a day of events shows at once. It runs the selected
/// report when it is created; its menu "Анализ" runs another in the same window. Made for one
/// showing and destroyed when closed; a shown report is not refreshed when the log grows.
class AnalysisWindow : public QDialog {
    Q_OBJECT

public:
    /// Reads the text area's font from the settings file and runs the selected report.
    AnalysisWindow(const SampleLog& log, ReportSelector& selector, const QString& settingsPath,
                   FontPrompt& fonts, QWidget* parent = nullptr);

    /// Replaces the text area's content by the report the selector names, painted once;
    /// nothing when it names none.
    void showReport();

    /// "Копировать все": selects the whole text and puts it on the clipboard, CR LF after every
    /// line.
    void copyAll();

    /// "Шрифт": the font dialog; a confirmed font's name and size go to the text area and at
    /// once to the settings file. A refused write is told in the status bar.
    void chooseFont();

    /// Keys "NameLog" and "SizeLog" of section "Font"; a missing key keeps the design font,
    /// and so does a size no one could read.
    void loadSettings(const IniFile& settings);
    Result storeSettings(IniFile& settings) const;

private:
    void buildMenus();

    const SampleLog& m_log;
    ReportSelector& m_selector;
    QString m_settingsPath;
    FontPrompt& m_fonts;
    /// The lines shown: the report, as the user may have edited it.
    SampleLog m_shown;
    SampleLogView* m_logView = nullptr;
    QStatusBar* m_statusBar1 = nullptr;
};
