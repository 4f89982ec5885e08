/*
 * Checks that a CheckRow labels its button in the interface language, "Test" in English and
 * "Проверить" in Russian, finding the button by the name given to the row.
 */
#include "base/CheckRow.h"
#include "translations/InterfaceLanguage.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCheckRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::newRow("en") << u"en"_s << u"Test"_s;
        QTest::newRow("ru") << u"ru"_s << u"Проверить"_s;
    }

    void buttonInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        // Installed before the row is built, and kept until the test returns.
        const InterfaceLanguage installed(language);
        const CheckRow row(u"check"_s, u"answer"_s, u"…"_s, [] {});
        const auto* button = row.findChild<QPushButton*>(u"check"_s);
        QVERIFY(button);
        QTEST(button->text(), "button");
    }
};

QTEST_MAIN(TestCheckRow)
#include "tst_checkrow.moc"
