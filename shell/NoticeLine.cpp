#include "shell/NoticeLine.h"

#include <chrono>

NoticeLine::NoticeLine(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Notice"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QLabel::clear);
}

void NoticeLine::showBalloon(const QString& title, const QString& text, int seconds)
{
    // The balloon's text may hold a carriage return where the tray would break the line.
    QString shown = text;
    shown.replace(u'\r', u' ');
    setText(title + u' ' + shown);
    m_timer.start(std::chrono::seconds(seconds));
}

void NoticeLine::showLasting(const QString& text)
{
    m_timer.stop();
    setText(text);
}

void NoticeLine::withdraw(const QString& text)
{
    if (this->text() == text)
        clear();
}
