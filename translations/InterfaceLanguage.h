#pragma once

#include "base/SettingKey.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>

class IniFile;

/// The language of the interface, [Interface] Language: "ru", in which the program's texts
/// are written, or the code of a translation built in ("en"). It applies to a whole run: the
/// program installs it before its first window.
///
/// Installed, it gives the program's texts its translation and Qt's own texts (message box
/// buttons, file dialogs) Qt's translation for the language, found in Qt's translations
/// folder; a Qt translation that is missing leaves Qt's texts in English.
class InterfaceLanguage {
    Q_DECLARE_TR_FUNCTIONS(InterfaceLanguage)
public:
    static constexpr SettingKey<QStringView> kLanguageKey{u"Interface", u"Language", u"ru"};

    /// The languages offered: "ru", then each built-in translation's code, in order of code.
    static QStringList available();

    /// A language's name in that language ("Русский", "English").
    static QString nativeName(const QString& code);

    /// The key's value when it names an offered language, in any case; "ru" otherwise.
    static QString load(const IniFile& settings);

    /// Installs the language's translations into the application, for the object's lifetime;
    /// an unknown code installs Qt's Russian alone, as "ru" does.
    explicit InterfaceLanguage(const QString& code);
    ~InterfaceLanguage();

    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

private:
    QTranslator m_program;
    QTranslator m_qt;
};
