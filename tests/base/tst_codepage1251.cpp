/*
 * Checks the conversion between QString and Windows-1251 bytes in both directions. One table holds
 * texts that must survive encode() and decode(), another holds characters that encode() must turn
 * into a question mark. A last test sends the 256 byte values through decode() and back, which
 * shows that the mapping is one to one.
 */
#include "base/CodePage1251.h"

#include <QSet>
#include <QTest>

namespace {

// N counts the closing NUL of the literal, so N - 1 bytes are taken. The length is explicit, which
// keeps a NUL inside the text: raw("\x00\t") gives two bytes.
template <qsizetype N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

QString cyrillicAlphabet()
{
    QString text;
    // А to я is one run of 64 code points, U+0410 to U+044F, as are the bytes 0xC0 to 0xFF. Ё and
    // ё lie outside it and have their own row.
    for (char16_t c = u'А'; c <= u'я'; ++c)
        text += QChar(c);
    return text;
}

QByteArray bytesFrom(int first, int last)
{
    QByteArray bytes;
    // An int counter can pass 255 and end the loop; an unsigned char would wrap to 0.
    for (int b = first; b <= last; ++b)
        bytes += char(b);
    return bytes;
}

} // namespace

class TestCodePage1251 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Text the code page holds, both ways.
    void bothWays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ASCII") << QStringLiteral("Top=10; [Form] ~") << raw("Top=10; [Form] ~");
        QTest::newRow("control characters")
            << QStringView(u"\x0000\t\r\n\x007f", 5).toString() << raw("\x00\t\r\n\x7f");
        QTest::newRow("Cyrillic А..я") << cyrillicAlphabet() << bytesFrom(0xC0, 0xFF);
        QTest::newRow("Ёё") << QStringLiteral("Ёё") << raw("\xA8\xB8");
        QTest::newRow("degree sign") << QStringLiteral("°") << raw("\xB0");
        QTest::newRow("numero sign") << QStringLiteral("№") << raw("\xB9");
        QTest::newRow("euro sign") << QStringLiteral("€") << raw("\x88");
        QTest::newRow("dashes and quotes")
            << QStringLiteral("–—«»„“") << raw("\x96\x97\xAB\xBB\x84\x93");
        QTest::newRow("Ukrainian and Belarusian letters")
            << QStringLiteral("ҐґЄєІіЇїЎў") << raw("\xA5\xB4\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2");
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << raw("\xA0");
        QTest::newRow("sound file") << QStringLiteral("Windows XP - ошибка.wav")
                                    << raw("Windows XP - \xEE\xF8\xE8\xE1\xEA\xE0.wav");
    }

    void bothWays()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage1251::encode(text), bytes);
        QCOMPARE(CodePage1251::decode(bytes), text);
    }

    void outsideTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1 letter") << QStringLiteral("é") << QByteArray("?");
        QTest::newRow("CJK between letters") << QStringLiteral("a漢b") << QByteArray("a?b");
        // À is U+00C0, while byte 0xC0 means the Cyrillic А, so its code must not go out as a
        // byte.
        QTest::newRow("Latin-1 byte value of a Cyrillic letter")
            << QStringLiteral("\u00C0") << QByteArray("?");
        // Two QChars but one character, hence a single question mark.
        QTest::newRow("pair of surrogates") << QStringLiteral("x😀y") << QByteArray("x?y");
        // The y must stay: a high surrogate without its partner takes nothing after it along.
        QTest::newRow("lone high surrogate")
            << QStringView(u"x\xD83Dy", 3).toString() << QByteArray("x?y");
        QTest::newRow("lone low surrogate")
            << QStringView(u"x\xDE00y", 3).toString() << QByteArray("x?y");
        QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << QByteArray("?");
    }

    void outsideTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CodePage1251::encode(text), bytes);
    }

    void everyByteSurvives()
    {
        // Byte 0x98 has no character in Windows-1251, yet it too must come back unchanged.
        const QByteArray all = bytesFrom(0, 255);
        const QString text = CodePage1251::decode(all);
        // Checked before the loop, which indexes text up to 255.
        QCOMPARE(text.size(), all.size());
        QCOMPARE(CodePage1251::encode(text), all);
        QSet<QChar> distinct;
        for (int b = 0; b < 256; ++b) {
            QCOMPARE(CodePage1251::decodeByte(static_cast<unsigned char>(b)), text[b]);
            distinct.insert(text[b]);
        }
        QCOMPARE(distinct.size(), 256);
    }
};

QTEST_GUILESS_MAIN(TestCodePage1251)
#include "tst_codepage1251.moc"
