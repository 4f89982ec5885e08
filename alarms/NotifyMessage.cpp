/*
 * Turns an event into the title and text sent to the phone, using one table that holds the
 * wording, urgency and persistence of each cause. The text is built line by line from the cause,
 * the last readings and the time, with a further line for repeats.
 */
#include "alarms/NotifyMessage.h"

#include "intake/SampleText.h"

namespace {

struct CauseText {
    QString title;
    QString sentence; // "%1" takes the event's detail
    bool urgent;
    bool persistent;
};

const CauseText& causeText(NotifyCause cause)
{
    // Rows are found by the cause's number, so they must stay in the order of NotifyCause; a cause
    // inserted in the enum needs its row at the same place. The last two values are urgent and
    // persistent, which are independent: failing saves are urgent but do not repeat.
    static const CauseText kTexts[kNotifyCauseCount] = {
        {QStringLiteral("Температура T1"),
         QStringLiteral("Температура T1 за пределами допустимых значений!"), true, true},
        {QStringLiteral("Температура T2"),
         QStringLiteral("Температура T2 за пределами допустимых значений!"), true, true},
        {QStringLiteral("Влажность"), QStringLiteral("Влажность за пределами допустимых значений!"),
         true, true},
        {QStringLiteral("Нет данных"), QStringLiteral("Нет данных от инкубатора."), true, true},
        {QStringLiteral("Ком порт потерян"), QStringLiteral("Потеряна связь с ком портом \"%1\"."),
         true, true},
        {QStringLiteral("Данные снова поступают"),
         QStringLiteral("Данные от инкубатора снова поступают."), false, false},
        {QStringLiteral("Ком порт снова открыт"), QStringLiteral("Ком порт \"%1\" снова открыт."),
         false, false},
        {QStringLiteral("Строки восстановлены"),
         QStringLiteral("Восстановлено строк из журнала: %1."), false, false},
        {QStringLiteral("Статистика не сохраняется"),
         QStringLiteral("Статистика не сохраняется: %1"), true, false},
        {QStringLiteral("Статистика снова сохраняется"),
         QStringLiteral("Статистика снова сохраняется, записано с опозданием строк: %1."), false,
         false},
    };
    return kTexts[int(cause)];
}

QString timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
}

QString readingsText(const std::optional<Readings>& readings)
{
    if (!readings)
        return QStringLiteral("Показаний ещё не было.");
    // A negative humidity stands for a value outside the table and is shown in words instead of as
    // a number.
    const QString humidity =
        readings->hm < 0 ? QStringLiteral("вне таблицы") : QString::number(readings->hm) + u'%';
    // All four values go into one arg() call, which fills the places in a single pass, so the
    // percent sign in the humidity is not taken for a place marker.
    return QStringLiteral("Показания: T1 %1, T2 %2, T3 %3, влажность %4.")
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
    QString sentence = cause.sentence;
    // Only sentences with a place take the detail; arg() on one without would log a warning. The
    // name is added afterwards, so a "%1" in it stays as typed.
    if (sentence.contains(QStringLiteral("%1")))
        sentence = sentence.arg(event.detail);

    QStringList lines = {name + QStringLiteral(": ") + sentence, readingsText(event.readings),
                         timeText(event.time)};
    if (event.since)
        lines.append(QStringLiteral("Продолжается с ") + timeText(*event.since) + u'.');
    return NotifyMessage{name + QStringLiteral(": ") + cause.title, lines.join(u'\n'),
                         cause.urgent};
}
