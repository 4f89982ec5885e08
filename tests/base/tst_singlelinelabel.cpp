/*
 * Renders a SingleLineLabel and a QLabel with the same text, alignment, size and enabled state,
 * and requires the two pictures to be equal pixel for pixel. QLabel itself is the reference, so no
 * expected images are stored and the rows only name inputs.
 */
#include "base/SingleLineLabel.h"

#include <QTest>

class TestSingleLineLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Wherever its alignment puts the text, the label must look as QLabel does.
    void looksLikeAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("enabled");
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        // A default QSize() is -1 by -1 and so not valid, which makes the test size each label by
        // its own sizeHint(). Such a row compares the hints as well, because images of different
        // sizes are unequal.
        QTest::newRow("a time at its size") << QStringLiteral("0:17:49") << left << QSize() << true;
        QTest::newRow("a longer time in a wider label")
            << QStringLiteral("10:00:00") << left << QSize(120, 30) << true;
        QTest::newRow("right") << QStringLiteral("9:59:59")
                               << int(Qt::AlignRight | Qt::AlignVCenter) << QSize(120, 31) << true;
        QTest::newRow("centred") << QStringLiteral("21.12.24") << int(Qt::AlignCenter)
                                 << QSize(121, 30) << true;
        QTest::newRow("top") << QStringLiteral("0:00:00") << int(Qt::AlignLeft | Qt::AlignTop)
                             << QSize(80, 40) << true;
        QTest::newRow("bottom") << QStringLiteral("0:00:00") << int(Qt::AlignLeft | Qt::AlignBottom)
                                << QSize(80, 40) << true;
        QTest::newRow("disabled") << QStringLiteral("12:34:56") << left << QSize() << false;
        QTest::newRow("empty") << QString() << left << QSize(40, 20) << true;
    }

    void looksLikeAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QSize, size);
        QFETCH(bool, enabled);
        QLabel plain(text);
        SingleLineLabel single(text);
        // The cast gives both elements the type QLabel*, without which the list's type could not
        // be deduced.
        for (QLabel* label : {&plain, static_cast<QLabel*>(&single)}) {
            label->setAlignment(Qt::Alignment(alignment));
            label->setEnabled(enabled);
            label->setAutoFillBackground(true);
            label->resize(size.isValid() ? size : label->sizeHint());
        }
        QCOMPARE(single.grab().toImage(), plain.grab().toImage());
    }
};

QTEST_MAIN(TestSingleLineLabel)
#include "tst_singlelinelabel.moc"
