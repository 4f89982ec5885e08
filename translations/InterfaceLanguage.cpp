/*
 * Finds the translations built into the program's resources and installs the chosen one together
 * with Qt's own. The file names in the resource folder decide which languages exist: available()
 * derives the codes from them, and load() accepts a setting only if its code is among them. The
 * constructor takes a code and fills both translators, which stay in use until the destructor
 * removes them.
 */
#include "translations/InterfaceLanguage.h"

#include "base/IniFile.h"

#include <QDir>
#include <QLibraryInfo>

namespace {

const QString kSourceLanguage = QStringLiteral("ru");
const QString kFolder = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("incubator-monitor_");
const QString kSuffix = QStringLiteral(".qm");

// "en" gives ":/i18n/incubator-monitor_en.qm".
QString translationPath(const QString& code)
{
    return kFolder + u'/' + kPrefix + code + kSuffix;
}

} // namespace

QStringList InterfaceLanguage::available()
{
    QStringList codes{kSourceLanguage};
    // Matched by hand: a name filter would compile a regular expression, and the memory its
    // engine takes stays with a service for the whole of its run.
    const QStringList files = QDir(kFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "incubator-monitor_en.qm" has 23 characters; without the prefix's 18 and the suffix's 3,
        // "en" remains.
        if (file.startsWith(kPrefix) && file.endsWith(kSuffix))
            codes.append(file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size()));
    }
    return codes;
}

QString InterfaceLanguage::nativeName(const QString& code)
{
    // Each translation names its own language: the translation of this very text.
    const char* name = QT_TR_NOOP("Русский");
    // This translator is never installed, so asking for a name leaves the current language alone.
    // The Russian name is returned for "ru", for a file that does not load and for one that lacks
    // this text.
    QTranslator translation;
    if (code != kSourceLanguage && translation.load(translationPath(code))) {
        if (const QString translated = translation.translate("InterfaceLanguage", name);
            !translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(name);
}

QString InterfaceLanguage::load(const IniFile& settings)
{
    // "EN" is accepted as "en"; a code with no built-in file falls back to "ru".
    const QString chosen = settings.read(kLanguageKey).toLower();
    return available().contains(chosen) ? chosen : kSourceLanguage;
}

InterfaceLanguage::InterfaceLanguage(const QString& code)
{
    const bool translated = code != kSourceLanguage && m_program.load(translationPath(code));
    if (translated)
        QCoreApplication::installTranslator(&m_program);
    // Qt's language follows what was really loaded, not what was asked for: if the program's
    // translation fails to load, both stay Russian.
    if (m_qt.load(QStringLiteral("qtbase_") + (translated ? code : kSourceLanguage),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qt);
}

InterfaceLanguage::~InterfaceLanguage()
{
    // Either translator may not have been installed; removing it then does nothing.
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_program);
}
