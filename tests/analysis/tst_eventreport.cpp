/*
 * Checks the event reports built from sample lines: which lines yield an event, with which word,
 * time and suffix, and which yield nothing. Each row of reports_data() gives a log, a report and
 * the full expected text, header first. reports() obtains that text in three ways, from one report
 * over a SampleLog, from all reports in one reading, and from lines fed one by one to an
 * EventReportRun, and wants the same lines each time. Separately, names() checks how a letter or a
 * word is turned into a Report.
 */
#include "analysis/EventReport.h"
#include "analysis/EventReportRun.h"
#include "samples/SampleLog.h"

#include <QTest>

#include <tuple>

namespace {

// A sample line of 21.12.24 with the given outputs field, time, humidity and temperatures.
QString sample(const QString& outs, const QString& time = QStringLiteral("9:05:07"),
               const QString& hm = QStringLiteral("54"), const QString& t1 = QStringLiteral("37,5"),
               const QString& t2 = QStringLiteral("36,8"))
{
    // All five values go into one arg() call, so a "%" inside one of them is not taken for a
    // placeholder.
    return QStringLiteral("T1=%1  T2=%2  T3=29,6  HM=%3  OUT=%4  21.12.24 %5")
        .arg(t1, t2, hm, outs, time);
}

// An event line of 21.12.24.
QString eventLine(const QString& time, const QString& word, const QString& suffix = {})
{
    return QStringLiteral("21.12.24  ") + time + QStringLiteral("    ") + word + suffix;
}

// The suffix of the reports that show temperatures, matching the default temperatures of sample().
const QString kT = QStringLiteral("  T1=37,5 T2=36,8");
const QString kOn = QStringLiteral("Включение");
const QString kOff = QStringLiteral("_Выключение");
// Two trailing blanks bring the word to eight characters, the length of "Движение".
const QString kReverse = QStringLiteral("Реверс  ");
const QString kMovement = QStringLiteral("Движение");
const QString kWet = QStringLiteral("Увлажнение включено");
const QString kHeating = QStringLiteral("- Включение вывода НАГРЕВ (2) -");
const QString kTrays = QStringLiteral("- Движение лотков -");
const QString kHumidity = QStringLiteral("- Влажность -");

// An outputs field has eight places; place n holds the digit n when that output is on and "_" when
// it is off. In "_2______" the 2 stands second, so output 2 is on.
const QString kHeatOn = QStringLiteral("_2______");
const QString kAllOff = QStringLiteral("________");
const QString k5 = QStringLiteral("____5___");
const QString k6 = QStringLiteral("_____6__");
const QString k56 = QStringLiteral("____56__");

QStringList textOf(const SampleLines& lines)
{
    QStringList texts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        texts.append(lines.line(i));
    return texts;
}

// Times of consecutive lines.
QString at(int second)
{
    // Pads the seconds to two digits: at(7) is "9:05:07".
    return QStringLiteral("9:05:%1").arg(second, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestEventReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reports_data();
    void reports();
    void names_data();
    void names();
};

void TestEventReport::reports_data()
{
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<Report>("report");
    QTest::addColumn<QStringList>("expected");

    // Indexed below by int(report), so the order here must follow the values of the Report enum.
    const QStringList headers = {
        kTrays,
        kHumidity,
        QStringLiteral("- Разность между Т1 и Т2 -"),
        kHeating,
        QStringLiteral("- Звуковая сигнализация -"),
        QStringLiteral("- Включение вывода аварийного охлаждения -"),
        QStringLiteral("- Включение вывода аварийного реле -"),
    };

    // Every report: its header alone over an empty log; its own position on, then off; every
    // position but its own on.
    const QList<std::tuple<Report, QString, QString, QString>> own = {
        {Report::Trays, k5, kReverse, {}},
        {Report::Humidity, QStringLiteral("___4____"), kWet, QStringLiteral("  54%")},
        {Report::DiffT1T2, QStringLiteral("__3_____"), kOn, kT},
        {Report::Heating, kHeatOn, kOn, kT},
        {Report::Sound, QStringLiteral("1_______"), kOn, {}},
        {Report::Cooling, QStringLiteral("______7_"), kOn, {}},
        {Report::Relay, QStringLiteral("_______8"), kOn, {}},
    };
    for (const auto& [report, outs, word, suffix] : own) {
        const QByteArray name = Reports::columns(report).word.toLatin1();
        const QString header = headers[int(report)];
        QTest::addRow("%s: empty log gives the header alone", name.data())
            << QStringList() << report << QStringList{header};
        // The sample at second 6 is all off and gives no line; the events carry seconds 7 and 8,
        // the moments of change.
        QTest::addRow("%s: own position on, then off", name.data())
            << QStringList{sample(kAllOff, at(6)), sample(outs, at(7)), sample(kAllOff, at(8))}
            << report
            << QStringList{header, eventLine(at(7), word, suffix), eventLine(at(8), kOff, suffix)};
        // Starts with all eight outputs on and blanks those of the report itself. Heating,
        // "_2______", gives "1_345678"; trays answer to both 5 and 6, so index 5 is blanked as
        // well and they get "1234__78".
        QString others = QStringLiteral("12345678");
        for (qsizetype i = 0; i < outs.size(); ++i) {
            if (outs[i] != u'_' || (report == Report::Trays && i == 5))
                others[i] = u'_';
        }
        QTest::addRow("%s: every other position on", name.data())
            << QStringList{sample(others), sample(kAllOff), sample(others)} << report
            << QStringList{header};
    }

    QTest::newRow("never on") << QStringList{sample(kAllOff), sample(QStringLiteral("1_345678"))}
                              << Report::Heating << QStringList{kHeating};
    // A line is written for a change, not for a state. The log is taken to start from off, so the
    // first sample counts as switching on and the two after it add nothing.
    QTest::newRow("always on: one line at the first")
        << QStringList{sample(kHeatOn, at(1)), sample(kHeatOn, at(2)), sample(kHeatOn, at(3))}
        << Report::Heating << QStringList{kHeating, eventLine(at(1), kOn, kT)};
    QTest::newRow("changing every line: a line for each from the first on")
        << QStringList{sample(kAllOff, at(1)), sample(kHeatOn, at(2)), sample(kAllOff, at(3)),
                       sample(kHeatOn, at(4)), sample(kAllOff, at(5))}
        << Report::Heating
        << QStringList{kHeating, eventLine(at(2), kOn, kT), eventLine(at(3), kOff, kT),
                       eventLine(at(4), kOn, kT), eventLine(at(5), kOff, kT)};
    // The second sample is still on, so its 37,2 and 36,2 appear nowhere. In the third the point
    // of "37.9" comes out as a comma, and "100,0" is cut to its first four characters, "100,".
    QTest::newRow("suffix from the line of the change")
        << QStringList{sample(kHeatOn, at(1), QStringLiteral("54"), QStringLiteral("37,1"),
                              QStringLiteral("36,1")),
                       sample(kHeatOn, at(2), QStringLiteral("54"), QStringLiteral("37,2"),
                              QStringLiteral("36,2")),
                       sample(kAllOff, at(3), QStringLiteral("54"), QStringLiteral("37.9"),
                              QStringLiteral("100,0"))}
        << Report::Heating
        << QStringList{kHeating, eventLine(at(1), kOn, QStringLiteral("  T1=37,1 T2=36,1")),
                       eventLine(at(3), kOff, QStringLiteral("  T1=37,9 T2=100,"))};
    // The empty line is skipped and the state before it is kept, so the sample at second 3 is not
    // a new start.
    QTest::newRow("empty line inside a run does not end it")
        << QStringList{sample(kHeatOn, at(1)), QString(), sample(kHeatOn, at(3))} << Report::Heating
        << QStringList{kHeating, eventLine(at(1), kOn, kT)};
    QTest::newRow("empty line before the off line")
        << QStringList{sample(kHeatOn, at(1)), QString(), sample(kAllOff, at(3))} << Report::Heating
        << QStringList{kHeating, eventLine(at(1), kOn, kT), eventLine(at(3), kOff, kT)};
    // No closing line is made up when the log ends.
    QTest::newRow("a run still on at the end is not closed")
        << QStringList{sample(kAllOff, at(1)), sample(kHeatOn, at(2))} << Report::Heating
        << QStringList{kHeating, eventLine(at(2), kOn, kT)};
    QTest::newRow("hour of two digits")
        << QStringList{sample(kHeatOn, QStringLiteral("19:05:07"))} << Report::Heating
        << QStringList{kHeating, eventLine(QStringLiteral("19:05:07"), kOn, kT)};

    QTest::newRow("trays: 5 alone is a reverse")
        << QStringList{sample(k5, at(1)), sample(kAllOff, at(2))} << Report::Trays
        << QStringList{kTrays, eventLine(at(1), kReverse), eventLine(at(2), kOff)};
    QTest::newRow("trays: 6 alone is a movement")
        << QStringList{sample(k6, at(1)), sample(kAllOff, at(2))} << Report::Trays
        << QStringList{kTrays, eventLine(at(1), kMovement), eventLine(at(2), kOff)};
    // Output 5 decides the word whether or not 6 is on with it, so going from 5 and 6 to 5 alone
    // is no change.
    QTest::newRow("trays: 5 and 6 is a reverse")
        << QStringList{sample(k56, at(1)), sample(k5, at(2))} << Report::Trays
        << QStringList{kTrays, eventLine(at(1), kReverse)};
    // Second 1 starts a movement, 3 turns it into a reverse, 4 adds output 6 and changes nothing,
    // 5 drops output 5 and is a movement again, 6 ends the run and 7 merely repeats off. The off
    // line is written only when both outputs are off.
    QTest::newRow("trays: 6 then 5 changes word without an off line")
        << QStringList{sample(k6, at(1)),     sample(k6, at(2)), sample(k5, at(3)),
                       sample(k56, at(4)),    sample(k6, at(5)), sample(kAllOff, at(6)),
                       sample(kAllOff, at(7))}
        << Report::Trays
        << QStringList{kTrays, eventLine(at(1), kMovement), eventLine(at(3), kReverse),
                       eventLine(at(5), kMovement), eventLine(at(6), kOff)};

    // The HM text is copied as it stands, so "-1" and "100" pass without a range check, and each
    // event takes it from the line of its own change.
    QTest::newRow("humidity as the line holds it")
        << QStringList{sample(QStringLiteral("___4____"), at(1), QStringLiteral("54")),
                       sample(kAllOff, at(2), QStringLiteral("100")),
                       sample(QStringLiteral("___4____"), at(3), QStringLiteral("-1")),
                       sample(kAllOff, at(4), QStringLiteral("5"))}
        << Report::Humidity
        << QStringList{kHumidity, eventLine(at(1), kWet, QStringLiteral("  54%")),
                       eventLine(at(2), kOff, QStringLiteral("  100%")),
                       eventLine(at(3), kWet, QStringLiteral("  -1%")),
                       eventLine(at(4), kOff, QStringLiteral("  5%"))};

    // Decided: a line that is not a sample line gives what the readers find in it. Typed text
    // without "=" is its own outputs field ("Notes of", heating off), and its date, time and
    // temperatures are what the readers cut from it.
    QTest::newRow("typed text ends a run, with the fields the readers find")
        << QStringList{sample(kHeatOn, at(1)), QStringLiteral("Notes of the day"),
                       sample(kHeatOn, at(3))}
        << Report::Heating
        << QStringList{kHeating, eventLine(at(1), kOn, kT),
                       QStringLiteral("day  day    _Выключение  T1=Note T2=Note"),
                       eventLine(at(3), kOn, kT)};
    // The outputs field is what follows the "=", here "_2": two characters are enough to have a 2
    // in second place. The readers also give "x=_2" for date and time and "_2" for both
    // temperatures.
    QTest::newRow("typed text holding the digit at the position counts as on")
        << QStringList{QStringLiteral("x=_2")} << Report::Heating
        << QStringList{kHeating, QStringLiteral("x=_2  x=_2    Включение  T1=_2 T2=_2")};
    // Decided: only a line of no characters is skipped; a line of blanks is not a sample line
    // and reads as all off, with empty fields.
    QTest::newRow("a line of blanks is not empty")
        << QStringList{sample(kHeatOn, at(1)), QStringLiteral("   "), sample(kHeatOn, at(3))}
        << Report::Heating
        << QStringList{kHeating, eventLine(at(1), kOn, kT),
                       QStringLiteral("      _Выключение  T1= T2="), eventLine(at(3), kOn, kT)};
    // Decided: an outputs field shorter than a position reads as off there.
    QTest::newRow("short outputs field reads as off beyond its end")
        << QStringList{sample(k5, at(1)),
                       QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2"),
                       QStringLiteral("T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=____5")}
        << Report::Trays
        << QStringList{kTrays, eventLine(at(1), kReverse),
                       QStringLiteral("OUT=_2  OUT=_2    _Выключение"),
                       QStringLiteral("OUT=____  OUT=____    Реверс  ")};
    // Being on needs both the digit and its place: here 2 stands first and 5 stands second, and
    // neither switches heating on.
    QTest::newRow("a digit at another position is not on")
        << QStringList{sample(QStringLiteral("2_______")), sample(QStringLiteral("_5______"))}
        << Report::Heating << QStringList{kHeating};
}

void TestEventReport::reports()
{
    QFETCH(QStringList, log);
    QFETCH(Report, report);
    QFETCH(QStringList, expected);

    SampleLog sampleLog;
    for (const QString& line : log)
        sampleLog.appendLine(line);
    QCOMPARE(textOf(EventReport::run(sampleLog, report)), expected);

    // All seven in one reading give each the same lines.
    const QList<Report> all(Reports::all.begin(), Reports::all.end());
    // The results are looked up by the number of the report, so the order of Reports::all has to
    // follow the values of the enum.
    QCOMPARE(textOf(EventReport::run(sampleLog, all).at(size_t(report))), expected);

    // Lines given as text, as incubator-report reads its files, give the same as the log's
    // records read from their numbers.
    QStringList given;
    // The index is the place of the report in the list given to the run, 0 as there is just one.
    // The text arrives as a view, so it is copied before it is kept.
    EventReportRun run({report}, [&given](qsizetype index, QStringView line) {
        QCOMPARE(index, 0);
        given.append(line.toString());
    });
    // No closing call follows the last line, so each event has to be handed over while addLine()
    // runs.
    for (const QString& line : log)
        run.addLine(line);
    QCOMPARE(given, expected);
}

// Letters and words match in either case, but a name must match as a whole: "hum" and "LH" find
// nothing rather than the nearest report.
void TestEventReport::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<Report>>("expected");

    QTest::newRow("letter") << QStringLiteral("H") << std::optional(Report::Humidity);
    QTest::newRow("small letter") << QStringLiteral("l") << std::optional(Report::Trays);
    QTest::newRow("word") << QStringLiteral("cooling") << std::optional(Report::Cooling);
    QTest::newRow("word in capitals") << QStringLiteral("RELAY") << std::optional(Report::Relay);
    // H already stands for humidity, so heating answers to N.
    QTest::newRow("another letter") << QStringLiteral("N") << std::optional(Report::Heating);
    QTest::newRow("unknown letter") << QStringLiteral("X") << std::optional<Report>();
    QTest::newRow("blank") << QStringLiteral(" ") << std::optional<Report>();
    QTest::newRow("empty") << QString() << std::optional<Report>();
    QTest::newRow("two letters") << QStringLiteral("LH") << std::optional<Report>();
    QTest::newRow("word prefix") << QStringLiteral("hum") << std::optional<Report>();
}

void TestEventReport::names()
{
    QFETCH(QString, name);
    QFETCH(std::optional<Report>, expected);
    QCOMPARE(Reports::fromName(name), expected);
    // A name of one character is also looked up as a selector, which is given the capital: "l" is
    // passed as "L". The size check keeps at(0) away from an empty name.
    if (name.size() == 1)
        QCOMPARE(Reports::fromSelector(name.at(0).toUpper()), expected);
}

QTEST_APPLESS_MAIN(TestEventReport)
#include "tst_eventreport.moc"
