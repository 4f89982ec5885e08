/*
 * Shows a log of text lines in a scroll area and turns keys, mouse and clipboard into edits of it.
 * The text stays in the log; the view keeps two positions, caret and anchor, whose ordered pair is
 * the selection, plus cached font and width measures. Edits go through replaceSelection to the
 * log, whose signals lead back to slots that refresh positions, scroll ranges and pixels. Appended
 * lines take a deferred path: the first queues showAppended, and later ones before it runs only
 * update the longest line. Scroll ranges must be renewed before a bar's value is set, because the
 * bar cuts the value to its range.
 */
#include "samples/SampleLogView.h"

#include "base/IniFile.h"
#include "base/SteadyScrollBar.h"

#include "samples/SampleLog.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr SettingKey<QStringView> kFontNameKey{u"Font", u"Name"};
constexpr SettingKey<int> kFontSizeKey{u"Font", u"Size"};

/// Space between the frame and the text.
constexpr int kMargin = 3;

/// Characters of a line that are laid out and painted. A line of megabytes (a binary file opened
/// as a log) would take seconds and gigabytes to lay out at every repaint; the log keeps it whole.
constexpr qsizetype kShownColumns = 10'000;

/// Whether a key with these modifiers types its text. AltGr arrives as Ctrl+Alt on Windows.
bool isTyping(Qt::KeyboardModifiers modifiers)
{
    // Shift or Alt alone leaves this empty, so the key types. Ctrl+V does not type, while Ctrl
    // with Alt does, as testFlags needs both bits set.
    const Qt::KeyboardModifiers command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    return !command || modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

SampleLogView::SampleLogView(SampleLog& log, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_log(log)
{
    setObjectName(QStringLiteral("Memo1"));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // Both font measures are taken here as well as in changeEvent, which renews them only on a
    // change of font.
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());
    m_lineHeight = fontMetrics().lineSpacing();
    connect(&m_log, &SampleLog::linesAppended, this, &SampleLogView::onLinesAppended);
    connect(&m_log, &SampleLog::linesReplaced, this, &SampleLogView::onLinesReplaced);
    connect(&m_log, &SampleLog::logReset, this, &SampleLogView::onLogReset);
    connect(&m_log, &SampleLog::logCleared, this, &SampleLogView::onLogReset);
    // Lines the log already holds were announced before the connections existed, so they are
    // measured here.
    onLogReset();
}

void SampleLogView::setLogFont(const QFont& font)
{
    // A new line is painted with every packet, and shaping it costs more than drawing it.
    // Latin, Cyrillic and digits need no OpenType shaping; a script that does still gets it.
    QFont unshaped = font;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    // Setting a different font sends FontChange, and changeEvent then renews the cached line
    // height and content width.
    setFont(unshaped);
}

void SampleLogView::loadFont(const IniFile& settings)
{
    // Far beyond any readable size, font metrics turn negative and the log could not be used.
    constexpr int kMaxFontSize = 200;
    int size = settings.read(kFontSizeKey, font().pointSize());
    if (size < 1 || size > kMaxFontSize)
        size = font().pointSize();
    setLogFont(QFont(settings.read(kFontNameKey, font().family()), size));
}

Result SampleLogView::storeFont(IniFile& settings) const
{
    settings.write(kFontNameKey, font().family());
    settings.write(kFontSizeKey, font().pointSize());
    return settings.writeStatus();
}

QString SampleLogView::selectedText() const
{
    if (!hasSelection())
        return {};
    // Positions compare by line, then by column, so this order holds whichever way the selection
    // was dragged.
    const Position start = qMin(m_anchor, m_caret);
    const Position end = qMax(m_anchor, m_caret);
    if (start.line == end.line)
        return m_log.line(start.line).mid(start.column, end.column - start.column);
    QString text = m_log.line(start.line).mid(start.column);
    for (qsizetype index = start.line + 1; index < end.line; ++index) {
        text += u'\n';
        text += m_log.line(index);
    }
    text += u'\n';
    text += m_log.line(end.line).left(end.column);
    return text;
}

void SampleLogView::selectAll()
{
    const qsizetype last = lineTotal() - 1;
    // The positions are set directly, not through moveCaret, so that selecting everything does not
    // scroll the view to the end.
    m_anchor = {};
    m_caret = {last, m_log.lineSize(last)};
    viewport()->update();
}

void SampleLogView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void SampleLogView::cut()
{
    // Copying comes first, because the replacement removes the selected text. Without a selection
    // neither call does anything.
    copy();
    replaceSelection({});
}

void SampleLogView::paste()
{
    // A clipboard without text gives an empty string, which replaceSelection would take as an
    // order to delete the selection.
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        replaceSelection(text);
}

void SampleLogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int x = kMargin - horizontalScrollBar()->value();
    const Position start = qMin(m_anchor, m_caret);
    const Position end = qMax(m_anchor, m_caret);
    const QPalette& colours = palette();

    const int firstRow = event->rect().top() / m_lineHeight;
    const int lastRow = event->rect().bottom() / m_lineHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        const qsizetype index = verticalScrollBar()->value() + row;
        if (index >= lineTotal())
            break;
        const QString text = shownLine(index);
        const int top = row * m_lineHeight;
        const int baseline = top + metrics.ascent();
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(x, baseline, text);

        if (hasSelection() && index >= start.line && index <= end.line) {
            // Only the first selected line starts at a column of its own; the later ones are
            // marked from column 0.
            const int left = x + textX(text, index == start.line ? start.column : 0);
            // A selected line break shows as a space after the text.
            const int right = index == end.line
                                  ? x + textX(text, end.column)
                                  : x + textX(text, text.size()) + metrics.horizontalAdvance(u' ');
            // The line has already been painted whole in the normal colour. The highlight covers
            // the selected part, and the same text is drawn again from the same x, clipped to it,
            // so the characters do not shift when they are selected.
            const QRect selection(left, top, right - left, m_lineHeight);
            painter.fillRect(selection, colours.brush(QPalette::Highlight));
            // The saved state brings back the painter without the clip; otherwise the rows that
            // follow would be cut to this rectangle.
            painter.save();
            painter.setClipRect(selection);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(x, baseline, text);
            painter.restore();
        }
        if (index == m_caret.line && hasFocus()) {
            const int caretX = x + textX(text, m_caret.column);
            painter.fillRect(caretX, top, 1, m_lineHeight, colours.brush(QPalette::Text));
        }
    }
}

void SampleLogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Read before the range changes. With 100 lines and 20 in sight the maximum is 80; shrinking
    // to 10 in sight makes it 90, and a value left at 80 would no longer show the newest line.
    const bool following = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    updateScrollBars();
    if (following)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void SampleLogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Asking the font for these reads a table of the font file or locks its cache: not at
        // every packet.
        horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());
        m_lineHeight = fontMetrics().lineSpacing();
        // Keeping the longest line's text lets a new font be measured on that one string, without
        // a search through the log. Line height and width must both be renewed before
        // updateScrollBars uses them.
        m_contentWidth = fontMetrics().horizontalAdvance(m_longestLine);
        updateScrollBars();
        viewport()->update();
    }
}

void SampleLogView::keyPressEvent(QKeyEvent* event)
{
    struct KeyMotion {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static constexpr KeyMotion kKeyMotions[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextLine},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::StartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::EndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         Motion::StartOfLog},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::EndOfLog},
    };
    for (const KeyMotion& keyMotion : kKeyMotions) {
        // The selecting form leaves the anchor in place, the plain form brings it to the caret.
        // Both start from the caret, even when a selection exists.
        const bool select = event->matches(keyMotion.select);
        if (select || event->matches(keyMotion.move)) {
            moveCaret(moved(m_caret, keyMotion.motion), select);
            return;
        }
    }

    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\n"));
    } else if (event->key() == Qt::Key_Backspace) {
        // Without a selection the anchor steps back one place, which selects exactly what is to
        // go. At column 0 that is the line break before it, so two lines join; at the very start
        // nothing moves and replaceSelection returns at once.
        if (!hasSelection())
            m_anchor = moved(m_caret, Motion::PreviousChar);
        replaceSelection({});
    } else if (event->key() == Qt::Key_Delete) {
        if (!hasSelection())
            m_anchor = moved(m_caret, Motion::NextChar);
        replaceSelection({});
    } else if (!event->text().isEmpty() && event->text().front().isPrint() &&
               isTyping(event->modifiers())) {
        // Control characters such as Tab or Escape fail isPrint and command shortcuts fail
        // isTyping, so these keys reach the base class instead of the log.
        replaceSelection(event->text());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void SampleLogView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave caret and anchor alone, so a right click keeps the selection for the
    // context menu.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    moveCaret(positionAt(event->position().toPoint()),
              event->modifiers().testFlag(Qt::ShiftModifier));
    // The line of the selection's start, as a shift-click extends it.
    Q_EMIT caretLineClicked(qMin(m_anchor, m_caret).line);
}

