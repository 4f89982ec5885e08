#pragma once

#include <QPointF>
#include <QtGlobal>

#include <iterator>
#include <vector>

/// One curve's points in the order added, with x rising. They are kept in a ring, and every x is
/// the point's stored x plus one shared shift: the window moving on by a line takes a point off
/// the front and puts one on the back, whatever the number of points.
///
/// Each point has a serial number: the first point added after a clear is 0, the next 1 and so
/// on, and a point keeps its serial while it is kept. epoch() changes with every clear, so a
/// (epoch, serial) pair names one point for as long as it is in the curve.
class CurvePoints {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QPointF;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QPointF;

        const_iterator() = default;
        const_iterator(const CurvePoints* points, qsizetype index)
            : m_points(points)
            , m_index(index)
        {}
        QPointF operator*() const { return (*m_points)[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const CurvePoints* m_points = nullptr;
        qsizetype m_index = 0;
    };

    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    /// Point i, 0 the oldest kept.
    QPointF operator[](qsizetype i) const
    {
        const QPointF& stored = slot(i);
        return {stored.x() + m_shift, stored.y()};
    }
    QPointF front() const { return (*this)[0]; }
    QPointF back() const { return (*this)[m_size - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    /// Point i's x without the shift: the same for as long as the point is kept.
    double storedX(qsizetype i) const { return slot(i).x(); }
    double shift() const { return m_shift; }

    /// The serial of point 0; the serial of point i is firstSerial() + i.
    qint64 firstSerial() const { return m_firstSerial; }
    quint64 epoch() const { return m_epoch; }

    /// The same points, wherever each one is stored.
    bool operator==(const CurvePoints& other) const;

    void clear();
    /// Adds a point at the back; its x is not below the last point's. Inline: a rebuild adds
    /// thousands.
    void append(QPointF point)
    {
        if (m_size == qsizetype(m_ring.size()))
            grow();
        m_ring[size_t((m_head + m_size) & qsizetype(m_ring.size() - 1))] =
            QPointF(point.x() - m_shift, point.y());
        ++m_size;
    }
    /// Adds dx to the x of every point and drops the points then left of minX.
    void shift(double dx, double minX);

private:
    /// Doubles the ring, the oldest point first.
    void grow();

    const QPointF& slot(qsizetype i) const
    {
        return m_ring[size_t((m_head + i) & qsizetype(m_ring.size() - 1))];
    }

    /// A power of two in size, or empty.
    std::vector<QPointF> m_ring;
    qsizetype m_head = 0;
    qsizetype m_size = 0;
    double m_shift = 0;
    qint64 m_firstSerial = 0;
    quint64 m_epoch = 0;
};
