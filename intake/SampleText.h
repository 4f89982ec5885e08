#pragma once

#include "intake/Readings.h"

#include <QDateTime>
#include <QString>

#include <optional>

/// The texts made from one packet's readings: the sample line that the log stores and the
/// chart reads back, and the texts of the main window's panels.
/// None depends on the C or Qt locale.

/// The sample line: "T1=37,5  T2=36,8  T3=29,6  HM=54  OUT=_2__5___  21.12.24 9:05:07".
/// Temperatures as DecimalNumber::formatTenths, humidity as a plain integer ("-1" outside
/// the table), then the date "dd.mm.yy" and the time "h:mm:ss" (hour 0-23 without a leading
/// zero, minutes and seconds with two digits) of the given local time.
QString sampleLine(const Readings& readings, const QDateTime& time);

/// A temperature panel: DecimalNumber::formatTenthsShort and "°C" (375 -> "37,5°C",
/// 370 -> "37°C").
QString temperaturePanelText(int tenths);

/// The wet-bulb panel: the wet-bulb temperature as temperaturePanelText, two blanks and the
/// humidity ("29,6°C  54").
QString wetBulbPanelText(int t3Tenths, int hm);

/// The tray's hint: "T1=", "T2=" and "T3=" each followed by its panel's text, the three
/// separated by carriage returns; before the first readings, the three names alone.
QString trayHint(const std::optional<Readings>& readings);
