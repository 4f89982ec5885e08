/*
 * Keeps the fixed description of each report and finds it by enum value, selector letter or name.
 * The table is built on the first call of table() and lives until the program ends, so references
 * from columns() can be kept, as EventReportRun does. Its texts stay in Russian and pass through
 * translated() only when needed, so the table does not depend on the language in force when it was
 * built. Since it copies kOn, it must not be asked for during the static initialization of another
 * source file.
 */
#include "analysis/Report.h"

#include <QCoreApplication>

namespace Reports {

namespace {

// The context of the table's texts in the translations.
constexpr const char* kContext = "Reports";

// A text of the table, in Russian: marked for the translations, translated where shown.
QString source(const char* text)
{
    // QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for extraction. translated()
    // turns the string back into the same UTF-8 bytes, which serve as the lookup key.
    return QString::fromUtf8(text);
}

const QString kOn = source(QT_TRANSLATE_NOOP("Reports", "Включение"));

const std::array<ReportColumns, 7>& table()
{
    // Rows must stand in the order of enum Report, because columns() uses the enum value as the
    // index: Report::Heating is 3 and finds the fourth row, 'N'. The two blanks after "Реверс"
    // bring it to the eight characters of "Движение" and are part of its translation key.
    static const std::array<ReportColumns, 7> reports = {{
        {u'L',
         QStringLiteral("trays"),
         QStringLiteral("tray turning"),
         source(QT_TRANSLATE_NOOP("Reports", "Перевороты лотков")),
         source(QT_TRANSLATE_NOOP("Reports", "- Движение лотков -")),
         // Output 5 is asked first, so a line with both on reads as a reverse. Its word is
         // "Реверс" although the help text lists output 5 as "Движение".
         {{Output::TrayMovement, source(QT_TRANSLATE_NOOP("Reports", "Реверс  "))},
          {Output::TrayReverse, source(QT_TRANSLATE_NOOP("Reports", "Движение"))}},
         ReportSuffix::None},
        {u'H',
         QStringLiteral("humidity"),
         QStringLiteral("humidifier"),
         source(QT_TRANSLATE_NOOP("Reports", "Влажность")),
         source(QT_TRANSLATE_NOOP("Reports", "- Влажность -")),
         {{Output::Humidifier, source(QT_TRANSLATE_NOOP("Reports", "Увлажнение включено"))}},
         ReportSuffix::Humidity},
        {u'D',
         QStringLiteral("diff"),
         QStringLiteral("difference between T1 and T2"),
         source(QT_TRANSLATE_NOOP("Reports", "Разность T1 T2")),
         source(QT_TRANSLATE_NOOP("Reports", "- Разность между Т1 и Т2 -")),
         {{Output::DifferenceT1T2, kOn}},
         ReportSuffix::Temperatures},
        {u'N',
         QStringLiteral("heating"),
         QStringLiteral("heating"),
         source(QT_TRANSLATE_NOOP("Reports", "Включение нагрева")),
         source(QT_TRANSLATE_NOOP("Reports", "- Включение вывода НАГРЕВ (2) -")),
         {{Output::Heating, kOn}},
         ReportSuffix::Temperatures},
        {u'Z',
         QStringLiteral("sound"),
         QStringLiteral("sound alarm"),
         source(QT_TRANSLATE_NOOP("Reports", "Звуковой сигнал")),
         source(QT_TRANSLATE_NOOP("Reports", "- Звуковая сигнализация -")),
         {{Output::SoundAlarm, kOn}},
         ReportSuffix::None},
        {u'O',
         QStringLiteral("cooling"),
         QStringLiteral("emergency cooling"),
         source(QT_TRANSLATE_NOOP("Reports", "Аварийное охлаждение")),
         source(QT_TRANSLATE_NOOP("Reports", "- Включение вывода аварийного охлаждения -")),
         {{Output::EmergencyCooling, kOn}},
         ReportSuffix::None},
        {u'A',
         QStringLiteral("relay"),
         QStringLiteral("emergency relay"),
         source(QT_TRANSLATE_NOOP("Reports", "Аварийное реле")),
         source(QT_TRANSLATE_NOOP("Reports", "- Включение вывода аварийного реле -")),
         {{Output::EmergencyRelay, kOn}},
         ReportSuffix::None},
    }};
    return reports;
}

} // namespace

// Translated anew at each call and returned by value, so a caller that keeps views of the word has
// to hold the string itself.
QString offWord()
{
    return translated(source(QT_TRANSLATE_NOOP("Reports", "_Выключение")));
}

QString translated(const QString& text)
{
    // The temporary UTF-8 array lives until the call returns, so the pointer stays valid
    // throughout. When no translation is found, translate() gives back the source text, here the
    // Russian one.
    return QCoreApplication::translate(kContext, text.toUtf8().constData());
}

const ReportColumns& columns(Report report)
{
    // There is no range check: only the enumerators of Report are valid here.
    return table()[size_t(report)];
}

std::optional<Report> fromSelector(QChar selector)
{
    for (Report report : all) {
        // The case must match: 'L' finds the trays report, 'l' finds nothing.
        if (columns(report).selector == selector)
            return report;
    }
    return std::nullopt;
}

std::optional<Report> fromName(QStringView name)
{
    for (Report report : all) {
        const ReportColumns& c = columns(report);
        // Views the selector in the table as a text of one character, without making a string. "n"
        // and "HEATING" both find Report::Heating; an empty name or one with blanks around it
        // matches nothing.
        if (name.compare(QStringView(&c.selector, 1), Qt::CaseInsensitive) == 0 ||
            name.compare(c.word, Qt::CaseInsensitive) == 0)
            return report;
    }
    return std::nullopt;
}

} // namespace Reports
