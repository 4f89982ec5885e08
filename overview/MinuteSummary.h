#pragma once

#include "intake/AlarmLimits.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

/// What the samples of one minute come to: the range and sum of each reading, how many
/// samples there were, how many of them with the heating on, and the seconds of the first and
/// the last of them. Temperatures in tenths of a degree, humidity in percent; a humidity of -1
/// (outside the table) takes no part in the humidity's figures, but is remembered: the alarm
/// latches on it.
struct MinuteSummary {
    qint64 t1Sum = 0;
    qint64 t2Sum = 0;
    qint64 hmSum = 0;
    qint32 samples = 0;
    qint32 heatingSamples = 0;
    qint32 hmSamples = 0;
    qint32 t1Min = std::numeric_limits<qint32>::max();
    qint32 t1Max = std::numeric_limits<qint32>::min();
    qint32 t2Min = std::numeric_limits<qint32>::max();
    qint32 t2Max = std::numeric_limits<qint32>::min();
    qint16 hmMin = std::numeric_limits<qint16>::max();
    qint16 hmMax = std::numeric_limits<qint16>::min();
    quint8 firstSecond = 59;
    quint8 lastSecond = 0;
    bool hmOutOfTable = false;

    bool isEmpty() const { return samples == 0; }
    double t1Mean() const { return double(t1Sum) / samples; }
    double t2Mean() const { return double(t2Sum) / samples; }
    bool hasHumidity() const { return hmSamples > 0; }
    double hmMean() const { return double(hmSum) / hmSamples; }

    /// Whether a sample of the minute was outside the limits, as the alarm would have
    /// latched on it.
    bool t1Outside(const AlarmLimits& limits) const
    {
        return !isEmpty() && (limits.t1Outside(t1Min) || limits.t1Outside(t1Max));
    }
    bool t2Outside(const AlarmLimits& limits) const
    {
        return !isEmpty() && (limits.t2Outside(t2Min) || limits.t2Outside(t2Max));
    }
    bool hmOutside(const AlarmLimits& limits) const
    {
        return (hasHumidity() && (limits.hmOutside(hmMin) || limits.hmOutside(hmMax))) ||
               (hmOutOfTable && limits.hmOutside(-1));
    }

    void add(int t1, int t2, int hm, bool heating, int second)
    {
        t1Sum += t1;
        t2Sum += t2;
        ++samples;
        heatingSamples += heating;
        t1Min = std::min(t1Min, t1);
        t1Max = std::max(t1Max, t1);
        t2Min = std::min(t2Min, t2);
        t2Max = std::max(t2Max, t2);
        if (hm >= 0) {
            hmSum += hm;
            ++hmSamples;
            hmMin = std::min<qint16>(hmMin, qint16(hm));
            hmMax = std::max<qint16>(hmMax, qint16(hm));
        } else {
            hmOutOfTable = true;
        }
        firstSecond = std::min(firstSecond, quint8(second));
        lastSecond = std::max(lastSecond, quint8(second));
    }

    void merge(const MinuteSummary& other)
    {
        t1Sum += other.t1Sum;
        t2Sum += other.t2Sum;
        hmSum += other.hmSum;
        samples += other.samples;
        heatingSamples += other.heatingSamples;
        hmSamples += other.hmSamples;
        t1Min = std::min(t1Min, other.t1Min);
        t1Max = std::max(t1Max, other.t1Max);
        t2Min = std::min(t2Min, other.t2Min);
        t2Max = std::max(t2Max, other.t2Max);
        hmMin = std::min(hmMin, other.hmMin);
        hmMax = std::max(hmMax, other.hmMax);
        firstSecond = std::min(firstSecond, other.firstSecond);
        lastSecond = std::max(lastSecond, other.lastSecond);
        hmOutOfTable = hmOutOfTable || other.hmOutOfTable;
    }
};
