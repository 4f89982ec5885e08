#pragma once

#include <QObject>
#include <QRect>

class QWidget;

/// Keeps every window the program opens wholly on the screen: as a window other than the main
/// one is shown, it is centred on the main window and brought (shrunk if need be) onto the
/// available area of the main window's screen. Menus, tooltips and other popups are left
/// alone; so is the main window, which its stored placement puts on the screen.
class WindowsOnScreen : public QObject {
    Q_OBJECT
public:
    /// Watches the application's windows for as long as mainWindow lives.
    explicit WindowsOnScreen(QWidget& mainWindow);

    /// Where a window's frame of the given size goes: centred on owner (on the area when
    /// owner is empty), no larger than the area and no smaller than minimum, moved as far as
    /// it needs to lie wholly on the area.
    static QRect placedOver(const QSize& frame, const QRect& owner, const QRect& available,
                            const QSize& minimum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget& window) const;

    QWidget& m_mainWindow;
};
