#pragma once

#include "analysis/FontPrompt.h"
#include "chart/ChartPrompts.h"

#include <QFont>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

/// The modal questions and file dialogs the program puts to the user, behind one interface
/// so that tests answer them from a script and never block on a dialog. The chart's colour
/// dialog and error box (ChartPrompts) and the analysis window's font dialog (FontPrompt) are
/// among them.
class Prompts : public FontPrompt, public ChartPrompts {
public:
    virtual ~Prompts() = default;

    /// A message box with a question icon; returns the button pressed (Cancel or Escape on
    /// closing the box when Cancel is offered).
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons) = 0;

    /// A plain message box with an OK button.
    virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;

    /// The save dialog, starting from the proposed file name (in its folder, when the name
    /// has a path), showing files of the filter
    /// ("*.txt"); the name chosen, with the default suffix when typed without one, or an
    /// empty text on cancel. It does not ask about overwriting; the caller does.
    virtual QString saveFileName(QWidget* parent, const QString& proposedName,
                                 const QString& filter, const QString& defaultSuffix) = 0;

    /// The open dialog, showing files of the filter ("txt (*.txt)"), starting at the initial
    /// file or folder when one is given (a bare name in the working folder); the existing file
    /// chosen, with its full path, or an empty text on cancel.
    virtual QString openFileName(QWidget* parent, const QString& filter,
                                 const QString& initialName) = 0;

    /// Shows a window of the program modally and returns once it is closed.
    virtual void showModal(QDialog& dialog) = 0;

    /// The font dialog with an Apply button, starting from initial; apply gets the dialog's
    /// font at each Apply while it is open. The font chosen, or none on cancel.
    virtual std::optional<QFont>
    chooseFontWithApply(QWidget* parent, const QFont& initial,
                        const std::function<void(const QFont&)>& apply) = 0;
};
