/*
 * Drives a NoticeLine through its public calls and compares the text it shows. Balloons go in with
 * a title, a text and a time in seconds and leave by themselves; lasting notices stay until
 * withdraw() gets their text. One test takes its cases from data rows, while the others make a
 * sequence of calls and, where time matters, wait in the event loop for balloons to run out.
 * Expected lines are built from the constants at the top, which hold title and text already
 * joined.
 */
#include "shell/NoticeLine.h"

#include <QTest>

namespace {

const QString kAlarmTitle = QStringLiteral("Температура T1");
const QString kAlarmText = QStringLiteral("За пределами допустимых значений!");
// kAlarmTitle ends without a sentence mark, so the line joins it to kAlarmText with a colon and a
// blank. "Внимание!" in the constants below already ends a sentence and takes the blank only.
const QString kAlarm = QStringLiteral("Температура T1: За пределами допустимых значений!");
const QString kPortFailure = QStringLiteral("Внимание! Не могу открыть порт: /dev/ttyUSB0");
const QString kNoData = QStringLiteral("Внимание! Нет данных от инкубатора.");
const QString kPhoneFailure = QStringLiteral("Уведомление не отправлено: ntfy: Connection refused");

// Whether the line shows each of the texts, in this order.
bool showsInOrder(const NoticeLine& line, const QStringList& texts)
{
    qsizetype from = 0;
    for (const QString& text : texts) {
        const qsizetype at = line.text().indexOf(text, from);
        if (at < 0)
            return false;
        // The search goes on behind the match, so a text listed twice has to stand in the line
        // twice.
        from = at + text.size();
    }
    return true;
}

} // namespace

class TestNoticeLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void balloonReadsAsASentence_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("alarm") << kAlarmTitle << kAlarmText << kAlarm;
        QTest::newRow("title that ends as a sentence")
            << QStringLiteral("Внимание!") << QStringLiteral("Нет данных от инкубатора.")
            << kNoData;
        // The title gets its colon here too, and the carriage return inside the text becomes one
        // blank, so the notice stays on one line.
        QTest::newRow("carriage returns as blanks")
            << QStringLiteral("Монитор инкубатора") << QStringLiteral("a\rb")
            << QStringLiteral("Монитор инкубатора: a b");
    }

    void balloonReadsAsASentence()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        NoticeLine line;
        line.showBalloon(title, text, 10);
        QCOMPARE(line.text(), shown);
    }

    void newerBalloonLeavesTheOlderUntilItsTimeIsUp()
    {
        NoticeLine line;
        line.showBalloon(QStringLiteral("Внимание!"),
                         QStringLiteral("Не могу открыть порт: /dev/ttyUSB0"), 1);
        line.showBalloon(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         3);
        // Both are up at once: the second balloon does not push out the first, whose one second is
        // still running.
        QVERIFY(showsInOrder(line, {kPortFailure, kNoData}));
        QTRY_VERIFY_WITH_TIMEOUT(!line.text().contains(kPortFailure), 2000);
        QCOMPARE(line.text(), kNoData);
        QTRY_VERIFY_WITH_TIMEOUT(line.text().isEmpty(), 3000);
    }

    // A burst of distinct balloons must not grow the status bar over the chart and the log: the
    // lasting notice keeps its line, the newest balloons take the others, the hint has them all.
    void aBurstOfBalloonsKeepsTheLineShort()
    {
        NoticeLine line;
        line.showLasting(kPhoneFailure);
        const QStringList balloons{
            kAlarm, kPortFailure, kNoData,
            QStringLiteral("Ошибка в данных! Не совпадает контрольная сумма.")};
        line.showBalloon(kAlarmTitle, kAlarmText, 10);
        line.showBalloon(QStringLiteral("Внимание!"),
                         QStringLiteral("Не могу открыть порт: /dev/ttyUSB0"), 10);
        line.showBalloon(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         10);
        line.showBalloon(QStringLiteral("Ошибка в данных!"),
                         QStringLiteral("Не совпадает контрольная сумма."), 10);
        // Five notices are standing but the text has three lines: the lasting one and the two
        // newest, balloons[2] and balloons[3]. The alarm and the port failure are left to the tool
        // tip.
        QCOMPARE(line.text().split(u'\n'), (QStringList{kPhoneFailure, balloons[2], balloons[3]}));
        QCOMPARE(line.toolTip().split(u'\n'), QStringList{kPhoneFailure} + balloons);
    }

    void balloonShownAgainStandsLongerInItsPlace()
    {
        NoticeLine line;
        line.showBalloon(kAlarmTitle, kAlarmText, 1);
        line.showBalloon(QStringLiteral("Внимание!"), QStringLiteral("Нет данных от инкубатора."),
                         5);
        QTest::qWait(700);
        // At about 0,7 s the alarm is shown for one more second, so it ends near 1,7 s and not at
        // 1,0 s. The check at about 1,3 s falls between the two and tells a renewed time from one
        // left alone.
        line.showBalloon(kAlarmTitle, kAlarmText, 1);
        QTest::qWait(600);
        QVERIFY(showsInOrder(line, {kAlarm, kNoData}));
        QCOMPARE(line.text().count(kAlarm), 1);
        QTRY_COMPARE_WITH_TIMEOUT(line.text(), kNoData, 2000);
    }

    void blinkLeavesALastingNoticeInItsPlace()
    {
        NoticeLine line;
        line.showBalloon(kAlarmTitle, kAlarmText, 10);
        line.showLasting(kPhoneFailure);
        // The blink shows the alarm's balloon again every 700 ms.
        for (int tick = 0; tick < 3; ++tick)
            line.showBalloon(kAlarmTitle, kAlarmText, 10);
        // The lasting notice comes first although the balloon was there before it.
        QVERIFY(showsInOrder(line, {kPhoneFailure, kAlarm}));
        QCOMPARE(line.text().count(kAlarm), 1);
        line.withdraw(kPhoneFailure);
        QCOMPARE(line.text(), kAlarm);
    }

    void withdrawTakesBackOnlyItsNotice()
    {
        NoticeLine line;
        const QString noSound = QStringLiteral("Нет звукового устройства: звук тревоги не слышен.");
        line.showLasting(noSound);
        line.showLasting(kPhoneFailure);
        line.showLasting(kPhoneFailure);
        QVERIFY(showsInOrder(line, {noSound, kPhoneFailure}));
        QCOMPARE(line.text().count(kPhoneFailure), 1);
        // No such notice is standing, so this call must leave the two others as they were.
        line.withdraw(QStringLiteral("Статистика не сохраняется: диск полон"));
        QVERIFY(showsInOrder(line, {noSound, kPhoneFailure}));
        line.withdraw(noSound);
        QCOMPARE(line.text(), kPhoneFailure);
    }
};

QTEST_MAIN(TestNoticeLine)
#include "tst_noticeline.moc"
