/*
 * Drives the log view as a user would, with keys, mouse, clipboard and scroll bars, and checks
 * what reaches the log, the caret, the selection and the screen. Shown holds a log and a view on
 * it, turns key lists and text into events for the view, and reads the lines back from the log, so
 * an edit is judged by what was stored and not by what was drawn. Table rows give a starting caret
 * position and the keys to press from there. PaintSpy records the painted area for the test of
 * scrolling cost.
 */
#include "samples/SampleLog.h"
#include "samples/SampleLogView.h"
#include "translations/InterfaceLanguage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Keys = QList<QKeyCombination>;

namespace {

/// A log shown in a view on screen, with the modified mark cleared.
/// Gathers the regions a widget is asked to paint.
class PaintSpy : public QObject {
public:
    // The region is kept by reference and must outlive the spy. Qt drops the event filter by
    // itself when the spy is destroyed.
    PaintSpy(QWidget* widget, QRegion& painted)
        : m_painted(painted)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Regions are united, so several paint events before the check add up to one area.
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }

private:
    QRegion& m_painted;
};

// The log is filled before the view exists, so the view starts with ready contents, not with a run
// of appends. Tests that need the view to see an append add the line afterwards.
struct Shown {
    explicit Shown(const QStringList& lines)
    {
        for (const QString& line : lines)
            log.appendLine(line);
        log.setModified(false);
        view = std::make_unique<SampleLogView>(log);
        // A fixed size keeps the number of visible rows small enough that the tests with 100 or
        // more lines have something to scroll.
        view->resize(400, 300);
        view->show();
        view->activateWindow();
        view->setFocus();
    }

    QStringList lines() const
    {
        QStringList lines;
        for (qsizetype i = 0; i < log.lineCount(); ++i)
            lines.append(log.line(i));
        return lines;
    }

    // Splits each combination into its key and its modifiers and sends them in order, so a
    // selection is built by listing several Shift presses.
    void press(const Keys& keys) const
    {
        for (const QKeyCombination key : keys)
            QTest::keyClick(view.get(), key.key(), key.keyboardModifiers());
    }

    /// Types text as key presses; unlike QTest::keyClicks, also beyond Latin-1.
    void type(const QString& text) const
    {
        // Qt's key codes for Latin letters equal their capitals, so "x" is sent as Key_X with the
        // text "x". The text carries the real character and its case, and no Shift is reported for
        // a capital.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, view.get(), Qt::Key(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }

    /// Puts the caret at a line and column with the keyboard.
    void placeCaret(int line, int column) const
    {
        // Starting from the top of the log makes the position independent of where the caret was.
        // The column must lie within the line, since it is reached by pressing Right that many
        // times.
        press({Qt::CTRL | Qt::Key_Home});
        for (int i = 0; i < line; ++i)
            press({Qt::Key_Down});
        for (int i = 0; i < column; ++i)
            press({Qt::Key_Right});
    }

    /// The middle of a row of the viewport, at the left edge of the text.
    QPoint rowStart(int row) const
    {
        // Rows count from the top of the viewport, not of the log, so after scrolling the first
        // visible line must be added. With a line height of 16, row 3 gives y = 3 * 16 + 8 = 56.
        const int height = view->fontMetrics().lineSpacing();
        return {1, row * height + height / 2};
    }

    // Declared before the view, and so destroyed after it: the view never outlives the log it was
    // built on.
    SampleLog log;
    std::unique_ptr<SampleLogView> view;
};

// For up to 10 lines each text has 6 characters, which is why the tests use column 6 as the end of
// a line.
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"line %1"_s.arg(i));
    return lines;
}

} // namespace

