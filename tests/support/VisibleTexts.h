#pragma once

#include <QStringList>

class QMenu;
class QWidget;

/// Every text a user can see in a menu: its title and its items', submenus too.
void addMenuTexts(const QMenu* menu, QStringList& texts);

/// The texts of the widget and of everything in it: captions, labels, buttons, group titles,
/// fields and their placeholders, spin boxes' words, list and combo items, hints and menus.
QStringList visibleTexts(const QWidget* root);

/// The texts that hold a Russian letter.
QStringList russian(const QStringList& texts);
