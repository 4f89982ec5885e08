/*
 * Holds what distinguishes the reports as rows of one constant table and finds a row by enum
 * value, selector letter or name. Both searches walk the reports in menu order and read each row
 * through columns(), so a letter or word changed in the table changes what they accept. A search
 * that matches nothing gives an empty optional.
 */
#include "analysis/Report.h"

namespace Reports {

namespace {

const QString kOn = QStringLiteral("Включение");

// Rows stand in the order of the enum Report, because columns() uses its value as the index:
// DiffT1T2 is 2, and row 2 has the selector 'D'.
const std::array<ReportColumns, 7>& table()
{
    // Built on the first call and kept until the program ends; EventReportRun holds pointers to
    // the rows and views of their words, so they must not move or change.
    static const std::array<ReportColumns, 7> reports = {{
        {u'L',
         QStringLiteral("trays"),
         QStringLiteral("tray turning"),
         QStringLiteral("Перевороты лотков"),
         QStringLiteral("- Движение лотков -"),
         // Output 5 is asked first, so a line with both on reads as a reverse. Its word is
         // "Реверс" although the help text lists output 5 as "Движение".
         {{Output::TrayMovement, QStringLiteral("Реверс  ")},
          {Output::TrayReverse, QStringLiteral("Движение")}},
         ReportSuffix::None},
        {u'H',
         QStringLiteral("humidity"),
         QStringLiteral("humidifier"),
         QStringLiteral("Влажность"),
         QStringLiteral("- Влажность -"),
         {{Output::Humidifier, QStringLiteral("Увлажнение включено")}},
         ReportSuffix::Humidity},
        {u'D',
         QStringLiteral("diff"),
         QStringLiteral("difference between T1 and T2"),
         QStringLiteral("Разность T1 T2"),
         QStringLiteral("- Разность между Т1 и Т2 -"),
         {{Output::DifferenceT1T2, kOn}},
         ReportSuffix::Temperatures},
        {u'N',
         QStringLiteral("heating"),
         QStringLiteral("heating"),
         QStringLiteral("Включение нагрева"),
         QStringLiteral("- Включение вывода НАГРЕВ (2) -"),
         {{Output::Heating, kOn}},
         ReportSuffix::Temperatures},
        {u'Z',
         QStringLiteral("sound"),
         QStringLiteral("sound alarm"),
         QStringLiteral("Звуковой сигнал"),
         QStringLiteral("- Звуковая сигнализация -"),
         {{Output::SoundAlarm, kOn}},
         ReportSuffix::None},
        {u'O',
         QStringLiteral("cooling"),
         QStringLiteral("emergency cooling"),
         QStringLiteral("Аварийное охлаждение"),
         QStringLiteral("- Включение вывода аварийного охлаждения -"),
         {{Output::EmergencyCooling, kOn}},
         ReportSuffix::None},
        {u'A',
         QStringLiteral("relay"),
         QStringLiteral("emergency relay"),
         QStringLiteral("Аварийное реле"),
         QStringLiteral("- Включение вывода аварийного реле -"),
         {{Output::EmergencyRelay, kOn}},
         ReportSuffix::None},
    }};
    return reports;
}

} // namespace

const ReportColumns& columns(Report report)
{
    // The index is not checked: the value must be one of the enumerators.
    return table()[size_t(report)];
}

// Case counts here: 'L' gives Trays, 'l' nothing.
std::optional<Report> fromSelector(QChar selector)
{
    for (Report report : all) {
        if (columns(report).selector == selector)
            return report;
    }
    return std::nullopt;
}

std::optional<Report> fromName(QStringView name)
{
    for (Report report : all) {
        const ReportColumns& c = columns(report);
        // The letter is compared as a one-character view, and the whole name must match: "n" and
        // "HEATING" both give Heating, "h" gives Humidity, "heat" nothing.
        if (name.compare(QStringView(&c.selector, 1), Qt::CaseInsensitive) == 0 ||
            name.compare(c.word, Qt::CaseInsensitive) == 0)
            return report;
    }
    return std::nullopt;
}

} // namespace Reports
