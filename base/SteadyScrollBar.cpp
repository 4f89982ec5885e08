#include "base/SteadyScrollBar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool SteadyScrollBar::paintsAsQScrollBar() const
{
    return underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton;
}

SteadyScrollBar::Look SteadyScrollBar::look(QStyleOptionSlider& option) const
{
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    return {
        size(),
        devicePixelRatioF(),
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(),
        value() == maximum(),
        int(option.state),
        palette().cacheKey(),
    };
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (!m_drawn || paintsAsQScrollBar()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A range and a value are set one after the other, the slider leaving the end between
    // them: the look is compared once both are in, and a change the kept picture already shows
    // asks for no repaint.
    if (m_lookCheckPending)
        return;
    m_lookCheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lookCheckPending = false;
            QStyleOptionSlider option;
            if (!m_drawn || look(option) != *m_drawn)
                update();
        },
        Qt::QueuedConnection);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    if (paintsAsQScrollBar()) {
        QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
        QScrollBar::paintEvent(event);
        return;
    }

    QStyleOptionSlider option;
    const Look now = look(option);
    if (now != m_drawn) {
        m_picture = QPixmap(size() * now.pixelRatio);
        m_picture.setDevicePixelRatio(now.pixelRatio);
        m_picture.fill(palette().color(backgroundRole()));
        QPainter painter(&m_picture);
        // Unclipped, Qt's raster engine hands each translucent line of the style longer than
        // about 96 pixels to its thread pool in pieces, and waits for them: some thirty thread
        // wakes a picture. Clipped to the picture, the same pixels are drawn in this thread.
        painter.setClipRect(rect());
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        m_drawn = now;
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void SteadyScrollBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        m_drawn.reset();
    QScrollBar::changeEvent(event);
}
