#pragma once

#include "base/Result.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class IniFile;
class QWidget;

/// Where the main window stands, as the `Form` keys keep it: the frame's outer top-left
/// corner (`Left`, `Top`), the size without the frame (`Width`, `Height`), and whether it is
/// maximized (`InitMax`).
struct WindowPlacement {
    QPoint position;
    QSize size;
    bool maximized = false;

    /// Reads the keys; a missing one takes its value from defaults, and values beyond a
    /// million pixels are taken as a million.
    static WindowPlacement load(const IniFile& settings, const WindowPlacement& defaults);

    /// Writes `Top` and `Left`; `Width` and `Height` only in the normal state (neither
    /// maximized nor minimized), so a maximized exit keeps the size to restore; `InitMax`
    /// 1 only while maximized and not minimized.
    static Result store(IniFile& settings, const QPoint& position, const QSize& size,
                        Qt::WindowStates state);

    /// Places the window as stored (missing keys as in defaults), brought within reach on
    /// the screen it is to stand on; the position is the frame's outer corner, as pos()
    /// gives it back at exit.
    static void restore(QWidget& window, const IniFile& settings, const WindowPlacement& defaults);

    /// The placement brought within reach on a screen whose available area is given: the
    /// size no larger than the area and no smaller than minimum; a window whose title bar
    /// would not be on the area moves to defaultPosition, and one whose size was cut stays
    /// where it is, each moved as far as the whole window needs to lie on the area.
    WindowPlacement fittedTo(const QRect& available, const QSize& minimum,
                             const QPoint& defaultPosition) const;
};
