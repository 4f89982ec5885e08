#pragma once

#include <QFont>

#include <optional>

class QWidget;

/// The font dialog, behind an interface so that tests answer it from a script.
class FontPrompt {
public:
    virtual ~FontPrompt() = default;

    /// The font dialog, starting with initial; the font confirmed, or nothing on cancel.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
};
