#pragma once

#include <QLabel>
#include <QTimer>

/// The status bar's line `Notice` that stands in for balloons where the desktop cannot show
/// them, and holds the lasting notices (no sound device, phone messages not sent).
class NoticeLine : public QLabel {
    Q_OBJECT
public:
    explicit NoticeLine(QWidget* parent = nullptr);

    /// A balloon's title and text, for as long as the balloon would have stood.
    void showBalloon(const QString& title, const QString& text, int seconds);

    /// A notice that stays until it is replaced or withdrawn.
    void showLasting(const QString& text);

    /// Takes back a lasting notice, if it is still the one shown.
    void withdraw(const QString& text);

private:
    QTimer m_timer;
};
