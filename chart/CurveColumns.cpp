/*
 * Thins a curve to the lowest and highest point of each column, a column being the points that
 * share floor(stored x * perUnit). update() drops columns whose points have all left, recomputes a
 * front column that lost some, then passes new serials to add(). Each step adjusts m_vertexCount,
 * so it stays the sum over the columns.
 */
#include "chart/CurveColumns.h"

#include "chart/CurvePoints.h"

#include <algorithm>
#include <cmath>

namespace {

// Columns this far out are far beyond any screen; the key only has to stay an integer.
constexpr double kFarKey = 1e15;

} // namespace

void CurveColumns::update(const CurvePoints& points, double perUnit)
{
    const qint64 first = points.firstSerial();
    const qint64 end = first + points.size();
    if (perUnit != m_perUnit || points.epoch() != m_epoch || end < m_end) {
        m_columns.clear();
        m_vertexCount = 0;
        m_perUnit = perUnit;
        m_epoch = points.epoch();
        // Makes the loop below take in every kept point again.
        m_end = first;
    }
    while (!m_columns.empty() && m_columns.front().last < first) {
        m_vertexCount -= m_columns.front().vertexCount();
        m_columns.pop_front();
    }
    // The points that left may include this column's extremes: with points 10..14 and first = 12,
    // it is worked out again from 12..14.
    if (!m_columns.empty() && m_columns.front().first < first)
        recompute(points, m_columns.front(), first);
    for (qint64 serial = std::max(m_end, first); serial < end; ++serial)
        add(points, serial);
    m_end = end;
}

void CurveColumns::add(const CurvePoints& points, qint64 serial)
{
    const qsizetype index = qsizetype(serial - points.firstSerial());
    // Floor, because a bare cast would put -0.5 and 0.5 into the same column 0 instead of -1 and
    // 0.
    const qint64 key =
        qint64(std::floor(std::clamp(points.storedX(index) * m_perUnit, -kFarKey, kFarKey)));
    const double y = points[index].y();
    if (m_columns.empty() || m_columns.back().key != key) {
        m_columns.push_back({key, serial, serial, serial, serial, y, y});
        ++m_vertexCount;
        return;
    }
    Column& back = m_columns.back();
    m_vertexCount -= back.vertexCount();
    back.takeIn(serial, y);
    m_vertexCount += back.vertexCount();
}

void CurveColumns::recompute(const CurvePoints& points, Column& column, qint64 from)
{
    const qint64 offset = points.firstSerial();
    const double y = points[qsizetype(from - offset)].y();
    m_vertexCount -= column.vertexCount();
    column = {column.key, from, column.last, from, from, y, y};
    const qint64 last = column.last;
    for (qint64 serial = from + 1; serial <= last; ++serial)
        column.takeIn(serial, points[qsizetype(serial - offset)].y());
    m_vertexCount += column.vertexCount();
}

void CurveColumns::Column::takeIn(qint64 serial, double y)
{
    last = serial;
    if (y < lowY) {
        lowY = y;
        lowest = serial;
    }
    if (y > highY) {
        highY = y;
        highest = serial;
    }
}
