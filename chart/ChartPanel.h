#pragma once

#include "base/Result.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <optional>

class ChartCurves;
class ChartPrompts;
class ChartWidget;
class HistoryWindow;
class IniFile;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class SampleLog;
class SteadyScrollBar;

/// The chart with the controls around it: the history bar `ScrollBarAllGraf` under it, the
/// y-span and y-position bars beside it, the window length bar `ScrollBarXScale`, the markers
/// button, the end labels, the mouse readout, the heating offset and the colour labels of
/// `Panel4`. It follows the sample log by itself: a kept line brings the window to the newest
/// line, an opened log is shown from its last line with the view reset.
class ChartPanel : public QWidget {
    Q_OBJECT

public:
    /// settingsPath is where a chosen colour is written at once.
    ChartPanel(SampleLog& log, ChartPrompts& prompts, const QString& settingsPath,
               QWidget* parent = nullptr);
    ~ChartPanel() override;

    ChartWidget& chart() { return *m_chart; }
    const ChartCurves& curves() const { return *m_curves; }
    HistoryWindow& history() { return *m_history; }

    /// Takes the view bars' positions, the colours and the heating offset from the settings
    /// file; a bar whose position changes runs its change handling.
    void loadSettings(const IniFile& settings);

    /// The end of start-up: the x axis to the window length, then the y axis and the view
    /// from the bars.
    void applyView();

    /// Writes the view bars' positions and the heating offset as typed.
    Result storeSettings(IniFile& settings) const;

    /// Shows the window with the given line of the log in its middle (the last line at the
    /// right end, at most), as a move of the history bar there would.
    void showLine(qsizetype line);

    /// "Очистить": empties the temperature curves and the log.
    void clear();

    /// Asks for the colour of the colour label with the given name and applies it.
    void chooseColor(const QString& labelName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What an end label's size was last fitted to.
    struct FittedShape {
        QString text;
        std::optional<QFont> font;
        bool digitsOfOneWidth = false;
    };

    static void showFitting(QLabel* label, const QString& text, FittedShape& fitted);
    void buildControls();
    void onLinesAppended();
    void onLogReset();
    void onHistoryScrolled(int action);
    void onYBarsChanged();
    void onXScaleChanged();
    void onMouseMoved(QPoint pixel);
    void showLabels();
    void showError(const Result& result);
    void scaleReset();
    int colorOf(int entry) const;
    void showColor(int entry, int bgr);

    SampleLog& m_log;
    ChartPrompts& m_prompts;
    QString m_settingsPath;
    ChartCurves* m_curves = nullptr;
    HistoryWindow* m_history = nullptr;

    ChartWidget* m_chart = nullptr;
    SteadyScrollBar* m_historyBar = nullptr;
    QScrollBar* m_gainY = nullptr;
    QScrollBar* m_posY = nullptr;
    QScrollBar* m_xScale = nullptr;
    QToolButton* m_details = nullptr;
    QLabel* m_beginPoint = nullptr;
    QLabel* m_endPoint = nullptr;
    FittedShape m_beginShape;
    FittedShape m_endShape;
    QLabel* m_currentStr = nullptr;
    QLineEdit* m_offset = nullptr;
    QFrame* m_colorPanel = nullptr;
    std::array<QLabel*, 5> m_colorLabels{};
};
