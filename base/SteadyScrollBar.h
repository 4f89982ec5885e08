#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>

class QStyleOptionSlider;

#include <optional>

/// A scroll bar that draws itself from a picture kept since the last time it looked different.
/// A log that grows by a line a packet changes the range of its bars ten times a second, and Qt
/// repaints a bar at every change although over thousands of lines its slider stays where it
/// is; drawn by a style with gradients, those repaints cost more than the rest of the window.
/// While the pointer is over the bar or a mouse button is held, the bar paints as QScrollBar
/// does, for only it knows which part is hovered or pressed. Changes of range and value that
/// leave the picture as it is ask for no repaint at all. Fills its whole rectangle.
class SteadyScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Ends the repeat of a held arrow or page click, as the mouse's release would.
    void stopRepeat() { setRepeatAction(SliderNoAction); }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// What the picture depends on besides the style.
    struct Look {
        QSize size;
        qreal pixelRatio = 1;
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        int state = 0;
        qint64 palette = 0;
        bool operator==(const Look&) const = default;
    };

    bool paintsAsQScrollBar() const;
    /// The look now, with the style's option for it.
    Look look(QStyleOptionSlider& option) const;

    /// The look of m_picture; none while the bar paints as QScrollBar.
    std::optional<Look> m_drawn;
    bool m_lookCheckPending = false;
    QPixmap m_picture;
};
