#pragma once

#include <QColor>

/// The program keeps colours as integers 0x00BBGGRR, red in the low byte, in memory and in the
/// settings file.
namespace ChartColor {

inline QColor toQColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int fromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace ChartColor
