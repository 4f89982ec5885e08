/*
 * Filters the application's events and, as a window or dialog is about to be shown, moves it over
 * the main window and onto its screen. eventFilter() picks the windows, place() measures the
 * frame, and placedOver() does the arithmetic on plain rectangles, without touching a window. With
 * the main window hidden or minimized, the area's centre takes the place of the owner's.
 */
#include "shell/WindowsOnScreen.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>

WindowsOnScreen::WindowsOnScreen(QWidget& mainWindow)
    : QObject(&mainWindow)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

QRect WindowsOnScreen::placedOver(const QSize& frame, const QRect& owner, const QRect& available,
                                  const QSize& minimum)
{
    const QSize size = frame.boundedTo(available.size()).expandedTo(minimum);
    QRect placed(QPoint(), size);
    placed.moveCenter(owner.isEmpty() ? available.center() : owner.center());
    // QRect::right() is the last column inside, hence the 1: on an area 1920 wide from 0, a frame
    // 800 wide keeps its left edge between 0 and 1120.
    placed.moveLeft(qBound(available.left(), placed.left(), available.right() + 1 - size.width()));
    placed.moveTop(qBound(available.top(), placed.top(), available.bottom() + 1 - size.height()));
    return placed;
}

bool WindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before the window reaches the screen, so the window appears where it is put.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && window != &m_mainWindow &&
            (type == Qt::Window || type == Qt::Dialog))
            place(*window);
    }
    // The event is passed on, so the window still handles its own showing.
    return false;
}

void WindowsOnScreen::place(QWidget& window) const
{
    const QScreen* screen = m_mainWindow.screen();
    if (!screen)
        return;
    // The window has no frame yet; the main window's is what the window manager will give it.
    const bool ownerShown = m_mainWindow.isVisible() && !m_mainWindow.isMinimized();
    const QRect ownerFrame = ownerShown ? m_mainWindow.frameGeometry() : QRect();
    // The margins are the gaps between frame and content: a frame top at 100 and a content top at
    // 130 give 30 above.
    const QMargins frame = ownerShown
                               ? QMargins(m_mainWindow.geometry().left() - ownerFrame.left(),
                                          m_mainWindow.geometry().top() - ownerFrame.top(),
                                          ownerFrame.right() - m_mainWindow.geometry().right(),
                                          ownerFrame.bottom() - m_mainWindow.geometry().bottom())
                               : QMargins();
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // placedOver() works on whole frames, so the margins are added to both sizes and taken off
    // again for resize(), which sets the size without the frame; move() takes the frame's corner
    // as it is.
    const QRect placed = placedOver(window.size() + extra, ownerFrame, screen->availableGeometry(),
                                    window.minimumSize() + extra);
    if (placed.size() != window.size() + extra)
        window.resize(placed.size() - extra);
    window.move(placed.topLeft());
}
