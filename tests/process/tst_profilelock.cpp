#include "process/ProfileLock.h"
#include "translations/InterfaceLanguage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProfileLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A second monitor on the same settings is refused with the path, in the language its
    // message box and the service's error use.
    void secondHolderIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("en") << u"en"_s
                            << u"The monitor is already running with these settings: <path>"_s;
        QTest::newRow("ru") << u"ru"_s << u"Монитор уже запущен с этими настройками: <path>"_s;
    }

    void secondHolderIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, refusal);
        const InterfaceLanguage installed(language);
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"hatcher.ini"_s);
        ProfileLock first(settings);
        QVERIFY(first.take());
        ProfileLock second(settings);
        QVERIFY(!second.take());
        QCOMPARE(second.refusal(), refusal.replace(u"<path>"_s, settings));
    }
};

QTEST_GUILESS_MAIN(TestProfileLock)
#include "tst_profilelock.moc"
