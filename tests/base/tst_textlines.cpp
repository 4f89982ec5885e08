/*
 * Checks TextLines::split() and TextLines::joinWithCrLf() on tables of texts and lines. Splitting
 * takes CR LF, LF and CR as breaks, also mixed in one text, and a break at the end closes the last
 * line without opening another. Joining ends each line with CR LF, the last one included, so
 * splitting a joined text gives the same lines back.
 */
#include "base/TextLines.h"

#include <QTest>

class TestTextLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        const QString a = QStringLiteral("a");
        const QString b = QStringLiteral("b");
        const QString c = QStringLiteral("c");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one line, no break") << a << QStringList{a};
        QTest::newRow("CR LF at the end") << QStringLiteral("a\r\n") << QStringList{a};
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringList{a, b};
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringList{a, b};
        QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringList{a, b};
        QTest::newRow("mixed") << QStringLiteral("a\nb\rc\r\n") << QStringList{a, b, c};
        // A lone break closes one empty line, whereas the empty text above has no lines at all.
        QTest::newRow("only a break") << QStringLiteral("\r\n") << QStringList{QString()};
        QTest::newRow("blank lines kept")
            << QStringLiteral("a\r\n\r\n\nb") << QStringList{a, QString(), QString(), b};
        // The first CR stands alone and the second pairs with the LF, so one blank line lies
        // between a and b.
        QTest::newRow("CR CR LF is two breaks")
            << QStringLiteral("a\r\r\nb") << QStringList{a, QString(), b};
        QTest::newRow("LF CR is two breaks")
            << QStringLiteral("a\n\rb") << QStringList{a, QString(), b};
        QTest::newRow("blanks kept") << QStringLiteral(" a \r\n\t")
                                     << QStringList{QStringLiteral(" a "), QStringLiteral("\t")};
    }

    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextLines::split(text), lines);
    }

    void joinWithCrLf_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one empty line") << QStringList{QString()} << QStringLiteral("\r\n");
        QTest::newRow("two lines") << QStringList{QStringLiteral("[Form]"), QStringLiteral("Top=1")}
                                   << QStringLiteral("[Form]\r\nTop=1\r\n");
        QTest::newRow("blank line inside")
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
            << QStringLiteral("a\r\n\r\nb\r\n");
    }

    void joinWithCrLf()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(TextLines::joinWithCrLf(lines), text);
        // The way back holds for the edge rows too: no lines give an empty text, and one empty
        // line gives a single CR LF that splits into one empty line.
        QCOMPARE(TextLines::split(text), lines);
    }
};

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
