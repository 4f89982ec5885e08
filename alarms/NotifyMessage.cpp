/*
 * Composes the phone message for an event from a fixed table of causes. Each row holds a cause's
 * title, sentence and two flags, so isPersistent() and composeMessage() draw on the same entry.
 * composeMessage() translates the row's texts, fills in the event's detail and adds the readings
 * and the times as further lines.
 */
#include "alarms/NotifyMessage.h"

#include "intake/SampleText.h"

#include <QCoreApplication>

namespace {

// The texts in Russian, marked for the translations; each is translated as it is used.
struct CauseText {
    const char* title;
    const char* sentence; // "%1" takes the event's detail
    // Independent of persistent: failing saves are urgent and yet not repeated.
    bool urgent;
    bool persistent;
};

const CauseText& causeText(NotifyCause cause)
{
    // Indexed by the enum's value, so the rows must stay in the order of NotifyCause. A cause
    // added without its row would leave null texts at the end of the table, as the array's size
    // follows the enum.
    static const CauseText kTexts[kNotifyCauseCount] = {
        {QT_TRANSLATE_NOOP("NotifyMessage", "Температура T1"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Температура T1 за пределами допустимых значений!"),
         true, true},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Температура T2"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Температура T2 за пределами допустимых значений!"),
         true, true},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Влажность"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Влажность за пределами допустимых значений!"), true,
         true},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Нет данных"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Нет данных от инкубатора."), true, true},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Ком порт потерян"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Потеряна связь с ком портом \"%1\"."), true, true},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Данные снова поступают"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Данные от инкубатора снова поступают."), false, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Ком порт снова открыт"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Ком порт \"%1\" снова открыт."), false, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Строки восстановлены"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Восстановлено строк из журнала: %1."), false, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Статистика не сохраняется"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Статистика не сохраняется: %1"), true, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Статистика снова сохраняется"),
         QT_TRANSLATE_NOOP("NotifyMessage",
                           "Статистика снова сохраняется, записано с опозданием строк: %1."),
         false, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Приём остановлен"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Приём остановлен пользователем"), false, false},
        {QT_TRANSLATE_NOOP("NotifyMessage", "Приём возобновлён"),
         QT_TRANSLATE_NOOP("NotifyMessage", "Приём возобновлён"), false, false},
    };
    return kTexts[int(cause)];
}

QString translated(const char* text)
{
    // The context must be the one given to QT_TRANSLATE_NOOP, or the lookup misses and the Russian
    // source text is returned.
    return QCoreApplication::translate("NotifyMessage", text);
}

QString timeText(const QDateTime& time)
{
    // A single H leaves the hour without a leading zero, as in 3:00:12, while the day and month
    // keep theirs.
    return time.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
}

QString readingsText(const std::optional<Readings>& readings)
{
    if (!readings)
        return translated(QT_TRANSLATE_NOOP("NotifyMessage", "Показаний ещё не было."));
    // A negative humidity stands for a reading outside the table and is put into words, without a
    // percent sign.
    const QString humidity = readings->hm < 0
                                 ? translated(QT_TRANSLATE_NOOP("NotifyMessage", "вне таблицы"))
                                 : QString::number(readings->hm) + u'%';
    return translated(
               QT_TRANSLATE_NOOP("NotifyMessage", "Показания: T1 %1, T2 %2, T3 %3, влажность %4."))
        .arg(temperaturePanelText(readings->t1), temperaturePanelText(readings->t2),
             temperaturePanelText(readings->t3), humidity);
}

} // namespace

bool isPersistent(NotifyCause cause)
{
    return causeText(cause).persistent;
}

NotifyMessage composeMessage(const QString& name, const NotifyEvent& event)
{
    const CauseText& cause = causeText(event.cause);
    QString sentence = translated(cause.sentence);
    // Only some sentences have a place for the detail; QString::arg() prints a warning when it
    // finds no marker.
    if (sentence.contains(QStringLiteral("%1")))
        sentence = sentence.arg(event.detail);

    // The name is joined on after arg() has run, so a "%1" in the name stays as it is.
    QStringList lines = {name + QStringLiteral(": ") + sentence, readingsText(event.readings),
                         timeText(event.time)};
    // Only an event with a start time gets this fourth line.
    if (event.since)
        lines.append(translated(QT_TRANSLATE_NOOP("NotifyMessage", "Продолжается с %1."))
                         .arg(timeText(*event.since)));
    return NotifyMessage{name + QStringLiteral(": ") + translated(cause.title), lines.join(u'\n'),
                         cause.urgent};
}
