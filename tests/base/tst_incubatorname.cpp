/*
 * Checks which name IncubatorName::read() gives for a settings file: the one in [Incubator], else
 * the one in [Notify], else a default in the interface language. The rows hold the whole file as
 * bytes, which the tests write to a temporary folder before reading. The last test goes through
 * write() and shows that a newly set name is preferred to the one in the older section.
 */
#include "base/IncubatorName.h"
#include "base/IniFile.h"
#include "tests/support/TestFiles.h"
#include "translations/InterfaceLanguage.h"

#include <QTemporaryDir>
#include <QTest>

class TestIncubatorName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");

        // With no interface language installed, the default is the Russian word.
        QTest::newRow("no file") << QByteArray() << QStringLiteral("Инкубатор");
        QTest::newRow("its own section")
            << QByteArray("[Incubator]\r\nName=Hatcher\r\n") << QStringLiteral("Hatcher");
        QTest::newRow("a file from before: the notifier's")
            << QByteArray("[Notify]\r\nName=Setter\r\n") << QStringLiteral("Setter");
        QTest::newRow("its own wins")
            << QByteArray("[Notify]\r\nName=Old\r\n[Incubator]\r\nName=New\r\n")
            << QStringLiteral("New");
    }

    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("monitor.ini"));
        // Empty bytes mean that no file is made at all, not that an empty one is.
        if (!file.isEmpty())
            writeFile(path, file);
        QCOMPARE(IncubatorName::read(IniFile(path)), name);
    }

    // The default is shown, sent and published in the interface's language; a name the file
    // holds is the user's, in any.
    void readInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("en: no file")
            << QStringLiteral("en") << QByteArray() << QStringLiteral("Incubator");
        // A section without the key counts as no name.
        QTest::newRow("en: no name")
            << QStringLiteral("en") << QByteArray("[Incubator]\r\nTop=1\r\n")
            << QStringLiteral("Incubator");
        // The bytes are "Вывод" in Windows-1251; a stored name is not translated under English.
        QTest::newRow("en: a Russian name")
            << QStringLiteral("en") << QByteArray("[Incubator]\r\nName=\xC2\xFB\xE2\xEE\xE4\r\n")
            << QStringLiteral("Вывод");
        QTest::newRow("ru: no file")
            << QStringLiteral("ru") << QByteArray() << QStringLiteral("Инкубатор");
    }

    void readInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        // Has to be in place before read(), which picks the language of the default.
        const InterfaceLanguage installed(language);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("monitor.ini"));
        if (!file.isEmpty())
            writeFile(path, file);
        QCOMPARE(IncubatorName::read(IniFile(path)), name);
    }

    // A name set now wins over the one an older version left in the notifier's section.
    void writtenToItsOwnSection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("monitor.ini"));
        IniFile file(path);
        // Without an older name stored first, the last check could not tell which section read()
        // prefers.
        QVERIFY(file.writeString(u"Notify", u"Name", QStringLiteral("Old")));
        QVERIFY(IncubatorName::write(file, QStringLiteral("Выводной")));
        QCOMPARE(file.readString(u"Incubator", u"Name", QString()), QStringLiteral("Выводной"));
        QCOMPARE(IncubatorName::read(file), QStringLiteral("Выводной"));
    }
};

QTEST_GUILESS_MAIN(TestIncubatorName)
#include "tst_incubatorname.moc"
