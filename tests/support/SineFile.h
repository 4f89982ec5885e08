#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/// Writes a .wav of a 440 Hz sine with sox: its length, its peak (1.0 for full scale) and its
/// format in sox's options (rate, channels, bits, encoding); false when sox fails.
inline bool makeSine(const QString& path, double seconds, double peak,
                     const QStringList& format = {QStringLiteral("-r"), QStringLiteral("22050"),
                                                  QStringLiteral("-c"), QStringLiteral("1"),
                                                  QStringLiteral("-b"), QStringLiteral("16")})
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              QStringList{QStringLiteral("-n")} + format +
                  QStringList{path, QStringLiteral("synth"), QString::number(seconds),
                              QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                              QString::number(peak)});
    return sox.waitForFinished(10000) && sox.exitCode() == 0;
}
