/*
 * Lays out widgets by shifting or stretching fixed design rectangles by the difference between the
 * area's actual size and its design size. The entries gathered by addWidget() and addItem() keep
 * those rectangles unchanged, and setGeometry() works out each position from them rather than from
 * the current one, so repeated resizing adds up no drift.
 */
#include "shell/AnchorLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// One axis: position and length of an item when the area grew by delta.
std::pair<int, int> place(int start, int length, int delta, bool nearEdge, bool farEdge,
                          int minimumLength)
{
    // With start 10, length 100, delta -95 and a minimum of 20, the length is max(5, 20) = 20, so
    // a shrinking area never makes it negative.
    if (nearEdge && farEdge)
        return {start, std::max(length + delta, minimumLength)};
    if (farEdge)
        return {start + delta, length};
    // An item with neither edge set is treated like one held by the near edge.
    return {start, length};
}

} // namespace

AnchorLayout::AnchorLayout(const QSize& designSize, QWidget* parent)
    : QLayout(parent)
    , m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    // The layout owns its items; deleting a QWidgetItem leaves the widget itself to its parent.
    for (const Entry& entry : std::as_const(m_entries))
        delete entry.item;
}

void AnchorLayout::addWidget(QWidget* widget, const QRect& designRect, Anchors anchors)
{
    addChildWidget(widget);
    // A widget that is never stretched keeps its design size; fixed, a new text of a label
    // (the readings, ten times a second) asks for no new layout of the window.
    if (!(anchors.testFlags(Left | Right) || anchors.testFlags(Top | Bottom)))
        widget->setFixedSize(designRect.size());
    m_entries.append({new QWidgetItem(widget), designRect, anchors});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, QRect(QPoint(0, 0), item->sizeHint()), Left | Top});
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    // The item now belongs to the caller, and the destructor no longer deletes it.
    return m_entries.takeAt(index).item;
}

int AnchorLayout::count() const
{
    return int(m_entries.size());
}

QSize AnchorLayout::sizeHint() const
{
    return m_designSize;
}

QSize AnchorLayout::minimumSize() const
{
    // A zero minimum lets the area become smaller than the design size, so dx and dy in
    // setGeometry() may be negative.
    return {0, 0};
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int dx = rect.width() - m_designSize.width();
    const int dy = rect.height() - m_designSize.height();
    for (const Entry& entry : std::as_const(m_entries)) {
        const QRect& d = entry.designRect;
        const QSize minimum = entry.item->minimumSize();
        const auto [x, width] = place(d.x(), d.width(), dx, entry.anchors & Left,
                                      entry.anchors & Right, minimum.width());
        const auto [y, height] = place(d.y(), d.height(), dy, entry.anchors & Top,
                                       entry.anchors & Bottom, minimum.height());
        entry.item->setGeometry(QRect(rect.x() + x, rect.y() + y, width, height));
    }
}
