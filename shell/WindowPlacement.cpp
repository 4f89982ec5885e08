/*
 * Keeps the main window's place between runs. At the start restore() chains the steps: load()
 * reads and bounds the keys, the stored corner chooses the screen, fittedTo() settles the size and
 * then the position, and the result is applied to the window. store() writes the same keys for the
 * next load(). A window left partly off the screen stays there as long as its title bar can be
 * grabbed and its size needed no change.
 */
#include "shell/WindowPlacement.h"

#include "base/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// How much of the title bar must lie on the screen for the window to be grabbed and moved.
constexpr int kTitleBarHeight = 30;
constexpr int kGrabbableWidth = 100;

// Asks for the full height of the title bar and 100 pixels of its width, or all of a narrower
// window's. On an area 1920 wide from 0, a window 800 wide passes at x 1820, where 100 pixels
// show, and fails at 1850, where 70 do.
bool titleBarReachable(const QRect& window, const QRect& available)
{
    const QRect titleBar(window.topLeft(), QSize(window.width(), kTitleBarHeight));
    const QRect onScreen = titleBar & available;
    return window.top() >= available.top() &&
           onScreen.width() >= qMin(kGrabbableWidth, window.width()) &&
           onScreen.height() == kTitleBarHeight;
}

constexpr SettingKey<int> kLeftKey{u"Form", u"Left"};
constexpr SettingKey<int> kTopKey{u"Form", u"Top"};
constexpr SettingKey<int> kWidthKey{u"Form", u"Width"};
constexpr SettingKey<int> kHeightKey{u"Form", u"Height"};
constexpr SettingKey<bool> kMaximizedKey{u"Form", u"InitMax"};

} // namespace

WindowPlacement WindowPlacement::load(const IniFile& settings, const WindowPlacement& defaults)
{
    // Far beyond any screen, and far enough from the integer limits that rectangle
    // arithmetic cannot overflow.
    constexpr int kLimit = 1'000'000;
    // The defaults pass through the same bounds. Positions may be negative, as on a screen to the
    // left of the primary one; a width of -5 becomes 0, which fittedTo() then raises to the
    // minimum.
    const auto read = [&](const SettingKey<int>& key, int defaultValue, int lowest) {
        return qBound(lowest, settings.read(key, defaultValue), kLimit);
    };
    WindowPlacement placement;
    placement.position = QPoint(read(kLeftKey, defaults.position.x(), -kLimit),
                                read(kTopKey, defaults.position.y(), -kLimit));
    placement.size = QSize(read(kWidthKey, defaults.size.width(), 0),
                           read(kHeightKey, defaults.size.height(), 0));
    placement.maximized = settings.read(kMaximizedKey, defaults.maximized);
    return placement;
}

Result WindowPlacement::store(IniFile& settings, const QPoint& position, const QSize& size,
                              Qt::WindowStates state)
{
    settings.write(kTopKey, position.y());
    settings.write(kLeftKey, position.x());
    if (state == Qt::WindowNoState) {
        settings.write(kWidthKey, size.width());
        settings.write(kHeightKey, size.height());
    }
    // A window minimized from the maximized state carries both flags and is stored as not
    // maximized.
    const bool maximized = (state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized);
    return settings.write(kMaximizedKey, maximized);
}

WindowPlacement WindowPlacement::fittedTo(const QRect& available, const QSize& minimum,
                                          const QPoint& defaultPosition) const
{
    WindowPlacement fitted = *this;
    // The minimum is applied last, so it wins over an area smaller than itself.
    fitted.size = size.boundedTo(available.size()).expandedTo(minimum);
    // Moved as far as needed for the whole window to be on the area.
    const auto onTheArea = [&](const QPoint& at) {
        return QPoint(qBound(available.left(), at.x(),
                             available.left() + available.width() - fitted.size.width()),
                      qBound(available.top(), at.y(),
                             available.top() + available.height() - fitted.size.height()));
    };
    // Tested with the fitted size, since a narrower window shows less of its title bar at the same
    // corner.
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
    // Null when the corner lies on no screen, for instance after a monitor was unplugged; the
    // primary screen then stands in.
    const QScreen* screen = QGuiApplication::screenAt(stored.position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const WindowPlacement placement =
        screen
            ? stored.fittedTo(screen->availableGeometry(), window.minimumSize(), defaults.position)
            : stored;
    window.move(placement.position);
    window.resize(placement.size);
    // Set last, so that the position and size above are what a maximized window returns to.
    window.setWindowState(placement.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}
