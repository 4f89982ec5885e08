#pragma once

#include <QtGlobal>

#include <deque>

class CurvePoints;

/// A dense curve as a polyline draws it: of the points in each column along x, only the lowest
/// and the highest, in the order they came, which gives the same picture from a point or two a
/// column. Columns lie at fixed places of the points' stored x, so they move with a shift of the
/// curve; kept up to date by update(), which looks only at the points that left or came since
/// the last one.
class CurveColumns {
public:
    /// A column's points by serial (CurvePoints); lowest and highest are the first points of the
    /// lowest and the highest y among first..last.
    struct Column {
        qint64 key;
        qint64 first;
        qint64 last;
        qint64 lowest;
        qint64 highest;
        double lowY;
        double highY;

        /// Adds the point after last.
        void takeIn(qint64 serial, double y);
        qsizetype vertexCount() const { return lowest == highest ? 1 : 2; }
    };

    /// Brings the columns to the points, for perUnit columns to one unit of x (finite, above 0).
    /// The columns are made afresh when perUnit or the points' epoch changed.
    void update(const CurvePoints& points, double perUnit);

    const std::deque<Column>& columns() const { return m_columns; }

    /// The points a polyline through the columns has: one for a column whose lowest is its
    /// highest, two for any other.
    qsizetype vertexCount() const { return m_vertexCount; }

private:
    void add(const CurvePoints& points, qint64 serial);
    void recompute(const CurvePoints& points, Column& column, qint64 from);

    std::deque<Column> m_columns;
    double m_perUnit = 0;
    quint64 m_epoch = 0;
    /// The serial after the last point taken in.
    qint64 m_end = 0;
    qsizetype m_vertexCount = 0;
};
