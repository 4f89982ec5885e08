#pragma once

#include "intake/AlarmLimits.h"

#include <QString>

#include <array>
#include <optional>

/// The texts of the six limit edits: how they are read, filtered while typed and put right
/// when the user leaves an edit. Pure functions; the edits apply them.
namespace LimitText {

/// Backspace, as the key filters see it.
inline constexpr QChar kBackspace = QChar(8);

/// What a refused temperature edit and a refused humidity edit are set to.
inline const QString kTemperatureReset = QStringLiteral("0,0");
inline const QString kHumidityReset = QStringLiteral("50");

/// A stored temperature limit as its edit shows it: tenths in the form "00.0" (390 ->
/// "39,0", 55 -> "05,5").
QString temperatureText(int tenths);

/// A humidity limit as its edit shows it: a plain integer.
QString humidityText(int percent);

/// A temperature text as tenths: the floor of ten times its decimal value (comma as the
/// decimal mark), exact for any number of decimals ("36,6" -> 366, "5,55" -> 55, "39," ->
/// 390). Nothing for a text that is not a number or whose tenths do not fit in 32 bits.
std::optional<int> readTenths(QStringView text);

/// A humidity text as a decimal integer; nothing for anything else.
std::optional<int> readPercent(QStringView text);

/// Reads the six texts, in the order of kLimitFields, into the limits. The first text that
/// cannot be read ends the pass: the limits before it take their new values, it and those
/// after it keep theirs.
void parseLimits(const std::array<QString, 6>& texts, AlarmLimits& limits);

/// The character that a key typed into a temperature edit puts into the text, or nothing
/// when it is refused. A '.' becomes ','; only backspace, ',' and digits pass; and once the
/// text ends in a comma and one character, only backspace or typing over a selection can
/// change it (the caret's place does not matter).
std::optional<QChar> filterTemperatureKey(QStringView text, bool hasSelection, QChar typed);

/// The character that a key typed into a humidity edit puts into the text: backspace and
/// digits only.
std::optional<QChar> filterHumidityKey(QChar typed);

/// What leaving an edit does to its text.
struct LeaveOutcome {
    /// The edit's text once put right; the edit shows it first.
    QString text;
    /// Not empty when the value is out of range: the message shown, after which the edit is
    /// set to its kind's reset text.
    QString refusal;
};

/// Leaving a temperature edit. An empty text or a lone comma becomes "0", a leading comma
/// gets a "0" before it, a text without a comma gets ",0". A text that then still has not
/// exactly one digit after a single comma is rewritten in the form "00.0" of its tenths
/// ("39," -> "39,0", "39,55" -> "39,5"); one that is no number at all becomes "0,0". Tenths
/// above 500 are refused.
LeaveOutcome leaveTemperature(const QString& text);

/// Leaving a humidity edit: an integer of 100 or more is refused; any other text, one that
/// is not an integer included, stays as it is.
LeaveOutcome leaveHumidity(const QString& text);

} // namespace LimitText
