#pragma once

#include <QIcon>

/// The program's icon, for the window and the tray: an egg, drawn rather than shipped.
namespace AppIcon {

QIcon make();

} // namespace AppIcon
