#pragma once

#include "intake/Outputs.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

/// The seven output event reports, in the order of the menus.
enum class Report { Trays, Humidity, DiffT1T2, Heating, Sound, Cooling, Relay };

/// What follows the event word on an event line, built from the same sample line.
enum class ReportSuffix {
    None,
    /// "  T1=", the T1 field, " T2=", the T2 field.
    Temperatures,
    /// Two blanks, the HM field, "%".
    Humidity,
};

/// Everything by which one report differs from the others. Its Russian texts are the source
/// texts of the translations: Reports::translated() gives them in the interface's language.
struct ReportColumns {
    /// The report selector's character ('L', 'H', 'D', 'N', 'Z', 'O', 'A').
    QChar selector;
    /// The English word the command line also takes ("trays").
    QString word;
    /// What the report is about, in English, for the command line's help.
    QString englishTitle;
    /// The text of the report's menu items ("Перевороты лотков").
    QString menuText;
    /// The report's first line ("- Влажность -").
    QString header;
    /// The watched outputs, each with the event word it gives when on; the first one on gives
    /// the line's word, and the watched state is on while any of them is.
    QList<std::pair<Output, QString>> onWords;
    ReportSuffix suffix = ReportSuffix::None;
};

namespace Reports {

inline constexpr std::array<Report, 7> all = {
    Report::Trays, Report::Humidity, Report::DiffT1T2, Report::Heating,
    Report::Sound, Report::Cooling,  Report::Relay,
};

/// The event word of a line on which the watched state goes off ("_Выключение"), in the
/// interface's language.
QString offWord();

/// A Russian text of the reports' table in the interface's language.
QString translated(const QString& text);

const ReportColumns& columns(Report report);

/// The report a selector character names; nothing for any other character.
std::optional<Report> fromSelector(QChar selector);

/// The report named by its selector letter or its word, either in any case ("h", "Humidity");
/// nothing for any other text.
std::optional<Report> fromName(QStringView name);

} // namespace Reports