void SampleLogView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the set of held buttons is asked. Dragging below the
    // viewport gives a line past those in sight, and moveCaret scrolls down to it.
    if (event->buttons().testFlag(Qt::LeftButton))
        moveCaret(positionAt(event->position().toPoint()), true);
}

void SampleLogView::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void SampleLogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* cutAction = menu.addAction(tr("Вырезать"), this, &SampleLogView::cut);
    QAction* copyAction = menu.addAction(tr("Копировать"), this, &SampleLogView::copy);
    menu.addAction(tr("Вставить"), this, &SampleLogView::paste)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    QAction* deleteAction = menu.addAction(tr("Удалить"), this, [this] { replaceSelection({}); });
    menu.addSeparator();
    menu.addAction(tr("Выделить все"), this, &SampleLogView::selectAll);
    for (QAction* action : {cutAction, copyAction, deleteAction})
        action->setEnabled(hasSelection());
    // The menu runs its own event loop, so lines can still arrive while it is open. The enabled
    // states are those of its opening, but an action works on the selection as it is when chosen.
    menu.exec(event->globalPos());
}

// The vertical bar counts lines, so dy is turned into pixels here. Going from value 10 to 11 gives
// dy = -1 and moves the picture up by one line height.
void SampleLogView::scrollContentsBy(int dx, int dy)
{
    // Rows are painted from the bar's value alone, so what stays in sight is moved, not
    // painted again: following the newest line paints one line a packet.
    viewport()->scroll(dx, dy * m_lineHeight);
}

void SampleLogView::onLinesAppended(qsizetype first, qsizetype count)
{
    // Done for every append, ahead of the early return, because showAppended does not look at the
    // new lines' lengths.
    noteLongest(first, count);
    if (m_appendsPending)
        return;
    // Each change of a scroll bar's range posts an event, so a burst of appends (a log replayed
    // without the event loop running) must not change it line by line.
    m_appendsPending = true;
    m_firstPending = first;
    // The bar still has its old range here, so its maximum tells whether the end was in sight
    // before the new lines came.
    m_followAppends = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    QMetaObject::invokeMethod(this, &SampleLogView::showAppended, Qt::QueuedConnection);
}

void SampleLogView::showAppended()
{
    // Cleared first, so that an append from here on queues a call of its own.
    m_appendsPending = false;
    {
        // Appends only lengthen the range, so the value stands. QAbstractScrollArea answers a
        // new range by laying out its children again later, which repaints the whole area a
        // second time for every packet; bars that are always on need no such layout.
        const QSignalBlocker blocker(verticalScrollBar());
        updateScrollBars();
    }
    // This must stay outside the blocker's scope: with the bar's signals blocked its value would
    // change, but scrollContentsBy would not run and the old picture would stay.
    if (m_followAppends)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // From the first new line down: the rows a scroll moved in, and the part of the last old
    // row's place that held nothing before.
    const qsizetype row = m_firstPending - verticalScrollBar()->value();
    if (row < 0)
        viewport()->update();
    else if (row * m_lineHeight < viewport()->height())
        viewport()->update(QRect(0, int(row) * m_lineHeight, viewport()->width(),
                                 viewport()->height() - int(row) * m_lineHeight));
}

