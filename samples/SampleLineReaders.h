#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// Readers of the fields of a sample line, as the chart and the log viewer take them back.
/// They find a field by skipping markers rather than by parsing, so they give something for
/// any text, a damaged line included.
///
/// A reader skips n markers: n times it trims the text (strips characters with codes 0 to 32
/// at both ends) and removes everything up to and including the first marker (nothing when
/// there is none). It trims once more and takes the first w characters (all when fewer).
///
/// For "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07" the readers give
/// "37,5", "36,8", "29,6", "54", "_2__5___", "21.12.24", "9:05:07" and get_N "0,5".

/// "=" skipped once, 4 characters, the first "." made a ",".
QString get_T1(QStringView line);

/// "=" skipped twice, 4 characters, the first "." made a ",".
QString get_T2(QStringView line);

/// "=" skipped three times, 4 characters, the first "." made a ",".
QString get_T3(QStringView line);

/// "=" skipped four times, up to the first blank (space) or the end.
QString get_HM(QStringView line);

/// "=" skipped five times, 8 characters.
QString get_outs(QStringView line);

/// " " skipped five times, 8 characters.
QString get_date(QStringView line);

/// " " skipped six times, 8 characters.
QString get_time(QStringView line);

/// The chart's marker of output 2: "0,5" when the second character of get_outs() is "2",
/// "0" otherwise.
QString get_N(QStringView line);

/// The readers' texts without a string of their own, for a reader of many lines that copies
/// the texts at once: get_HM(line) is SampleFields::hm(line).toString(), and so on; a view is a
/// part of line. A temperature's text is held in place, for its point made a comma.
namespace SampleFields {

struct Temperature {
    char16_t characters[4];
    qsizetype size;
    QStringView view() const { return QStringView(characters, size); }
};

/// The text of get_T1 (n = 1), get_T2 (n = 2) or get_T3 (n = 3).
Temperature temperature(QStringView line, int n);
QStringView hm(QStringView line);
QStringView outs(QStringView line);
QStringView date(QStringView line);
QStringView time(QStringView line);

} // namespace SampleFields

/// What the readers give of one line, as views of text held elsewhere: get_T1 to get_T3,
/// get_HM, get_date and get_time.
struct SampleFieldTexts {
    std::array<QStringView, 3> temperatures;
    QStringView hm;
    QStringView date;
    QStringView time;
};

namespace SampleFields {

/// texts.temperatures[i] is temperature(line, i + 1).view() (held in temperatures), texts.hm
/// hm(line), texts.date date(line) and texts.time time(line): read in a pass over the markers
/// "=" and one over the blanks rather than a pass for each field, for a reader of every field
/// of many lines.
SampleFieldTexts texts(QStringView line, std::array<Temperature, 3>& temperatures);

} // namespace SampleFields

/// What the chart draws of a line: the texts of get_T1, get_T2 and get_T3 read as numbers with
/// a comma as the decimal mark (none where the text is not a number), and get_N's (0.5 while
/// output 2 is on, else 0). Finds the markers in one pass and allocates nothing: the chart
/// reads thousands of lines per sample.
struct ChartValues {
    std::array<std::optional<double>, 3> temperatures;
    double heating = 0;
};
ChartValues chartValues(QStringView line);
