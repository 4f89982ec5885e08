#pragma once

#include "base/Result.h"

#include <QAbstractScrollArea>
#include <QString>

class IniFile;
class SampleLog;

/// The text area of the sample log ("Memo1"): shows a SampleLog and edits it, painting only the
/// lines in sight, so its cost does not grow with the log. Lines are fontMetrics().lineSpacing()
/// apart; the vertical scroll bar counts lines, the horizontal one pixels. While the newest line
/// is in sight, appended lines keep it there; once the user scrolls up, appends leave the view
/// where it is. The view follows appends when control returns to the event loop, once for a
/// burst of them. An empty log shows one empty line to type into. Of a line longer than 10,000
/// characters only the first 10,000 are shown.
class SampleLogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit SampleLogView(SampleLog& log, QWidget* parent = nullptr);

    /// Sets the font of the text (name and size).
    void setLogFont(const QFont& font);

    /// Takes the font from `Font`/`Name` and `Size`, each defaulting to the current one; a
    /// size outside 1 to 200 points keeps the current size.
    void loadFont(const IniFile& settings);

    /// Writes the font's name and size to `Font`/`Name` and `Size`.
    Result storeFont(IniFile& settings) const;

    /// Line of the caret, from 0.
    qsizetype caretLine() const { return m_caret.line; }

    /// The selected text, lines joined by "\n"; empty without a selection.
    QString selectedText() const;

    void selectAll();
    void copy() const;
    void cut();
    void paste();

Q_SIGNALS:
    /// The user clicked into the text; line is where the selection starts, the caret's line
    /// after a plain click (keyboard moves do not count).
    void caretLineClicked(qsizetype line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };
    enum class Motion {
        PreviousChar,
        NextChar,
        PreviousLine,
        NextLine,
        PreviousPage,
        NextPage,
        StartOfLine,
        EndOfLine,
        StartOfLog,
        EndOfLog,
    };

    void onLinesAppended(qsizetype first, qsizetype count);
    void onLinesReplaced(qsizetype first, qsizetype removedCount, qsizetype insertedCount);
    void onLogReset();
    void showAppended();

    qsizetype lineTotal() const;
    int fullLinesInSight() const;
    /// The part of the line at index that is laid out: all of it but for lines of megabytes.
    QString shownLine(qsizetype index) const;
    int textX(const QString& line, qsizetype column) const;
    Position positionAt(QPoint point) const;
    Position moved(Position from, Motion motion) const;
    Position clamped(Position position) const;
    bool hasSelection() const { return m_anchor != m_caret; }
    void moveCaret(Position to, bool select);
    void ensureCaretVisible();
    void noteLongest(qsizetype first, qsizetype count);
    void updateScrollBars();
    void replaceSelection(const QString& text);

    SampleLog& m_log;
    Position m_caret;
    Position m_anchor;
    /// The longest shown line seen so far; it sets the horizontal range.
    QString m_longestLine;
    int m_contentWidth = 0;
    /// fontMetrics().lineSpacing(), kept from the last change of font.
    int m_lineHeight = 1;
    bool m_appendsPending = false;
    /// The first of the pending appended lines.
    qsizetype m_firstPending = 0;
    /// Whether the newest line was in sight before the pending appends.
    bool m_followAppends = false;
};
