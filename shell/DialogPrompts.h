/*
 * Implements the Prompts interface with modal Qt dialogs, so that LogFileCommands and MainWindow
 * hold only a Prompts reference and need not know what answers them. The class adds no fields of
 * its own, and the parent given with a call decides which window the dialog belongs to.
 */
#pragma once

#include "shell/Prompts.h"

/// The real dialogs.
class DialogPrompts : public Prompts {
public:
    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;
    void message(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    // The path given back may name an existing file; asking before replacing it is the caller's
    // part.
    QString saveFileName(QWidget* parent, const QString& proposedName, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(QWidget* parent, const QString& filter,
                         const QString& initialName) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    // The caller keeps the dialog, and reads any result from it afterwards.
    void showModal(QDialog& dialog) override;
    std::optional<QColor> color(QWidget* parent, const QColor& initial) override;
    std::optional<QFont>
    chooseFontWithApply(QWidget* parent, const QFont& initial,
                        const std::function<void(const QFont&)>& apply) override;
};
