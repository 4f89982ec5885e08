#pragma once

#include "analysis/Report.h"

#include <optional>

/// The report selector: the program-wide choice of the report the analysis window runs, set
/// by the main window's and the analysis window's menus and kept for the whole run. It names
/// no report until the first choice.
class ReportSelector {
public:
    /// The report chosen last; nothing before the first choice.
    std::optional<Report> current() const { return m_current; }

    void select(Report report) { m_current = report; }

private:
    std::optional<Report> m_current;
};
