#pragma once

#include <QIcon>
#include <QImage>

/// The program's icon, for the window, the tray and the desktop's menus: an egg with a red
/// alarm dot, drawn rather than shipped. data/io.github.incubator_monitor.incubator_monitor.svg is the same drawing.
namespace AppIcon {

/// The icon at size × size pixels.
QImage image(int size);

QIcon make();

} // namespace AppIcon
