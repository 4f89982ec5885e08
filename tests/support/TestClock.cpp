/*
 * Answers now() from one stored time, which moves only through setNow() and advance().
 */
#include "tests/support/TestClock.h"

TestClock::TestClock(const QDateTime& time)
    : m_now(time)
{}

QDateTime TestClock::now() const
{
    return m_now;
}

void TestClock::setNow(const QDateTime& time)
{
    m_now = time;
}

void TestClock::advance(qint64 seconds)
{
    m_now = m_now.addSecs(seconds);
}
