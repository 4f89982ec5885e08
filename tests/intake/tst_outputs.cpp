/*
 * Checks that an output's name stays the same Russian text whichever interface language is
 * installed, while its help text is a number, a dash and a description in that language.
 */
#include "intake/Outputs.h"
#include "translations/InterfaceLanguage.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestOutputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The name goes into files (the CSV's header) and stays Russian; the help the window shows
    // is in the interface's language.
    void nameAndHelp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Output>("output");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("help");
        QTest::newRow("en: heating")
            << u"en"_s << Output::Heating << u"Включение вывода НАГРЕВ"_s << u"2 - Heating"_s;
        QTest::newRow("en: emergency relay")
            << u"en"_s << Output::EmergencyRelay << u"Включение вывода аварийного реле"_s
            << u"8 - Emergency relay"_s;
        QTest::newRow("ru: heating") << u"ru"_s << Output::Heating << u"Включение вывода НАГРЕВ"_s
                                     << u"2 - Включение вывода НАГРЕВ"_s;
    }

    void nameAndHelp()
    {
        QFETCH(QString, language);
        QFETCH(Output, output);
        // Must come before the two calls, as the help text depends on it. It needs a variable
        // name: an unnamed temporary would be destroyed at its own semicolon, before the texts are
        // read.
        const InterfaceLanguage installed(language);
        QTEST(Outputs::name(output), "name");
        QTEST(Outputs::helpText(output), "help");
    }
};

QTEST_GUILESS_MAIN(TestOutputs)
#include "tst_outputs.moc"
