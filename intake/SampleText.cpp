/*
 * Turns one packet's readings into text by plain appending, with the local helpers supplying the
 * integers. Temperatures arrive as whole tenths and go through DecimalNumber, so the decimal sign
 * is decided there. The tray hint is built from the panel texts and the wet-bulb text from the
 * temperature text, so a change to one shows in the others.
 */
#include "intake/SampleText.h"

#include "base/DecimalNumber.h"

namespace {

constexpr QChar kDegree(0x00B0);

// Needs a value from 0 to 99: 7 gives "07", while 100 would start with the character after '9'.
void appendTwoDigits(QString& text, int value)
{
    text += QChar(u'0' + value / 10);
    text += QChar(u'0' + value % 10);
}

void appendInteger(QString& text, int value)
{
    // Built by hand: QString::number would cost an allocation per sample line.
    char16_t digits[11];
    int count = 0;
    // Negating as unsigned keeps the lowest int defined: its magnitude, 2147483648, does not fit
    // an int.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    // The body runs once even for 0, which gives "0". 305 is stored as 5, 0, 3 and read back from
    // the end.
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text += u'-';
    while (count > 0)
        text += QChar(digits[--count]);
}

} // namespace

QString sampleLine(const Readings& readings, const QDateTime& time)
{
    // QDateTime::toString is avoided: its result can follow the locale, and it is slow for
    // a line that is made for every packet.
    const QDate date = time.date();
    const QTime clock = time.time();
    QString line;
    line.reserve(72);
    line += QLatin1StringView("T1=");
    line += DecimalNumber::formatTenths(readings.t1);
    line += QLatin1StringView("  T2=");
    line += DecimalNumber::formatTenths(readings.t2);
    line += QLatin1StringView("  T3=");
    line += DecimalNumber::formatTenths(readings.t3);
    line += QLatin1StringView("  HM=");
    appendInteger(line, readings.hm);
    line += QLatin1StringView("  OUT=");
    line += readings.outputs;
    line += QLatin1StringView("  ");
    appendTwoDigits(line, date.day());
    line += u'.';
    appendTwoDigits(line, date.month());
    line += u'.';
    // The second remainder keeps negative years within 0 to 99: 2024 gives 24, -5 gives 95.
    appendTwoDigits(line, (date.year() % 100 + 100) % 100);
    line += u' ';
    appendInteger(line, clock.hour());
    line += u':';
    appendTwoDigits(line, clock.minute());
    line += u':';
    appendTwoDigits(line, clock.second());
    return line;
}

QString temperaturePanelText(int tenths)
{
    return DecimalNumber::formatTenthsShort(tenths) + kDegree + u'C';
}

QString wetBulbPanelText(int t3Tenths, int hm)
{
    return temperaturePanelText(t3Tenths) + QLatin1StringView("  ") + QString::number(hm);
}

QString trayHint(const std::optional<Readings>& readings)
{
    QString t1, t2, t3;
    if (readings) {
        t1 = temperaturePanelText(readings->t1);
        t2 = temperaturePanelText(readings->t2);
        t3 = wetBulbPanelText(readings->t3, readings->hm);
    }
    return QStringLiteral("T1=") + t1 + u'\r' + QStringLiteral("T2=") + t2 + u'\r' +
           QStringLiteral("T3=") + t3;
}
