/*
 * Keeps the curves' points and colours and tells of their changes through one signal, which nested
 * updates hold back until the outermost endUpdate().
 */
#include "chart/ChartCurves.h"

#include <algorithm>

ChartCurves::ChartCurves(QObject* parent)
    : QObject(parent)
{
    m_curves[3].color = kHeatingColor;
}

bool ChartCurves::anyDrawable() const
{
    return std::any_of(m_curves.begin(), m_curves.end(),
                       [](const Curve& curve) { return curve.points.size() >= 2; });
}

void ChartCurves::beginUpdate()
{
    ++m_updateDepth;
}

void ChartCurves::endUpdate()
{
    // Without an open update the call does nothing; at depth 2 it leaves 1 and returns.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_changedInUpdate) {
        // Cleared before the signal, so a slot that starts its own update finds no old change
        // noted.
        m_changedInUpdate = false;
        Q_EMIT changed();
    }
}

void ChartCurves::clearPoints(int curve)
{
    m_curves[size_t(curve)].points.clear();
    noteChange();
}

void ChartCurves::shiftPoints(int curve, double dx, double minX)
{
    m_curves[size_t(curve)].points.shift(dx, minX);
    noteChange();
}

void ChartCurves::setColorGraph(int curve, int color)
{
    m_curves[size_t(curve)].color = color;
    noteChange();
}
