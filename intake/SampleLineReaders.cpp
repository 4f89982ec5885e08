#include "intake/SampleLineReaders.h"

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

qsizetype find(QStringView text, char16_t c)
{
    const char16_t* at = std::find(text.utf16(), text.utf16() + text.size(), c);
    return at == text.utf16() + text.size() ? -1 : at - text.utf16();
}

QString temperature(QStringView line, int passes)
{
    const QStringView field = afterMarkers(line, u'=', passes).left(4);
    QString text = field.toString();
    const qsizetype point = find(field, u'.');
    if (point >= 0)
        text[point] = u',';
    return text;
}

QStringView outs(QStringView line)
{
    return afterMarkers(line, u'=', 5).left(8);
}

} // namespace

QString get_T1(QStringView line)
{
    return temperature(line, 1);
}

QString get_T2(QStringView line)
{
    return temperature(line, 2);
}

QString get_T3(QStringView line)
{
    return temperature(line, 3);
}

QString get_HM(QStringView line)
{
    const QStringView text = afterMarkers(line, u'=', 4);
    const qsizetype blank = find(text, u' ');
    return (blank >= 0 ? text.first(blank) : text).toString();
}

QString get_outs(QStringView line)
{
    return outs(line).toString();
}

QString get_date(QStringView line)
{
    return afterMarkers(line, u' ', 5).left(8).toString();
}

QString get_time(QStringView line)
{
    return afterMarkers(line, u' ', 6).left(8).toString();
}

QString get_N(QStringView line)
{
    return Outputs::isOn(outs(line), Output::Heating) ? QStringLiteral("0,5") : QStringLiteral("0");
}
