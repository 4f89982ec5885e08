#pragma once

#include <QDeadlineTimer>
#include <QLabel>
#include <QList>
#include <QTimer>

/// The status bar's line `Notice` that stands in for balloons where the desktop cannot show
/// them, and holds the lasting notices (no sound device, phone messages not sent).
///
/// Every notice shown stays readable for its time, each on a line of its own: a newer one is
/// shown below the older ones, never in their place, and the lasting notices keep their
/// places above the balloons. The line holds at most kMaxLines of them (all the lasting ones,
/// and at least the newest balloon); its hint holds every one.
class NoticeLine : public QLabel {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLines = 3;

    explicit NoticeLine(QWidget* parent = nullptr);

    /// A balloon's title and text, read as a sentence ("Температура T1: За пределами
    /// допустимых значений!"), for as long as the balloon would have stood; the same balloon
    /// shown again stands longer in its place.
    void showBalloon(const QString& title, const QString& text, int seconds);

    /// A notice that stays until it is withdrawn.
    void showLasting(const QString& text);

    /// Takes back a lasting notice.
    void withdraw(const QString& text);

    /// The notices shown, in their order.
    QStringList notices() const;

    /// How a balloon reads on the line: title and text joined as a sentence, the text's
    /// carriage returns (where the tray would break the line) as blanks.
    static QString sentence(const QString& title, const QString& text);

private:
    struct Notice {
        QString text;
        /// Forever for a lasting notice.
        QDeadlineTimer until;
    };

    void dropExpired();
    void showNotices();

    QList<Notice> m_notices;
    QTimer m_timer;
};
