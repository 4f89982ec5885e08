#include "samples/SampleLineReaders.h"

#include "base/DecimalNumber.h"
#include "intake/Outputs.h"

#include <algorithm>

namespace {

// The readers run for every field of every line the chart loads, so they work on views
// and allocate only their result.

// A function object rather than a function, so that the searches below inline it.
constexpr auto isControl = [](char16_t c) { return c <= 32; };

// Trimming between the passes is done once, which comes to the same: the end of the trimmed
// text never moves, and a pass that finds no marker leaves the text for the next one as it is.
QStringView afterMarkers(QStringView line, char16_t marker, int passes)
{
    const char16_t* begin = line.utf16();
    const char16_t* end = begin + line.size();
    while (end != begin && isControl(end[-1]))
        --end;
    for (int pass = 0; pass < passes; ++pass) {
        begin = std::find_if_not(begin, end, isControl);
        const char16_t* at = std::find(begin, end, marker);
        if (at == end)
            break;
        begin = at + 1;
    }
    begin = std::find_if_not(begin, end, isControl);
    return QStringView(begin, end);
}

// afterMarkers(line, marker, n) for n = 1 to N, in one pass: each pass goes on from the last.
template <size_t N> std::array<QStringView, N> afterEachMarker(QStringView line, char16_t marker)
{
    const char16_t* begin = line.utf16();
    const char16_t* end = begin + line.size();
    while (end != begin && isControl(end[-1]))
        --end;
    std::array<QStringView, N> fields;
    bool found = true;
    for (QStringView& field : fields) {
        begin = std::find_if_not(begin, end, isControl);
        if (found) {
            const char16_t* at = std::find(begin, end, marker);
            found = at != end;
            if (found)
                begin = std::find_if_not(at + 1, end, isControl);
        }
        field = QStringView(begin, end);
    }
    return fields;
}

qsizetype find(QStringView text, char16_t c)
{
    const char16_t* at = std::find(text.utf16(), text.utf16() + text.size(), c);
    return at == text.utf16() + text.size() ? -1 : at - text.utf16();
}

// A temperature field is at most 4 characters; it is copied so its point can become a comma.
SampleFields::Temperature temperatureField(QStringView afterMarker)
{
    const QStringView field = afterMarker.left(4);
    SampleFields::Temperature result{{}, field.size()};
    std::copy(field.utf16(), field.utf16() + field.size(), result.characters);
    char16_t* point = std::find(result.characters, result.characters + result.size, u'.');
    if (point != result.characters + result.size)
        *point = u',';
    return result;
}

QStringView hmField(QStringView afterMarker)
{
    const qsizetype blank = find(afterMarker, u' ');
    return blank >= 0 ? afterMarker.first(blank) : afterMarker;
}

} // namespace

namespace SampleFields {

Temperature temperature(QStringView line, int n)
{
    return temperatureField(afterMarkers(line, u'=', n));
}

QStringView hm(QStringView line)
{
    return hmField(afterMarkers(line, u'=', 4));
}

QStringView outs(QStringView line)
{
    return afterMarkers(line, u'=', 5).left(8);
}

QStringView date(QStringView line)
{
    return afterMarkers(line, u' ', 5).left(8);
}

QStringView time(QStringView line)
{
    return afterMarkers(line, u' ', 6).left(8);
}

SampleFieldTexts texts(QStringView line, std::array<Temperature, 3>& temperatures)
{
    const std::array<QStringView, 4> afterEquals = afterEachMarker<4>(line, u'=');
    const std::array<QStringView, 6> afterBlanks = afterEachMarker<6>(line, u' ');
    for (size_t i = 0; i < temperatures.size(); ++i)
        temperatures[i] = temperatureField(afterEquals[i]);
    return {{temperatures[0].view(), temperatures[1].view(), temperatures[2].view()},
            hmField(afterEquals[3]),
            afterBlanks[4].left(8),
            afterBlanks[5].left(8)};
}

} // namespace SampleFields

QString get_T1(QStringView line)
{
    return SampleFields::temperature(line, 1).view().toString();
}

QString get_T2(QStringView line)
{
    return SampleFields::temperature(line, 2).view().toString();
}

QString get_T3(QStringView line)
{
    return SampleFields::temperature(line, 3).view().toString();
}

QString get_HM(QStringView line)
{
    return SampleFields::hm(line).toString();
}

QString get_outs(QStringView line)
{
    return SampleFields::outs(line).toString();
}

QString get_date(QStringView line)
{
    return SampleFields::date(line).toString();
}

QString get_time(QStringView line)
{
    return SampleFields::time(line).toString();
}

QString get_N(QStringView line)
{
    return Outputs::isOn(SampleFields::outs(line), Output::Heating) ? QStringLiteral("0,5")
                                                                    : QStringLiteral("0");
}

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A sample line's own form, "37,5", is read directly; the digits over ten are exact, as the
// general reader gives them. Anything else goes to that reader.
std::optional<double> temperatureNumber(QStringView field)
{
    const char16_t* c = field.utf16();
    if (field.size() == 4 && isDigit(c[0]) && isDigit(c[1]) && c[2] == u',' && isDigit(c[3]))
        return ((c[0] - u'0') * 100 + (c[1] - u'0') * 10 + (c[3] - u'0')) / 10.0;
    return DecimalNumber::parseDecimal(field);
}

} // namespace

ChartValues chartValues(QStringView line)
{
    const std::array<QStringView, 5> fields = afterEachMarker<5>(line, u'=');
    ChartValues values;
    for (size_t i = 0; i < values.temperatures.size(); ++i)
        values.temperatures[i] = temperatureNumber(temperatureField(fields[i]).view());
    values.heating = Outputs::isOn(fields[4].left(8), Output::Heating) ? 0.5 : 0.0;
    return values;
}