void SampleLogView::onLinesReplaced(qsizetype first, qsizetype, qsizetype insertedCount)
{
    noteLongest(first, insertedCount);
    // The lines now there may be fewer or shorter, and both positions must name an existing place
    // before they are painted or used in an edit.
    m_caret = clamped(m_caret);
    m_anchor = clamped(m_anchor);
    updateScrollBars();
    viewport()->update();
}

void SampleLogView::onLogReset()
{
    // Cleared before noteLongest, which ignores lines no longer than the stored one. This is the
    // only place where the content width can shrink.
    m_longestLine.clear();
    m_contentWidth = 0;
    noteLongest(0, m_log.lineCount());
    m_caret = m_anchor = {};
    // A showAppended queued before the reset still runs; this keeps it from jumping to the end.
    m_followAppends = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

qsizetype SampleLogView::lineTotal() const
{
    return qMax<qsizetype>(1, m_log.lineCount());
}

// A row cut off at the bottom does not count: 100 pixels with lines of 16 give 6. The minimum of 1
// lets page keys move even in a tiny viewport.
int SampleLogView::fullLinesInSight() const
{
    return qMax(1, viewport()->height() / m_lineHeight);
}

QString SampleLogView::shownLine(qsizetype index) const
{
    return m_log.lineStart(index, kShownColumns);
}

int SampleLogView::textX(const QString& line, qsizetype column) const
{
    // A column past the shown part is measured at its end, so a caret far into a very long line is
    // painted there.
    return fontMetrics().horizontalAdvance(line, int(qMin(column, line.size())));
}

SampleLogView::Position SampleLogView::positionAt(QPoint point) const
{
    const qsizetype row = qMax(0, point.y()) / m_lineHeight;
    const qsizetype index = qMin(verticalScrollBar()->value() + row, lineTotal() - 1);
    const QString text = shownLine(index);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    // The last column whose left edge is at or before x, then the nearer of it and the next.
    qsizetype low = 0;
    qsizetype high = text.size();
    // With characters 10 pixels wide, five of them and x = 27, middle goes 3, 1, 2 and low ends at
    // 2; column 3 is then nearer (3 pixels against 7) and wins. Rounding middle up is needed: with
    // low 1 and high 2, rounding down would give 1 again and never end.
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (textX(text, middle) <= x)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < text.size() && textX(text, low + 1) - x < x - textX(text, low))
        ++low;
    return {index, low};
}

// Computes a target without changing the view. A step that is not possible returns the starting
// position, which Backspace and Delete rely on at the ends of the log.
SampleLogView::Position SampleLogView::moved(Position from, Motion motion) const
{
    const qsizetype last = lineTotal() - 1;
    const qsizetype page = fullLinesInSight();
    // The column is cut to the length of the line reached and not remembered: column 40 moved
    // through a line of 5 characters continues as 5.
    const auto onLine = [this](qsizetype line, qsizetype column) {
        return Position{line, qMin(column, m_log.lineSize(line))};
    };
    switch (motion) {
    case Motion::PreviousChar:
        if (from.column > 0)
            return {from.line, from.column - 1};
        // A line break counts as one step, so the place before column 0 is the end of the line
        // above.
        return from.line > 0 ? Position{from.line - 1, m_log.lineSize(from.line - 1)} : from;
    case Motion::NextChar:
        if (from.column < m_log.lineSize(from.line))
            return {from.line, from.column + 1};
        return from.line < last ? Position{from.line + 1, 0} : from;
    case Motion::PreviousLine:
        return onLine(qMax<qsizetype>(0, from.line - 1), from.column);
    case Motion::NextLine:
        return onLine(qMin(last, from.line + 1), from.column);
    case Motion::PreviousPage:
        return onLine(qMax<qsizetype>(0, from.line - page), from.column);
    case Motion::NextPage:
        return onLine(qMin(last, from.line + page), from.column);
    case Motion::StartOfLine:
        return {from.line, 0};
    case Motion::EndOfLine:
        return {from.line, m_log.lineSize(from.line)};
    case Motion::StartOfLog:
        return {};
    case Motion::EndOfLog:
        return {last, m_log.lineSize(last)};
    }
    return from;
}

