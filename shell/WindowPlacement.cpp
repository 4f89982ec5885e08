#include "shell/WindowPlacement.h"

#include "base/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// How much of the title bar must lie on the screen for the window to be grabbed and moved.
constexpr int kTitleBarHeight = 30;
constexpr int kGrabbableWidth = 100;

bool titleBarReachable(const QRect& window, const QRect& available)
{
    const QRect titleBar(window.topLeft(), QSize(window.width(), kTitleBarHeight));
    const QRect onScreen = titleBar & available;
    return window.top() >= available.top() &&
           onScreen.width() >= qMin(kGrabbableWidth, window.width()) &&
           onScreen.height() == kTitleBarHeight;
}

} // namespace

WindowPlacement WindowPlacement::load(const IniFile& settings, const WindowPlacement& defaults)
{
    // Far beyond any screen, and far enough from the integer limits that rectangle
    // arithmetic cannot overflow.
    constexpr int kLimit = 1'000'000;
    const auto read = [&](const char16_t* key, int defaultValue, int lowest) {
        return qBound(lowest, settings.readInteger(u"Form", key, defaultValue), kLimit);
    };
    WindowPlacement placement;
    placement.position = QPoint(read(u"Left", defaults.position.x(), -kLimit),
                                read(u"Top", defaults.position.y(), -kLimit));
    placement.size =
        QSize(read(u"Width", defaults.size.width(), 0), read(u"Height", defaults.size.height(), 0));
    placement.maximized = settings.readBool(u"Form", u"InitMax", defaults.maximized);
    return placement;
}

Result WindowPlacement::store(IniFile& settings, const QPoint& position, const QSize& size,
                              Qt::WindowStates state)
{
    settings.writeInteger(u"Form", u"Top", position.y());
    settings.writeInteger(u"Form", u"Left", position.x());
    if (state == Qt::WindowNoState) {
        settings.writeInteger(u"Form", u"Width", size.width());
        settings.writeInteger(u"Form", u"Height", size.height());
    }
    const bool maximized = (state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized);
    return settings.writeBool(u"Form", u"InitMax", maximized);
}

WindowPlacement WindowPlacement::fittedTo(const QRect& available, const QSize& minimum,
                                          const QPoint& defaultPosition) const
{
    WindowPlacement fitted = *this;
    fitted.size = size.boundedTo(available.size()).expandedTo(minimum);
    // Moved as far as needed for the whole window to be on the area.
    const auto onTheArea = [&](const QPoint& at) {
        return QPoint(qBound(available.left(), at.x(),
                             available.left() + available.width() - fitted.size.width()),
                      qBound(available.top(), at.y(),
                             available.top() + available.height() - fitted.size.height()));
    };
    if (!titleBarReachable(QRect(position, fitted.size), available))
        fitted.position = onTheArea(defaultPosition);
    else if (fitted.size != size)
        // A size cut to the screen only helps if the whole of it is on the screen.
        fitted.position = onTheArea(position);
    return fitted;
}

void WindowPlacement::restore(QWidget& window, const IniFile& settings,
                              const WindowPlacement& defaults)
{
    const WindowPlacement stored = load(settings, defaults);
    const QScreen* screen = QGuiApplication::screenAt(stored.position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const WindowPlacement placement =
        screen
            ? stored.fittedTo(screen->availableGeometry(), window.minimumSize(), defaults.position)
            : stored;
    window.move(placement.position);
    window.resize(placement.size);
    window.setWindowState(placement.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}
