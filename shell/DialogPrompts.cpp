/*
 * Puts each prompt on the screen as a modal Qt dialog and turns the user's reply into a plain
 * value. Every call blocks in a nested event loop until the dialog closes, so timers and signals
 * are still delivered meanwhile and a caller must expect its state to have changed. Nothing is
 * kept between calls. A cancelled file dialog comes back as an empty string, a cancelled font or
 * colour choice as nullopt.
 */
#include "shell/DialogPrompts.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>

QMessageBox::StandardButton DialogPrompts::question(QWidget* parent, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title, text, buttons);
}

void DialogPrompts::message(QWidget* parent, const QString& title, const QString& text)
{
    // Built by hand because the static helpers such as information() bring an icon with them.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void DialogPrompts::error(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

QString DialogPrompts::saveFileName(QWidget* parent, const QString& proposedName,
                                    const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // LogFileCommands::askTarget() asks about an existing file itself; any other caller has to do
    // the same.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    // Completes a name typed without a suffix: "day" with "txt" comes back as "day.txt", so an
    // existence check must use the returned path.
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::openFileName(QWidget* parent, const QString& filter,
                                    const QString& initialName)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialName, filter);
}

std::optional<QFont> DialogPrompts::chooseFont(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    // A cancelled dialog gives back the initial font, so only ok tells cancelling from accepting
    // it unchanged.
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional(font) : std::nullopt;
}

void DialogPrompts::showModal(QDialog& dialog)
{
    dialog.exec();
}

std::optional<QColor> DialogPrompts::color(QWidget* parent, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // An invalid colour is how getColor() reports a cancelled dialog.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont>
DialogPrompts::chooseFontWithApply(QWidget* parent, const QFont& initial,
                                   const std::function<void(const QFont&)>& apply)
{
    // Qt's own dialog, since a native one has no button of ours to add.
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* applyButton = buttons->addButton(QDialogButtonBox::Apply);
        // The references stay good because the dialog and apply both live until exec() has
        // returned.
        QObject::connect(applyButton, &QPushButton::clicked, &dialog,
                         [&dialog, &apply] { apply(dialog.currentFont()); });
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}
