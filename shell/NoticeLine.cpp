#include "shell/NoticeLine.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>

NoticeLine::NoticeLine(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Notice"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeLine::dropExpired);
}

QString NoticeLine::sentence(const QString& title, const QString& text)
{
    QString shown = text;
    shown.replace(u'\r', u' ');
    // A title that ends as a sentence does ("Внимание!") needs no colon after it.
    const bool ended = !title.isEmpty() && QStringLiteral("!?.:").contains(title.back());
    return title + (ended ? QStringLiteral(" ") : QStringLiteral(": ")) + shown;
}

void NoticeLine::showBalloon(const QString& title, const QString& text, int seconds)
{
    const QString shown = sentence(title, text);
    const QDeadlineTimer until{std::chrono::seconds(seconds)};
    const auto same = std::find_if(m_notices.begin(), m_notices.end(),
                                   [&](const Notice& notice) { return notice.text == shown; });
    if (same == m_notices.end())
        m_notices.append({shown, until});
    else if (!same->until.isForever())
        same->until = std::max(same->until, until);
    showNotices();
}

void NoticeLine::showLasting(const QString& text)
{
    withdraw(text);
    const auto firstBalloon =
        std::find_if(m_notices.begin(), m_notices.end(),
                     [](const Notice& notice) { return !notice.until.isForever(); });
    m_notices.insert(firstBalloon, {text, QDeadlineTimer(QDeadlineTimer::Forever)});
    showNotices();
}

void NoticeLine::withdraw(const QString& text)
{
    if (m_notices.removeIf([&](const Notice& notice) { return notice.text == text; }) > 0)
        showNotices();
}

QStringList NoticeLine::notices() const
{
    QStringList texts;
    for (const Notice& notice : m_notices)
        texts.append(notice.text);
    return texts;
}

void NoticeLine::dropExpired()
{
    m_notices.removeIf([](const Notice& notice) { return notice.until.hasExpired(); });
    showNotices();
}

void NoticeLine::showNotices()
{
    // One line each, so that none pushes another out of sight; the status bar grows to fit, but
    // only by a few lines, or a burst of distinct balloons would squeeze the chart and the log
    // out of the window. The lasting notices keep their lines; the newest balloons fill the rest.
    const QStringList all = notices();
    const auto lasting =
        std::count_if(m_notices.cbegin(), m_notices.cend(),
                      [](const Notice& notice) { return notice.until.isForever(); });
    const qsizetype balloonLines = std::max<qsizetype>(1, kMaxLines - lasting);
    QStringList shown = all.first(lasting);
    shown.append(all.sliced(lasting).last(std::min(balloonLines, all.size() - lasting)));
    setText(shown.join(u'\n'));
    // The whole of each, and those left out, in the hint.
    setToolTip(all.join(u'\n'));
    m_timer.stop();
    const auto next =
        std::min_element(m_notices.cbegin(), m_notices.cend(),
                         [](const Notice& a, const Notice& b) { return a.until < b.until; });
    if (next != m_notices.cend() && !next->until.isForever())
        m_timer.start(std::max<qint64>(0, next->until.remainingTime()));
}
