#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

/// The modal dialogs the chart puts to the user, so that tests answer them from a script.
class ChartPrompts {
public:
    virtual ~ChartPrompts() = default;

    /// A message box with the error icon and an OK button.
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;

    /// The colour dialog, starting from initial; the colour chosen, or none on cancel.
    virtual std::optional<QColor> color(QWidget* parent, const QColor& initial) = 0;
};
