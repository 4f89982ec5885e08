#pragma once

#include <QString>

#include <optional>

/// Numbers in the program's texts: a decimal comma whatever the locale, and no dependence on
/// the C or Qt locale.
namespace DecimalNumber {

/// Tenths of a unit in the form "00.0": at least two integer digits, exactly one decimal,
/// a decimal comma, a leading minus for negatives (375 -> "37,5", 50 -> "05,0", -5 -> "-00,5").
QString formatTenths(int tenths);

/// Tenths with as few digits as needed: no trailing zero, no comma for whole numbers
/// (375 -> "37,5", 370 -> "37", 5 -> "0,5", -5 -> "-0,5").
QString formatTenthsShort(int tenths);

/// Reads a decimal number written with a comma: blanks, an optional sign, digits, optionally a
/// comma and digits (digits on one side suffice), optionally an exponent (E or e, an optional
/// sign, digits), blanks. Anything else, the empty text included, gives no value.
std::optional<double> parseDecimal(QStringView text);

/// Reads a decimal integer: an optional sign and digits, nothing else, within 32 bits.
std::optional<int> parseInteger(QStringView text);

/// Reads an integer as the settings file stores it: like parseInteger, and text that begins
/// "0x" or "0X" is read as hexadecimal (with an optional sign before it).
std::optional<int> parseSettingsInteger(QStringView text);

} // namespace DecimalNumber
