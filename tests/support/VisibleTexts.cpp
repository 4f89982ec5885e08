/*
 * Gathers the texts of a widget tree into one flat list and picks out those with Cyrillic
 * characters. visibleTexts() flattens the tree, reads each widget according to its type and hands
 * menus to addMenuTexts(), which descends into submenus; russian() filters such a list. The list
 * may hold empty strings and repeats, so its length says nothing about the number of widgets.
 */
#include "tests/support/VisibleTexts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>

void addMenuTexts(const QMenu* menu, QStringList& texts)
{
    texts.append(menu->title());
    for (const QAction* action : menu->actions()) {
        texts.append(action->text());
        // An action without a tool tip of its own answers with its text, which then appears twice.
        texts.append(action->toolTip());
        if (action->menu())
            addMenuTexts(action->menu(), texts);
    }
}

QStringList visibleTexts(const QWidget* root)
{
    // The root is not among its own children, so it is put in first. findChildren() descends
    // through all levels and takes hidden widgets too.
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    QStringList texts;
    for (const QWidget* widget : std::as_const(widgets)) {
        texts.append(widget->windowTitle());
        texts.append(widget->toolTip());
        // The casts are separate tests rather than alternatives, since a widget may match several:
        // a QSpinBox is also a QAbstractSpinBox.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts.append(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append(button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts.append(group->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            texts.append(edit->text());
            texts.append(edit->placeholderText());
        }
        // A date edit's text, a spin box's words.
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            texts.append(spin->text());
        // The special text shows only at the minimum value, so text() above misses it at other
        // values.
        if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) {
            texts.append(spin->specialValueText());
            texts.append(spin->suffix());
        }
        if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts.append(box->itemText(i));
        }
        if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                texts.append(list->item(i)->text());
        }
        // A submenu may be reached both as a child widget and through its parent menu's action, so
        // its texts can be added more than once.
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            addMenuTexts(menu, texts);
    }
    return texts;
}

QStringList russian(const QStringList& texts)
{
    // One character from U+0400 to U+04FF is enough: "Порт 1" is kept, "Port 1" is not. Being
    // static, the expression is compiled once.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList found;
    for (const QString& text : texts) {
        if (text.contains(cyrillic))
            found.append(text);
    }
    return found;
}
