#pragma once

#include <QStringView>

/// One key of the settings file, declared once by the owner of its value: where it is, what a
/// missing key reads as, and for a number the range the settings dialog offers. Loading,
/// storing and the dialog all go through the declaration, so a key or a default is never
/// spelled twice.
template <typename T> struct SettingKey {
    QStringView section;
    QStringView key;
    T defaultValue{};
    T minimum{};
    T maximum{};
    /// A number read outside the range is brought to its nearer end. Without it the owner
    /// takes what the file holds and keeps its own reading rule (the dialog then shows the
    /// value brought into the range).
    bool heldToRange = false;
};
