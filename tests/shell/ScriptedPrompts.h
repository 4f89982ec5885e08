#pragma once

#include "shell/Prompts.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

/// Answers the program's questions from a script and records every prompt shown, so no
/// test ever waits on a modal dialog. A question with no answer left is answered Cancel.
class ScriptedPrompts final : public Prompts {
public:
    QList<QMessageBox::StandardButton> answers;
    /// File names the save dialog answers, in turn; an empty one, or none left, is a cancel.
    QStringList saveNames;
    /// File names the open dialog answers, in turn; an empty one, or none left, is a cancel.
    QStringList openNames;
    /// Fonts the font dialog answers, in turn; nothing, or none left, is a cancel.
    QList<std::optional<QFont>> fonts;
    /// Runs while a window is shown modally, in place of the user; the window closes after.
    std::function<void(QDialog&)> whileModal;
    /// Every prompt, as "title|text"; a file dialog with the file name it proposes, its folder
    /// going to dialogFolders.
    QStringList shown;
    /// The folder each file dialog started in that was given one (a path, not a bare name).
    QStringList dialogFolders;
    /// Runs while a question is open, as the program's timers and the line would.
    std::function<void()> whileAsking;
    /// Colours the colour dialog answers, in turn; none, or none left, is a cancel.
    QList<std::optional<QColor>> colors;
    /// What the user does in a font dialog with Apply: the fonts applied while it is open, in turn,
    /// then the font chosen (none: cancel).
    struct FontAnswer {
        QList<QFont> applied;
        std::optional<QFont> chosen;
    };
    QList<FontAnswer> fontsWithApply;

    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) override
    {
        shown.append(title + u'|' + text);
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }

    void message(QWidget*, const QString& title, const QString& text) override
    {
        shown.append(title + u'|' + text);
    }

    void error(QWidget*, const QString& title, const QString& text) override
    {
        shown.append(title + u'|' + text);
    }

    QString saveFileName(QWidget*, const QString& proposedName, const QString& filter,
                         const QString&) override
    {
        const QFileInfo proposed(proposedName);
        if (proposed.isAbsolute())
            dialogFolders.append(proposed.path());
        shown.append(QStringLiteral("save|") + proposed.fileName() + u'|' + filter);
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }

    QString openFileName(QWidget*, const QString& filter, const QString& initialName) override
    {
        const bool folder = QFileInfo(initialName).isAbsolute();
        if (folder)
            dialogFolders.append(initialName);
        shown.append(QStringLiteral("open|") + filter + u'|' + (folder ? QString() : initialName));
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }

    std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override
    {
        shown.append(QStringLiteral("font|") + initial.family() + u'|' +
                     QString::number(initial.pointSize()));
        return fonts.isEmpty() ? std::nullopt : fonts.takeFirst();
    }

    void showModal(QDialog& dialog) override
    {
        shown.append(QStringLiteral("modal|") + dialog.objectName());
        dialog.show();
        if (whileModal)
            whileModal(dialog);
        dialog.close();
    }

    std::optional<QColor> color(QWidget*, const QColor& initial) override
    {
        shown.append(QStringLiteral("color|") + initial.name());
        return colors.isEmpty() ? std::nullopt : colors.takeFirst();
    }

    std::optional<QFont>
    chooseFontWithApply(QWidget*, const QFont& initial,
                        const std::function<void(const QFont&)>& apply) override
    {
        shown.append(QStringLiteral("font|") + initial.family() + u'|' +
                     QString::number(initial.pointSize()));
        if (fontsWithApply.isEmpty())
            return std::nullopt;
        const FontAnswer answer = fontsWithApply.takeFirst();
        for (const QFont& font : answer.applied)
            apply(font);
        return answer.chosen;
    }
};
