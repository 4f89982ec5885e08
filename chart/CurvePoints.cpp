/*
 * Upkeep of the ring: grow() lays the points out from slot 0 in a larger one, and shift() moves
 * them all through one number.
 */
#include "chart/CurvePoints.h"

#include <algorithm>

bool CurvePoints::operator==(const CurvePoints& other) const
{
    return m_size == other.m_size && std::equal(begin(), end(), other.begin());
}

void CurvePoints::clear()
{
    m_head = 0;
    m_size = 0;
    m_shift = 0;
    m_firstSerial = 0;
    ++m_epoch;
}

void CurvePoints::grow()
{
    // Starting at 16 and doubling keeps the size a power of two, which the index masks need.
    std::vector<QPointF> grown(std::max<size_t>(16, 2 * m_ring.size()));
    for (qsizetype i = 0; i < m_size; ++i)
        grown[size_t(i)] = slot(i);
    m_ring = std::move(grown);
    m_head = 0;
}

void CurvePoints::shift(double dx, double minX)
{
    m_shift += dx;
    while (m_size > 0 && storedX(0) + m_shift < minX) {
        m_head = (m_head + 1) & qsizetype(m_ring.size() - 1);
        --m_size;
        ++m_firstSerial;
    }
}
