#pragma once

#include <QString>

/// What a start did with the journal a run that did not end in order left behind.
struct JournalRecovery {
    /// Sample lines that went out to the daily file now, or wait for the next save where the
    /// disk refused them.
    qsizetype recovered = 0;
    /// Lines that no sample log holds (too long, control bytes, a mark that is not one), set
    /// aside in rejectedFile rather than replayed.
    qsizetype rejected = 0;
    /// log/journal-rejected-yyyy-mm-dd-hhmmss.txt; empty when nothing was set aside, or the
    /// file could not be written.
    QString rejectedFile;
    /// The journal's last line had no line break, the trace of a write cut short: dropped.
    bool cutLineDropped = false;

    bool isEmpty() const { return recovered == 0 && rejected == 0 && !cutLineDropped; }
};
