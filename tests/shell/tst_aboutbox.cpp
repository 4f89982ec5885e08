/*
 * Checks AboutBox as a user meets it: where its controls stand, how links react to hovering, and
 * what a click does. Before each test, init() builds and shows a new box whose address-opening
 * callback only appends to m_opened, so a test can read what would have been opened. Tests find
 * controls by object name, turn them into points in the box's coordinates and send synthetic mouse
 * events there through sendMouse(). The appearance of a link is then read back from its palette
 * and font.
 */
#include "shell/AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Serves both as the box's input and as the text expected in Label9. It has to be an https
// address, since the layout test checks the scheme of each link.
const QString kHomePage = QStringLiteral("https://example.org/incubator");
// The hover test takes the first and last entries as each other's counterpart, so the list needs
// at least two different names. Label9 exists only when the box is given a home page.
const QStringList kLinks = {QStringLiteral("Label9"), QStringLiteral("Label2"),
                            QStringLiteral("Label3"), QStringLiteral("Label4"),
                            QStringLiteral("Label12")};

// Both signs are required: a blue label without an underline does not count as lit.
bool isHighlighted(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(0, 0, 255) &&
           label->font().underline();
}

// Stricter than the opposite of isHighlighted(), as bold and italic are ruled out too. A
// half-reset label is neither highlighted nor plain, so tests ask for the state they expect
// instead of negating the other.
bool isPlain(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::black) &&
           !label->font().underline() && !label->font().bold() && !label->font().italic();
}

// Delivers a mouse event where the desktop would: to the deepest control under the point,
// from where Qt passes it up to the box unless the control takes it.
void sendMouse(QWidget* box, QEvent::Type type, QPoint point)
{
    // childAt() gives null where no control lies, and then the box itself is the receiver.
    QWidget* target = box->childAt(point) ? box->childAt(point) : box;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Qt reports here the buttons held after the event: the left one on a press, none on a
    // release, although the release still names the left button as its cause.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    // The local position must be in the receiver's coordinates. With the box as receiver the
    // mapping changes nothing, so (4, 146) stays (4, 146).
    QMouseEvent event(type, target->mapFrom(box, point), box->mapToGlobal(point), button, buttons,
                      Qt::NoModifier);
    // Delivery is synchronous: handlers have run when this returns, so the event can live on the
    // stack and callers can check the result at once.
    QApplication::sendEvent(target, &event);
}

// No button is held, and Qt passes such a move to a widget's own handler only if that widget has
// mouse tracking on. The hover tests therefore depend on tracking as well.
void moveTo(QWidget* box, QPoint point)
{
    sendMouse(box, QEvent::MouseMove, point);
}

