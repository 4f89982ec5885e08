#include "shell/DialogPrompts.h"

#include <QFileDialog>
#include <QFontDialog>

QMessageBox::StandardButton DialogPrompts::question(QWidget* parent, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, title, text, buttons);
}

void DialogPrompts::message(QWidget* parent, const QString& title, const QString& text)
{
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
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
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
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional(font) : std::nullopt;
}

void DialogPrompts::showModal(QDialog& dialog)
{
    dialog.exec();
}
