#pragma once

#include "intake/Readings.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// What a message to the phone tells about. The first five persist until something ends
/// them (a reset, data or the port back) and repeat while they do; the rest are told once.
enum class NotifyCause {
    T1Alarm,
    T2Alarm,
    HumidityAlarm,
    NoData,
    PortLost,
    DataBack,
    PortBack,
    SamplesRecovered,
    SavesFailing,
    SavesResumed,
    UserStopped,
    UserResumed,
};

inline constexpr int kNotifyCauseCount = int(NotifyCause::UserResumed) + 1;

/// True for the causes that repeat while they persist.
bool isPersistent(NotifyCause cause);

/// One message as both channels send it.
struct NotifyMessage {
    /// The incubator's name and the cause in a few words ("Инкубатор: Температура T1").
    QString title;
    /// The name and the whole cause, the last readings and the time, one per line.
    QString text;
    /// An alarm, not a report: the phone is asked to make itself heard.
    bool urgent = false;
};

/// What a message is made from.
struct NotifyEvent {
    NotifyCause cause = NotifyCause::T1Alarm;
    /// The port's name for PortLost and PortBack, the number of lines for SamplesRecovered.
    QString detail;
    /// The readings of the last accepted packet; none before the first one.
    std::optional<Readings> readings;
    /// When the message is made.
    QDateTime time;
    /// For a repeat: when the cause began.
    std::optional<QDateTime> since;
};

/// The message in the interface's language (its texts in the context "NotifyMessage"), in
/// Russian: "Инкубатор: Температура T1 за пределами допустимых значений!", then "Показания:
/// T1 37,5°C, T2 36,8°C, T3 29,6°C, влажность 54%" (or "Показаний ещё не было"), then the
/// time "22.12.2026 3:00:12"; a repeat adds when its cause began.
NotifyMessage composeMessage(const QString& name, const NotifyEvent& event);