class TestSampleLogView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // line and column are where the caret starts, keys are pressed first and typed is entered
    // after them. Text typed after a key also shows where that key left the caret.
    void editing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<qsizetype>("caretLine");

        const QStringList sample{u"T1=37,5"_s};
        QTest::newRow("type into a line")
            << sample << 0 << 2 << Keys{} << u"9"_s << QStringList{u"T19=37,5"_s} << qsizetype(0);
        QTest::newRow("type Cyrillic")
            << QStringList{u"ab"_s, u"cd"_s} << 1 << 1 << Keys{} << u"Жж"_s
            << QStringList{u"ab"_s, u"cЖжd"_s} << qsizetype(1);
        QTest::newRow("type into an empty log")
            << QStringList{} << 0 << 0 << Keys{} << u"x"_s << QStringList{u"x"_s} << qsizetype(0);
        QTest::newRow("Enter splits a line")
            << QStringList{u"abcd"_s} << 0 << 2 << Keys{Qt::Key_Return} << QString()
            << QStringList{u"ab"_s, u"cd"_s} << qsizetype(1);
        QTest::newRow("Enter at the end adds a line")
            << QStringList{u"ab"_s} << 0 << 2 << Keys{Qt::Key_Enter} << u"c"_s
            << QStringList{u"ab"_s, u"c"_s} << qsizetype(1);
        QTest::newRow("Backspace at a line's start joins it to the previous")
            << QStringList{u"ab"_s, u"cd"_s, u"ef"_s} << 1 << 0 << Keys{Qt::Key_Backspace}
            << QString() << QStringList{u"abcd"_s, u"ef"_s} << qsizetype(0);
        QTest::newRow("Backspace in a line")
            << QStringList{u"abc"_s} << 0 << 2 << Keys{Qt::Key_Backspace} << QString()
            << QStringList{u"ac"_s} << qsizetype(0);
        QTest::newRow("Delete at a line's end joins the next")
            << QStringList{u"ab"_s, u"cd"_s} << 0 << 2 << Keys{Qt::Key_Delete} << QString()
            << QStringList{u"abcd"_s} << qsizetype(0);
        QTest::newRow("selection across lines deleted")
            << QStringList{u"abc"_s, u"def"_s, u"ghi"_s} << 0 << 1
            << Keys{Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Right, Qt::Key_Delete}
            << QString() << QStringList{u"af"_s, u"ghi"_s} << qsizetype(0);
        QTest::newRow("typing replaces the selection")
            << QStringList{u"abc"_s, u"def"_s} << 1 << 3
            << Keys{Qt::SHIFT | Qt::Key_Left, Qt::SHIFT | Qt::Key_Up} << u"x"_s
            << QStringList{u"abx"_s} << qsizetype(0);
        QTest::newRow("Down then End reaches the next line's end")
            << QStringList{u"ab"_s, u"cdef"_s} << 0 << 1 << Keys{Qt::Key_Down, Qt::Key_End}
            << u"!"_s << QStringList{u"ab"_s, u"cdef!"_s} << qsizetype(1);
    }
    void editing()
    {
        QFETCH(QStringList, before);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(Keys, keys);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(qsizetype, caretLine);
        Shown shown(before);
        shown.placeCaret(line, column);
        shown.press(keys);
        shown.type(typed);
        QCOMPARE(shown.lines(), after);
        QCOMPARE(shown.view->caretLine(), caretLine);
        // Every row alters the text, so the mark must be set each time; keys that alter nothing
        // belong in the next table.
        QVERIFY(shown.log.isModified());
    }

    void keysThatChangeNothingLeaveTheMarkAlone_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<Keys>("keys");
        // At the very start there is nothing to join to, and the next row does the same at the
        // very end, after "cd" on the last line.
        QTest::newRow("Backspace at the start") << 0 << 0 << Keys{Qt::Key_Backspace};
        QTest::newRow("Delete at the end") << 1 << 2 << Keys{Qt::Key_Delete};
        QTest::newRow("moving and selecting")
            << 0 << 1 << Keys{Qt::SHIFT | Qt::Key_Down, Qt::Key_Up, Qt::CTRL | Qt::Key_End};
        QTest::newRow("copy") << 0 << 0 << Keys{Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_C};
    }
    void keysThatChangeNothingLeaveTheMarkAlone()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(Keys, keys);
        const QStringList lines{u"ab"_s, u"cd"_s};
        Shown shown(lines);
        shown.placeCaret(line, column);
        shown.press(keys);
        QCOMPARE(shown.lines(), lines);
        // Checked apart from the text, because rewriting a line with its own contents would leave
        // the text equal and still set the mark.
        QVERIFY(!shown.log.isModified());
    }

    void copyJoinsLinesWithABreak_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<QString>("copied");
        QTest::newRow("two whole lines")
            << 0 << 0 << Keys{Qt::SHIFT | Qt::Key_Down, Qt::SHIFT | Qt::Key_End}
            << u"line 0\nline 1"_s;
        QTest::newRow("selected upwards")
            << 2 << 6 << Keys{Qt::SHIFT | Qt::Key_Up, Qt::SHIFT | Qt::Key_Home}
            << u"line 1\nline 2"_s;
        QTest::newRow("part of a line")
            << 1 << 2 << Keys{Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right} << u"ne"_s;
        QTest::newRow("select all")
            << 1 << 1 << Keys{Qt::CTRL | Qt::Key_A} << u"line 0\nline 1\nline 2"_s;
    }
    void copyJoinsLinesWithABreak()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(Keys, keys);
        QFETCH(QString, copied);
        Shown shown(numbered(3));
        // The clipboard is shared by all rows and with the desktop. Emptying it keeps text from
        // before from passing as the copy.
        QGuiApplication::clipboard()->clear();
        shown.placeCaret(line, column);
        shown.press(keys);
        shown.press({Qt::CTRL | Qt::Key_C});
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void pasteInsertsLines_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<qsizetype>("caretLine");
        QTest::newRow("one line") << u"xy"_s << QStringList{u"axyb"_s, u"z"_s} << qsizetype(0);
        QTest::newRow("lines with LF")
            << u"x\ny"_s << QStringList{u"ax"_s, u"yb"_s, u"z"_s} << qsizetype(1);
        QTest::newRow("lines with CR LF and a trailing break")
            << u"x\r\ny\r\n"_s << QStringList{u"ax"_s, u"y"_s, u"b"_s, u"z"_s} << qsizetype(2);
    }
    void pasteInsertsLines()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, after);
        QFETCH(qsizetype, caretLine);
        Shown shown({u"ab"_s, u"z"_s});
        QGuiApplication::clipboard()->setText(clipboard);
        shown.placeCaret(0, 1);
        shown.press({Qt::CTRL | Qt::Key_V});
        QCOMPARE(shown.lines(), after);
        QCOMPARE(shown.view->caretLine(), caretLine);
    }

    void clickReportsTheCaretLine()
    {
        Shown shown(numbered(100));
        shown.view->verticalScrollBar()->setValue(10);
        QSignalSpy clicked(shown.view.get(), &SampleLogView::caretLineClicked);
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.rowStart(3));
        QCOMPARE(shown.view->caretLine(), qsizetype(13));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.front().front().value<qsizetype>(), qsizetype(13));

        shown.press({Qt::Key_Down});
        QCOMPARE(shown.view->caretLine(), qsizetype(14));
        // Moving the caret with the keyboard changes caretLine() but is not a click, so the signal
        // count stays at 1.
        QCOMPARE(clicked.count(), 1);

        // A shift-click below reports where the selection starts, not the caret.
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          shown.rowStart(6));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.back().front().value<qsizetype>(), qsizetype(14));
    }

    void mouseSelects()
    {
        Shown shown(numbered(10));
        QWidget* viewport = shown.view->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.rowStart(1));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, shown.rowStart(3));
        QCOMPARE(shown.view->selectedText(), u"line 1\nline 2\n"_s);

        QTest::mousePress(viewport, Qt::LeftButton, {}, shown.rowStart(5));
        QTest::mouseMove(viewport, shown.rowStart(4));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.rowStart(4));
        QCOMPARE(shown.view->selectedText(), u"line 4\n"_s);
    }

    void followsTheNewestLineOnlyAtTheEnd()
    {
        Shown shown({});
        QScrollBar* bar = shown.view->verticalScrollBar();
        for (const QString& line : numbered(1000))
            shown.log.appendLine(line);
        // Lets queued work in the view run before the scroll bar is read.
        QCoreApplication::processEvents();
        QVERIFY(bar->maximum() > 900);
        QCOMPARE(bar->value(), bar->maximum());

        bar->setValue(bar->maximum() - 50);
        const int scrolledTo = bar->value();
        shown.log.appendLine(u"newest"_s);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), scrolledTo);
        // The range grew by one line while the position stayed: 50 lines from the end before the
        // append, 51 after it.
        QCOMPARE(bar->maximum(), scrolledTo + 51);

        bar->setValue(bar->maximum());
        shown.log.appendLine(u"newer still"_s);
        shown.log.appendLine(u"newest of all"_s);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
        // Two lines were added to a maximum of scrolledTo + 51, and being at the end again the
        // view must follow both, even though they came before the events were processed.
        QCOMPARE(bar->value(), scrolledTo + 53);
    }

    // Following the newest line moves what is in sight and paints the new line's row alone: a
    // packet costs one line of text, not a screenful.
    void followingPaintsTheNewLineOnly_data()
    {
        // In a full view the old lines have to move up, while with 3 lines the new one simply
        // appears below them without scrolling.
        QTest::addColumn<int>("lines");
        QTest::addRow("a full view") << 1000;
        QTest::addRow("a view with room left") << 3;
    }

    void followingPaintsTheNewLineOnly()
    {
        QFETCH(int, lines);
        Shown shown(numbered(lines));
        QVERIFY(QTest::qWaitForWindowExposed(shown.view.get()));
        QScrollBar* bar = shown.view->verticalScrollBar();
        // Scrolling to the end and handling its repaint come before the spy is attached, or the
        // area of that first painting would be counted with the new line's.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QRegion painted;
        PaintSpy spy(shown.view->viewport(), painted);
        shown.log.appendLine(u"newest"_s);
        QTRY_VERIFY(!painted.isEmpty());
        const int lineHeight = shown.view->fontMetrics().lineSpacing();
        const QRect area = painted.boundingRect();
        const int rowsInSight = shown.view->viewport()->height() / lineHeight;
        // The new line goes to the row after the existing ones, or to the last whole row when the
        // view is full: 3 lines give row 3, and 1000 lines with 18 rows in sight give row 17.
        const int newRow = std::min(lines, rowsInSight - 1);
        // The painted area may start up to one line height below the top of the expected row, but
        // not above it, where old text stands.
        QVERIFY2(area.top() >= newRow * lineHeight && area.top() <= (newRow + 1) * lineHeight,
                 qPrintable(QString::number(area.top())));
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A binary file opened as a log can hold a line of megabytes: it is laid out up to its first
    // 10,000 characters, so the window does not spend seconds on each repaint.
    void lineOfMegabytesShowsItsStartOnly()
    {
        const QString tenThousand(10'000, u'x');
        Shown shortLine({tenThousand});
        // The first 10,000 characters equal the short line, so both views must get the same
        // horizontal range if the rest is not laid out.
        Shown longLine({tenThousand + QString(50'000'000, u'y')});
        QCOMPARE(longLine.view->horizontalScrollBar()->maximum(),
                 shortLine.view->horizontalScrollBar()->maximum());
        // Rules out that the two ranges matched only because neither view could scroll.
        QVERIFY(longLine.view->horizontalScrollBar()->maximum() > 0);

        // The caret at the end of the line shows at the end of what is shown.
        longLine.press({Qt::Key_End});
        const QScrollBar* bar = longLine.view->horizontalScrollBar();
        // The position must be within a tenth of a page of the right end, which leaves room for a
        // small margin around the caret.
        QVERIFY2(bar->maximum() - bar->value() < bar->pageStep() / 10,
                 qPrintable(QString::number(bar->value())));
        longLine.type(u"z"_s);
        // The caret stands at the real end of the line, not at the last character shown, so the
        // typed "z" must follow the last "y".
        QVERIFY(longLine.log.line(0).endsWith(u"yyz"_s));
        // Renders the long line once more after the edit; the picture itself is not examined.
        longLine.view->grab();
    }

    void contextMenuInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("en") << u"en"_s
                            << QStringList{u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Delete"_s,
                                           u"Select all"_s};
        QTest::newRow("ru") << u"ru"_s
                            << QStringList{u"Вырезать"_s, u"Копировать"_s, u"Вставить"_s,
                                           u"Удалить"_s, u"Выделить все"_s};
    }

    void contextMenuInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        // Made before the view and kept in scope until the menu has been read.
        const InterfaceLanguage installed(language);
        const Shown shown({u"T1=37,5"_s});
        QStringList items;
        // The menu runs its own loop: read while it is up, then close it.
        QTimer::singleShot(0, shown.view.get(), [&items, &shown] {
            auto* menu = shown.view->findChild<QMenu*>();
            // On failure this leaves only the lambda; the list then stays empty and the comparison
            // at the end fails as well.
            QVERIFY(menu);
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items.append(action->text());
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                shown.view->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(shown.view.get(), &event);
        // QTEST fetches the expected column by its name, so this test has no QFETCH for it.
        QTEST(items, "items");
    }

    void logFontSetsTheLineHeight()
    {
        Shown shown(numbered(100));
        QFont font = shown.view->font();
        font.setPointSize(8);
        shown.view->setLogFont(font);
        // The page step follows the number of lines that fit, so it must shrink when the font
        // grows from 8 to 20 points.
        const int smallPage = shown.view->verticalScrollBar()->pageStep();
        font.setPointSize(20);
        shown.view->setLogFont(font);
        QCOMPARE(shown.view->font().pointSize(), 20);
        QVERIFY(shown.view->verticalScrollBar()->pageStep() < smallPage);
        QCOMPARE(shown.view->verticalScrollBar()->maximum(),
                 100 - shown.view->verticalScrollBar()->pageStep());
    }
};

// Widgets, the clipboard and the menu need a full QApplication, which this macro creates, unlike
// the guiless one used for the log alone.
QTEST_MAIN(TestSampleLogView)
#include "tst_samplelogview.moc"
