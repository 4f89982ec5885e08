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

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    if (underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton) {
        QPainter(this).fillRect(rect(), palette().brush(backgroundRole()));
        QScrollBar::paintEvent(event);
        return;
    }

    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Look look{
        size(),
        devicePixelRatioF(),
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(),
        value() == maximum(),
        int(option.state),
        palette().cacheKey(),
    };
    if (look != m_drawn) {
        m_picture = QPixmap(size() * look.pixelRatio);
        m_picture.setDevicePixelRatio(look.pixelRatio);
        m_picture.fill(palette().color(backgroundRole()));
        QPainter painter(&m_picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        m_drawn = look;
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void SteadyScrollBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        m_drawn.reset();
    QScrollBar::changeEvent(event);
}