// Sends the full pair, so the tests hold whether the box acts on the press or on the release.
void clickAt(QWidget* box, QPoint point)
{
    sendMouse(box, QEvent::MouseButtonPress, point);
    sendMouse(box, QEvent::MouseButtonRelease, point);
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private:
    QLabel* label(const QString& name) const { return m_box->findChild<QLabel*>(name); }

    // geometry() is relative to the parent, so the result is a point of the box only for its
    // direct children. Edit1, at y 144 with height 17, gives y 152.
    QPoint centreOf(const QString& name) const
    {
        QWidget* control = m_box->findChild<QWidget*>(name);
        return control->geometry().center();
    }

    // A point of the box's own surface, under no control.
    QPoint surface() const { return {4, 146}; }

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        m_box = std::make_unique<AboutBox>(kHomePage,
                                           [this](const QUrl& url) { m_opened.append(url); });
        m_box->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        // Guards the premise of the surface tests: should a control ever be laid over this point,
        // each test stops here instead of clicking that control by mistake.
        QVERIFY(!m_box->childAt(surface()));
    }

    void cleanup() { m_box.reset(); }

    void showsVersionComponentsAndLinksInPlace()
    {
        QCOMPARE(m_box->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(m_box->objectName(), QStringLiteral("fAbout"));
        // Equal limits mean the user cannot resize the box.
        QCOMPARE(m_box->minimumSize(), m_box->maximumSize());
        QCOMPARE(m_box->height(), 169);
        QVERIFY(m_box->width() >= 298);
        QVERIFY(label(QStringLiteral("Label10"))->text().startsWith(QStringLiteral("V1.21   ")));
        // The prefix checked above is eight characters long, five for "V1.21" and three blanks, so
        // mid(8) leaves just the date. Any valid date passes.
        QVERIFY(QDate::fromString(label(QStringLiteral("Label10"))->text().mid(8),
                                  QStringLiteral("dd.MM.yyyy"))
                    .isValid());
        QCOMPARE(label(QStringLiteral("Label1"))->text(),
                 QStringLiteral("В программе использованны следующие компоненты"));
        QCOMPARE(label(QStringLiteral("Label8"))->pos(), QPoint(8, 28));
        QCOMPARE(label(QStringLiteral("Label9"))->y(), 28);
        QVERIFY(label(QStringLiteral("Label9"))->x() >= 128);
        QCOMPARE(label(QStringLiteral("Label9"))->text(), kHomePage);
        QCOMPARE(label(QStringLiteral("Label7"))->text(), QStringLiteral("2D графики"));
        // The component links stand in one column.
        QVERIFY(label(QStringLiteral("Label2"))->x() >= 88);
        QCOMPARE(label(QStringLiteral("Label3"))->x(), label(QStringLiteral("Label2"))->x());
        QCOMPARE(label(QStringLiteral("Label4"))->x(), label(QStringLiteral("Label2"))->x());
        QCOMPARE(label(QStringLiteral("Label12"))->x(), label(QStringLiteral("Label2"))->x());
        QCOMPARE(label(QStringLiteral("Label6"))->text(), QStringLiteral("Qt Serial Port"));
        // The broker link's library, which the program links as it links Qt.
        QCOMPARE(label(QStringLiteral("Label11"))->text(), QStringLiteral("libmosquitto"));
        for (const QString& name : kLinks) {
            const QLabel* link = label(name);
            QVERIFY2(QUrl(link->text()).scheme() == QStringLiteral("https"), qPrintable(name));
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY2(isPlain(link), qPrintable(name));
            // Every address is shown whole.
            QVERIFY2(link->geometry().right() < m_box->width(), qPrintable(name));
            QVERIFY(link->width() >= link->sizeHint().width());
        }
        auto* edit = m_box->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QVERIFY(edit->isReadOnly());
        QVERIFY(!edit->hasFrame());
        QCOMPARE(edit->pos(), QPoint(44, 144));
        QCOMPARE(edit->height(), 17);
        QVERIFY(edit->width() >= 201);
        QVERIFY(edit->width() > edit->fontMetrics().horizontalAdvance(edit->text()));
        QVERIFY(edit->geometry().right() < m_box->width());
        // A line edit scrolls to keep its cursor in view, so position 0 makes the start of the
        // text visible.
        QCOMPARE(edit->cursorPosition(), 0);
        // No control covers another.
        const QList<QWidget*> controls = m_box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* control : controls)
            for (const QWidget* other : controls)
                QVERIFY2(other == control || !control->geometry().intersects(other->geometry()),
                         qPrintable(control->objectName() + QStringLiteral(" covers ") +
                                    other->objectName()));
        QVERIFY(edit->text().startsWith(QStringLiteral("Монитор инкубатора")));
    }

    void noHomePageNoHomePageRow()
    {
        const AboutBox box(QString(), [](const QUrl&) {});
        QVERIFY(!box.findChild<QLabel*>(QStringLiteral("Label8")));
        QVERIFY(!box.findChild<QLabel*>(QStringLiteral("Label9")));
        QVERIFY(box.findChild<QLabel*>(QStringLiteral("Label2")));
        // The rows below close up where the home page's row would be.
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("Label1"))->y(), 32);
        // Edit1 and the box height both shrink by the 20 pixels of the missing row: 144 to 124 and
        // 169 to 149. The box is never shown here, so its layout must be complete after
        // construction.
        QCOMPARE(box.findChild<QLineEdit*>(QStringLiteral("Edit1"))->y(), 124);
        QCOMPARE(box.height(), 149);
    }

    void longFoldersWrapWithinTheBoxWithTheWholePathAsTheHint()
    {
        AboutBox box(QString(), [](const QUrl&) {});
        // Taken before showFolders(), to prove that a long path makes the label taller and leaves
        // the box as wide as it was.
        const int width = box.width();
        const QString folder =
            QStringLiteral("/home/user/.local/share/incubator-monitor/incubations/spring-2025/"
                           "second-batch");
        box.showFolders(folder + QStringLiteral("/incubator.ini"), folder);
        const QLabel* folders = box.findChild<QLabel*>(QStringLiteral("LabelFolders"));
        QCOMPARE(box.width(), width);
        QVERIFY(box.rect().contains(folders->geometry()));
        // Wrapped, so taller than the two lines of text.
        QVERIFY(folders->height() > 3 * folders->fontMetrics().height());
        const QString whole = QStringLiteral("Файл настроек: %1/incubator.ini\n"
                                             "Файлы статистики: %1/log")
                                  .arg(folder);
        // The text must equal the unwrapped original, so wrapping may not insert line breaks of
        // its own into it.
        QCOMPARE(folders->text(), whole);
        QCOMPARE(folders->toolTip(), whole);
    }

    void hoverLightsOneLinkUntilTheSurfaceResetsAll_data()
    {
        QTest::addColumn<QString>("link");
        for (const QString& name : kLinks)
            QTest::newRow(qPrintable(name)) << name;
    }

    void hoverLightsOneLinkUntilTheSurfaceResetsAll()
    {
        QFETCH(QString, link);
        // Never the link under test: Label9 is paired with Label12, and each other link with
        // Label9.
        const QString other = link == kLinks.first() ? kLinks.last() : kLinks.first();
        moveTo(m_box.get(), centreOf(other));
        moveTo(m_box.get(), centreOf(link));
        QVERIFY(isHighlighted(label(link)));
        // Each link keeps its light until the surface is crossed, not when another lights up.
        QVERIFY(isHighlighted(label(other)));

        // A second move inside the same link must leave it lit, not toggle it.
        moveTo(m_box.get(), centreOf(link) + QPoint(1, 0));
        QVERIFY(isHighlighted(label(link)));
        // Plain labels and the text line are not the surface.
        moveTo(m_box.get(), centreOf(QStringLiteral("Label7")));
        moveTo(m_box.get(), centreOf(QStringLiteral("Edit1")));
        QVERIFY(isHighlighted(label(link)));

        moveTo(m_box.get(), surface());
        for (const QString& name : kLinks)
            QVERIFY2(isPlain(label(name)), qPrintable(name));
    }

    void clickOnALinkOpensItsAddressAndKeepsTheBox_data()
    {
        QTest::addColumn<QString>("link");
        for (const QString& name : kLinks)
            QTest::newRow(qPrintable(name)) << name;
    }

    void clickOnALinkOpensItsAddressAndKeepsTheBox()
    {
        QFETCH(QString, link);
        clickAt(m_box.get(), centreOf(link));
        // Comparing the whole list also proves that a press and its release open the address once,
        // not twice.
        QCOMPARE(m_opened, QList<QUrl>{QUrl(label(link)->text())});
        QVERIFY(m_box->isVisible());
    }

    void clickOnAPlainLabelOrTheTextLineKeepsTheBox_data()
    {
        QTest::addColumn<QString>("control");
        for (const char* name :
             {"Label10", "Label8", "Label1", "Label7", "Label6", "Label5", "Edit1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void clickOnAPlainLabelOrTheTextLineKeepsTheBox()
    {
        QFETCH(QString, control);
        // A plain control may let the click pass up to the box, which must not take it for a click
        // on its own surface.
        clickAt(m_box.get(), centreOf(control));
        QVERIFY(m_box->isVisible());
        QVERIFY(m_opened.isEmpty());
    }

    void clickOnTheSurfaceClosesTheBox()
    {
        clickAt(m_box.get(), surface());
        QVERIFY(!m_box->isVisible());
        // The result is still readable because closing only hides the box; m_box owns it, so it
        // must not delete itself on closing.
        QCOMPARE(m_box->result(), int(QDialog::Accepted));
        QVERIFY(m_opened.isEmpty());
    }

private:
    std::unique_ptr<AboutBox> m_box;
    QList<QUrl> m_opened;
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