SampleLogView::Position SampleLogView::clamped(Position position) const
{
    const qsizetype line = qMin(position.line, lineTotal() - 1);
    return {line, qMin(position.column, m_log.lineSize(line))};
}

// Every caret move by key, mouse or edit ends here. With select the anchor stays as the fixed end;
// without it both meet and the selection is gone.
void SampleLogView::moveCaret(Position to, bool select)
{
    m_caret = to;
    if (!select)
        m_anchor = to;
    ensureCaretVisible();
    viewport()->update();
}

void SampleLogView::ensureCaretVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    const int inSight = fullLinesInSight();
    if (m_caret.line < vertical->value())
        vertical->setValue(int(m_caret.line));
    else if (m_caret.line >= vertical->value() + inSight)
        vertical->setValue(int(m_caret.line) - inSight + 1);

    QScrollBar* horizontal = horizontalScrollBar();
    // Measured from the start of the text, without the margin. In a viewport 200 pixels wide the
    // width is 194, so a caret at 300 sets the bar to 106 and is painted at 3 - 106 + 300 = 197.
    const int x = textX(shownLine(m_caret.line), m_caret.column);
    const int width = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value())
        horizontal->setValue(x);
    else if (x > horizontal->value() + width)
        horizontal->setValue(x - width);
}

void SampleLogView::noteLongest(qsizetype first, qsizetype count)
{
    const qsizetype longest = m_log.longestLine(first, count, kShownColumns);
    // Lengths are compared in characters, so at most one line per call is measured in pixels.
    // Lines beyond the shown limit count as equally long, and a second one does not replace the
    // first.
    if (longest < 0 || qMin(m_log.lineSize(longest), kShownColumns) <= m_longestLine.size())
        return;
    m_longestLine = shownLine(longest);
    m_contentWidth = fontMetrics().horizontalAdvance(m_longestLine);
}

void SampleLogView::updateScrollBars()
{
    const int inSight = fullLinesInSight();
    QScrollBar* vertical = verticalScrollBar();
    // The value is the top line, so 100 lines with 20 in sight end at 80, and a log that fits gets
    // 0.
    vertical->setRange(0, int(qMax<qsizetype>(0, lineTotal() - inSight)));
    vertical->setPageStep(inSight);

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    // The extra pixel is room for the caret after the longest line.
    horizontal->setRange(0, qMax(0, m_contentWidth + 2 * kMargin + 1 - width));
    horizontal->setPageStep(width);
}

// Typing, pasting and deleting all come through here: the touched lines are rebuilt whole and
// handed to the log. Replacing columns 1 to 3 of "hello" with "X\nY" gives the lines "hX" and
// "Ylo", with the caret after the Y.
void SampleLogView::replaceSelection(const QString& text)
{
    const Position start = qMin(m_anchor, m_caret);
    const Position end = qMax(m_anchor, m_caret);
    if (start == end && text.isEmpty())
        return;

    QString breaksAsLf = text;
    // The pair must go first; otherwise "\r\n" would turn into two line breaks.
    breaksAsLf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Even an empty text splits into one empty string, so front() and back() exist when text is
    // only deleted.
    QStringList lines = breaksAsLf.split(u'\n');
    const QString after = m_log.line(end.line).mid(end.column);
    // Taken before the old text is joined on: with a single line, front and back are the same
    // string, and its length would then include the kept parts.
    const qsizetype caretColumn = lines.back().size();
    lines.front().prepend(m_log.line(start.line).left(start.column));
    const Position caret{start.line + lines.size() - 1,
                         lines.size() == 1 ? start.column + caretColumn : caretColumn};
    lines.back().append(after);

    // An empty log shows one line that it does not hold yet.
    const qsizetype count = qMin(end.line - start.line + 1, m_log.lineCount() - start.line);
    // In an empty log the count is 0, so the line is inserted instead of replaced. The caret moves
    // only afterwards, as its line may not exist until the log has taken the text.
    m_log.replaceLines(start.line, count, lines);
    moveCaret(caret, false);
}
