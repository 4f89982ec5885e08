/*
 * Checks IniFile against real files: what it reads from well-formed, damaged, oversized and
 * foreign content, which bytes a write leaves behind, and when a write is refused. init() gives
 * each test its own folder; many tests put exact bytes at iniPath() with writeRaw(), call IniFile,
 * and compare the value read or the whole file through readRaw(). The rules of the format are
 * spelled out as rows of the _data() tables. Several write tests also list the folder, to show
 * that no temporary file stays behind.
 */
#include "base/IncubatorName.h"
#include "base/IniFile.h"
#include "tests/support/FileSizeLimit.h"
#include "translations/InterfaceLanguage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Bytes of a literal, embedded NULs included.
template <qsizetype N> QByteArray raw(const char (&text)[N])
{
    // N counts the closing NUL of the literal, which N - 1 drops, and the explicit length keeps
    // the NULs inside. For "a\x00z" N is 4 and the array gets 3 bytes, where a conversion from a
    // plain char pointer would stop after the a.
    return QByteArray(text, N - 1);
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Only a path: init() creates no file, so a test starts without settings unless it writes
    // them.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("settings.ini")); }

    // Replaces whatever the file held. It is opened without the Text flag, so CR, LF and NUL reach
    // the disk as given, and the destructor closes it before the test goes on.
    void writeRaw(const QByteArray& bytes) const
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A file that is missing or cannot be opened reads as no bytes, which fails against a
    // non-empty expectation.
    QByteArray readRaw() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // At the settings file's path: a "folder", a "fifo", a link to /dev/zero ("zero"), a
    // "dangling" link, a file of 1 MB and a byte ("large"), or one of 1 MB ("limit") that
    // holds Top=7 of [Form].
    void place(const QString& kind) const
    {
        const QString path = iniPath();
        // Ends in ";" so that the blanks added below belong to a comment line and Top=7 stays
        // readable.
        const QByteArray start("[Form]\r\nTop=7\r\n;");
        if (kind == u"folder") {
            QVERIFY(QDir(m_dir->path()).mkdir(u"settings.ini"_s));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(m_dir->filePath(u"gone.ini"_s), path));
        } else {
            // The start takes 16 bytes, so "limit" gets 1048560 blanks and is 1048576 bytes long;
            // for "large" the comparison adds 1, which makes the file one byte longer.
            writeRaw(start + QByteArray(1024 * 1024 - start.size() + (kind == u"large"), ' '));
        }
    }

    static QStringList entriesIn(const QString& folder)
    {
        // Hidden and System bring in dot files, FIFOs and dangling links, so a leftover of a write
        // cannot escape the comparison.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Set by readOnlyPlaces() before it takes the rights away; empty means that cleanup() has
    // nothing to restore.
    QString m_lockedFolder;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // A folder left read-only would keep the temporary folder from being removed.
        if (!m_lockedFolder.isEmpty())
            QFile::setPermissions(m_lockedFolder,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Cleared so that the next cleanup does not touch a path that is gone. Removing the folder
        // comes last, as it needs the rights given back above.
        m_lockedFolder.clear();
        m_dir.reset();
    }

    // The last extension of the file name gives way to .ini; a name without one gets .ini
    // appended.
    void pathForExecutable_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no extension") << QStringLiteral("/opt/x/incubator-monitor")
                                      << QStringLiteral("/opt/x/incubator-monitor.ini");
        QTest::newRow("exe") << QStringLiteral("C:/Program Files/Incubator/Incubator.exe")
                             << QStringLiteral("C:/Program Files/Incubator/Incubator.ini");
        // The dot of "x.d" stands before the last slash, so it is no extension of "monitor".
        QTest::newRow("dot in a folder name")
            << QStringLiteral("/opt/x.d/monitor") << QStringLiteral("/opt/x.d/monitor.ini");
        QTest::newRow("only the last extension")
            << QStringLiteral("/opt/x/monitor.v2.exe") << QStringLiteral("/opt/x/monitor.v2.ini");
        QTest::newRow("relative") << QStringLiteral("monitor.exe") << QStringLiteral("monitor.ini");
        // A leading dot marks a hidden name, not an extension: ".monitor" must not shrink to
        // ".ini".
        QTest::newRow("hidden file")
            << QStringLiteral("/opt/x/.monitor") << QStringLiteral("/opt/x/.monitor.ini");
    }

    void pathForExecutable()
    {
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        QCOMPARE(IniFile::pathForExecutable(executable), expected);
    }

    // Every row asks for T1_hi in [Alarm] and must not find it, whatever similar line the file
    // holds.
    void missingGivesDefaults_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        const QString alarm = QStringLiteral("Alarm");
        const QString t1Hi = QStringLiteral("T1_hi");
        QTest::newRow("no file") << false << QByteArray() << alarm << t1Hi;
        QTest::newRow("empty file") << true << QByteArray() << alarm << t1Hi;
        QTest::newRow("no section") << true << raw("[Form]\r\nT1_hi=380\r\n") << alarm << t1Hi;
        QTest::newRow("no key") << true << raw("[Alarm]\r\nT1_lo=360\r\n") << alarm << t1Hi;
        QTest::newRow("key in another section")
            << true << raw("[Form]\r\nT1_hi=380\r\n[Alarm]\r\nT2_hi=1\r\n") << alarm << t1Hi;
        QTest::newRow("key before any section")
            << true << raw("T1_hi=380\r\n[Alarm]\r\n") << alarm << t1Hi;
        // The search ends with the first [Alarm]; a later section of the same name is not joined
        // to it.
        QTest::newRow("key only in a second section of the name")
            << true << raw("[Alarm]\r\nT1_lo=360\r\n[Alarm]\r\nT1_hi=380\r\n") << alarm << t1Hi;
        QTest::newRow("key without =") << true << raw("[Alarm]\r\nT1_hi\r\n") << alarm << t1Hi;
        // Without "]" the line opens no section, so T1_hi stands before any section and is out of
        // reach.
        QTest::newRow("header without ]")
            << true << raw("[Alarm\r\nT1_hi=380\r\n") << alarm << t1Hi;
        QTest::newRow("longer key") << true << raw("[Alarm]\r\nT1_high=380\r\n") << alarm << t1Hi;
        QTest::newRow("longer section")
            << true << raw("[Alarms]\r\nT1_hi=380\r\n") << alarm << t1Hi;
        QTest::newRow("commented-out key")
            << true << raw("[Alarm]\r\n;T1_hi=380\r\n") << alarm << t1Hi;
    }

    void missingGivesDefaults()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        if (fileExists)
            writeRaw(content);
        const IniFile ini(iniPath());
        // The string and the number are unlikely values, and the bool is asked with both defaults,
        // since one alone could agree with a wrongly read value.
        QCOMPARE(ini.readString(section, key, QStringLiteral("default")),
                 QStringLiteral("default"));
        QCOMPARE(ini.readInteger(section, key, -77), -77);
        QCOMPARE(ini.readBool(section, key, true), true);
        QCOMPARE(ini.readBool(section, key, false), false);
        // Reading must not create the file.
        QCOMPARE(QFile::exists(iniPath()), fileExists);
    }

    // The rows cover what is tolerated around a key and what belongs to its value. Names are
    // compared without regard to case, blanks around key and value are trimmed, and the first
    // match wins.
    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString alarm = QStringLiteral("Alarm");
        const QString t1Hi = QStringLiteral("T1_hi");
        QTest::newRow("plain") << raw("[Alarm]\r\nT1_hi=37,5\r\n") << alarm << t1Hi
                               << QStringLiteral("37,5");
        QTest::newRow("blanks around key and value") << raw("[Alarm]\r\n  T1_hi \t=  37,5 \t\r\n")
                                                     << alarm << t1Hi << QStringLiteral("37,5");
        QTest::newRow("blanks inside the value kept")
            << raw("[Alarm]\r\nT1_hi=a  b\r\n") << alarm << t1Hi << QStringLiteral("a  b");
        QTest::newRow("lower-case section")
            << raw("[alarm]\r\nT1_hi=1\r\n") << alarm << t1Hi << QStringLiteral("1");
        QTest::newRow("mixed-case key")
            << raw("[Alarm]\r\nt1_HI=1\r\n") << alarm << t1Hi << QStringLiteral("1");
        QTest::newRow("caller's case differs")
            << raw("[Alarm]\r\nT1_hi=1\r\n") << QStringLiteral("ALARM") << QStringLiteral("t1_hi")
            << QStringLiteral("1");
        // "[Звук]" read as "ЗВУК".
        QTest::newRow("Cyrillic section in other case")
            << raw("[\xC7\xE2\xF3\xEA]\r\nT1_hi=1\r\n") << QStringLiteral("ЗВУК") << t1Hi
            << QStringLiteral("1");
        // Blanks are dropped both outside and inside the brackets, so " Alarm " is the section
        // Alarm.
        QTest::newRow("blanks around the header")
            << raw("  [ Alarm ]  \r\nT1_hi=1\r\n") << alarm << t1Hi << QStringLiteral("1");
        QTest::newRow("text after the header")
            << raw("[Alarm] ; limits\r\nT1_hi=1\r\n") << alarm << t1Hi << QStringLiteral("1");
        QTest::newRow("empty value") << raw("[Alarm]\r\nT1_hi=\r\n") << alarm << t1Hi << QString();
        // The line is split at its first "=", and the rest belongs to the value.
        QTest::newRow("= in the value")
            << raw("[Alarm]\r\nT1_hi=a=b\r\n") << alarm << t1Hi << QStringLiteral("a=b");
        QTest::newRow("; in the value")
            << raw("[Alarm]\r\nT1_hi=1 ; note\r\n") << alarm << t1Hi << QStringLiteral("1 ; note");
        QTest::newRow("LF breaks")
            << raw("[Form]\nTop=1\n[Alarm]\nT1_hi=2\n") << alarm << t1Hi << QStringLiteral("2");
        QTest::newRow("CR breaks")
            << raw("[Form]\rTop=1\r[Alarm]\rT1_hi=2\r") << alarm << t1Hi << QStringLiteral("2");
        QTest::newRow("no break at the end")
            << raw("[Alarm]\r\nT1_hi=2") << alarm << t1Hi << QStringLiteral("2");
        QTest::newRow("first of two keys")
            << raw("[Alarm]\r\nT1_hi=1\r\nT1_hi=2\r\n") << alarm << t1Hi << QStringLiteral("1");
        // [alarm] is the same name as [Alarm], so the second section is passed over.
        QTest::newRow("first of two sections")
            << raw("[Alarm]\r\nT1_hi=1\r\n[alarm]\r\nT1_hi=2\r\n") << alarm << t1Hi
            << QStringLiteral("1");
        // "[Broken" is treated as an ordinary line, so the T1_hi below it still belongs to
        // [Alarm].
        QTest::newRow("header without ] does not end the section")
            << raw("[Alarm]\r\n[Broken\r\nT1_hi=3\r\n") << alarm << t1Hi << QStringLiteral("3");
        QTest::newRow("line with empty key before the key")
            << raw("[Alarm]\r\n=x\r\nT1_hi=4\r\n") << alarm << t1Hi << QStringLiteral("4");
        // Windows-1251 defines no character for the byte 0x98; it comes back as U+0098 instead of
        // a replacement mark. The explicit length of 4 is needed because the expected text holds a
        // NUL.
        QTest::newRow("NUL and 0x98 bytes in the value")
            << raw("[Alarm]\r\nT1_hi=a\x00\x98z\r\n") << alarm << t1Hi
            << QStringView(u"a\x0000\x0098z", 4).toString();
    }

    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeRaw(content);
        QCOMPARE(IniFile(iniPath()).readString(section, key, QStringLiteral("default")), expected);
    }

    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // Must equal the default that readInteger() passes, as a row expecting this value means
        // that the text was refused.
        const int fallback = -77;
        QTest::newRow("decimal") << QByteArray("380") << 380;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << -5;
        QTest::newRow("plus sign") << QByteArray("+5") << 5;
        QTest::newRow("blanks around") << QByteArray("  12  ") << 12;
        QTest::newRow("hex 0x") << QByteArray("0x0A") << 10;
        QTest::newRow("hex 0X upper and lower digits") << QByteArray("0X1f") << 31;
        QTest::newRow("colour") << QByteArray("0x00FF8000") << 0x00FF8000;
        QTest::newRow("largest") << QByteArray("2147483647") << std::numeric_limits<int>::max();
        QTest::newRow("smallest") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
        // 2147483647 is the largest int, so this row and the next lie one step past either end:
        // the number is refused, neither wrapped around nor held at the limit.
        QTest::newRow("above 32 bits") << QByteArray("2147483648") << fallback;
        QTest::newRow("below 32 bits") << QByteArray("-2147483649") << fallback;
        // Read as 4294967295, which is out of range, and not as the bit pattern of -1.
        QTest::newRow("hex above 32 bits") << QByteArray("0xFFFFFFFF") << fallback;
        QTest::newRow("far above 64 bits") << QByteArray("99999999999999999999999") << fallback;
        QTest::newRow("word") << QByteArray("red") << fallback;
        // The whole text has to be a number and no leading part is taken, so "12px" is not 12 and
        // "37,5" is not 37.
        QTest::newRow("digits then word") << QByteArray("12px") << fallback;
        QTest::newRow("decimal comma") << QByteArray("37,5") << fallback;
        QTest::newRow("empty") << QByteArray() << fallback;
        QTest::newRow("0x alone") << QByteArray("0x") << fallback;
        QTest::newRow("hex digit without 0x") << QByteArray("1f") << fallback;
    }

    void readInteger()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        writeRaw("[Color]\r\nBack=" + stored + "\r\n");
        QCOMPARE(IniFile(iniPath()).readInteger(u"Color", u"Back", -77), expected);
    }

    // A key held to its range reads any number as the nearer end of the range; one that is
    // not reads what the file holds, and its owner applies its own rule.
    void declaredRange_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("expected");
        // The key in the test allows 1 to 60 with a default of 10. So 40000000 reads as 60 when
        // held and as itself when not, -5 reads as 1, and text that is no number gives the default
        // 10 rather than an end of the range.
        QTest::newRow("inside") << QByteArray("30") << true << 30;
        QTest::newRow("huge") << QByteArray("40000000") << true << 60;
        QTest::newRow("huge, not held") << QByteArray("40000000") << false << 40000000;
        QTest::newRow("largest") << QByteArray("0x7fffffff") << true << 60;
        QTest::newRow("zero") << QByteArray("0") << true << 1;
        QTest::newRow("negative") << QByteArray("-5") << true << 1;
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << 1;
        QTest::newRow("smallest, not held") << QByteArray("-2147483648") << false << INT_MIN;
        QTest::newRow("not a number") << QByteArray("many") << true << 10;
    }

    void declaredRange()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, held);
        QFETCH(int, expected);
        writeRaw("[Notify]\r\nEvery=" + text + "\r\n");
        // In order: section, key, default, lowest value, highest value, and whether a number is
        // held to that range.
        const SettingKey<int> key{u"Notify", u"Every", 10, 1, 60, held};
        QCOMPARE(IniFile(iniPath()).read(key), expected);
    }

    void readBool_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // Where the text is a readable number, the default is the opposite of the expected answer,
        // so the default cannot pass for a value read.
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("0") << QByteArray("0") << true << false;
        QTest::newRow("2") << QByteArray("2") << false << true;
        QTest::newRow("-1") << QByteArray("-1") << false << true;
        QTest::newRow("hex zero") << QByteArray("0x0") << true << false;
        // Words are not understood, "yes" and "no" alike: the default comes back, so in the next
        // row "no" reads as true.
        QTest::newRow("word, default false") << QByteArray("yes") << false << false;
        QTest::newRow("word, default true") << QByteArray("no") << true << true;
        QTest::newRow("empty, default true") << QByteArray() << true << true;
        // 4294967296 is not zero, yet it does not fit an int, so it counts as unreadable and not
        // as true.
        QTest::newRow("out of range, default false") << QByteArray("4294967296") << false << false;
    }

    void readBool()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        writeRaw("[LogFile]\r\nEnabled=" + stored + "\r\n");
        QCOMPARE(IniFile(iniPath()).readBool(u"LogFile", u"Enabled", defaultValue), expected);
    }

    // A value reads back with at most 2047 characters, and the rows stand on both sides of that
    // limit.
    void longValueIsCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expectedLength");
        QTest::newRow("2046") << 2046 << 2046;
        QTest::newRow("2047") << 2047 << 2047;
        QTest::newRow("2048") << 2048 << 2047;
        QTest::newRow("3000") << 3000 << 2047;
    }

    void longValueIsCut()
    {
        QFETCH(int, length);
        QFETCH(int, expectedLength);
        QString value;
        // Cycling letters make the kept part recognisable: a cut at the wrong end would give other
        // text of the same length.
        for (int i = 0; i < length; ++i)
            value += QChar(u'a' + i % 26);
        IniFile ini(iniPath());
        ini.writeString(u"LogFile", u"Path", value);
        QCOMPARE(ini.readString(u"LogFile", u"Path", QString()), value.left(expectedLength));
    }

    void cyrillicStoredAs1251_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("sound file") << QStringLiteral("Windows XP - ошибка.wav")
                                    << raw("Windows XP - \xEE\xF8\xE8\xE1\xEA\xE0.wav");
        // The C is written as \x43 because a hex escape takes in every hex digit that follows it,
        // so "\xB0C" would be a single escape too large for a char.
        QTest::newRow("degree sign") << QStringLiteral("37,5 °C") << raw("37,5 \xB0\x43");
        QTest::newRow("numero sign") << QStringLiteral("№ 5") << raw("\xB9 5");
        QTest::newRow("Yo") << QStringLiteral("Ёлка ёж") << raw("\xA8\xEB\xEA\xE0 \xB8\xE6");
    }

    void cyrillicStoredAs1251()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        IniFile ini(iniPath());
        // Section and key are Cyrillic too, so the check covers the encoding of names as well as
        // of values.
        ini.writeString(u"Звук", u"Файл", value);
        // "[Звук]", "Файл=".
        QCOMPARE(readRaw(), "[\xC7\xE2\xF3\xEA]\r\n\xD4\xE0\xE9\xEB=" + bytes + "\r\n");
        QCOMPARE(ini.readString(u"Звук", u"Файл", QString()), value);
    }

    void writeKeepsTheRest_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // Every row writes Top in the section Form.
        const QString ten = QStringLiteral("10");
        // A missing file and an empty one end up the same: the section is created with no blank
        // line before it.
        QTest::newRow("new file") << false << QByteArray() << ten << raw("[Form]\r\nTop=10\r\n");
        QTest::newRow("empty file") << true << QByteArray() << ten << raw("[Form]\r\nTop=10\r\n");
        QTest::newRow("value replaced, all else kept")
            << true
            << raw("; settings\r\n\r\n[Form]\r\nLeft=5\r\nTop=3\r\nWidth=800\r\n\r\n"
                   "unknown line\r\n[Alarm]\r\nT1_hi=380\r\n")
            << ten
            << raw("; settings\r\n\r\n[Form]\r\nLeft=5\r\nTop=10\r\nWidth=800\r\n\r\n"
                   "unknown line\r\n[Alarm]\r\nT1_hi=380\r\n");
        // The names stay as the file spells them, but the line is written anew as key=value, so
        // its indent and the blanks around "=" go.
        QTest::newRow("file's spelling of section and key kept")
            << true << raw("[FORM]\r\n  tOP = 3\r\n") << ten << raw("[FORM]\r\ntOP=10\r\n");
        // The new key goes after the last line that is not blank, so the gap before [Alarm] still
        // separates the sections.
        QTest::newRow("key added before the section's blank lines")
            << true << raw("[Form]\r\nLeft=5\r\n\r\n\r\n[Alarm]\r\nT1_hi=380\r\n") << ten
            << raw("[Form]\r\nLeft=5\r\nTop=10\r\n\r\n\r\n[Alarm]\r\nT1_hi=380\r\n");
        QTest::newRow("key added to an empty section")
            << true << raw("[Form]\r\n\r\n[Alarm]\r\n") << ten
            << raw("[Form]\r\nTop=10\r\n\r\n[Alarm]\r\n");
        QTest::newRow("key added to the last section, no break at the end")
            << true << raw("[Alarm]\r\nT1_hi=380\r\n[Form]\r\nLeft=5") << ten
            << raw("[Alarm]\r\nT1_hi=380\r\n[Form]\r\nLeft=5\r\nTop=10\r\n");
        // A blank line is put before a new section; the file of the next row already ends with one
        // and gets no second.
        QTest::newRow("section added at the end")
            << true << raw("[Alarm]\r\nT1_hi=380\r\n") << ten
            << raw("[Alarm]\r\nT1_hi=380\r\n\r\n[Form]\r\nTop=10\r\n");
        QTest::newRow("section added after a blank line")
            << true << raw("[Alarm]\r\nT1_hi=380\r\n\r\n") << ten
            << raw("[Alarm]\r\nT1_hi=380\r\n\r\n[Form]\r\nTop=10\r\n");
        QTest::newRow("only the first section changed")
            << true << raw("[Form]\r\nTop=1\r\n[Alarm]\r\n[form]\r\nTop=2\r\n") << ten
            << raw("[Form]\r\nTop=10\r\n[Alarm]\r\n[form]\r\nTop=2\r\n");
        QTest::newRow("only the first key changed") << true << raw("[Form]\r\nTop=1\r\nTop=2\r\n")
                                                    << ten << raw("[Form]\r\nTop=10\r\nTop=2\r\n");
        // The whole file is written with CR LF, including lines that the write does not concern.
        QTest::newRow("LF and CR breaks become CR LF")
            << true << raw("[Form]\nLeft=5\rTop=3\n") << ten
            << raw("[Form]\r\nLeft=5\r\nTop=10\r\n");
        // "[broken" opens no section, so the Top=3 after it is a key of [Form] and is the one
        // replaced.
        QTest::newRow("junk lines and a broken header kept")
            << true << raw("[Form]\r\n; comment\r\n=no key\r\n[broken\r\nTop=3\r\n") << ten
            << raw("[Form]\r\n; comment\r\n=no key\r\n[broken\r\nTop=10\r\n");
        // NUL, 0x98 and control bytes in another section come back exactly as they were.
        QTest::newRow("bytes of every kind kept")
            << true << raw("[Junk]\r\n\x98\xC0\x00\xFF=\x01\r\n[Form]\r\nTop=3\r\n") << ten
            << raw("[Junk]\r\n\x98\xC0\x00\xFF=\x01\r\n[Form]\r\nTop=10\r\n");
        QTest::newRow("empty value")
            << true << raw("[Form]\r\nTop=3\r\n") << QString() << raw("[Form]\r\nTop=\r\n");
        // Each CR or LF becomes one blank, so CR LF gives two: "a\r\nb" is stored as "a  b". A
        // break kept in the value would split it over two lines of the file, and the rest would be
        // lost to the key.
        QTest::newRow("line breaks in the value become blanks")
            << true << raw("[Form]\r\nTop=3\r\n") << QStringLiteral("a\r\nb\nc\rd")
            << raw("[Form]\r\nTop=a  b c d\r\n");
    }

    void writeKeepsTheRest()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (fileExists)
            writeRaw(before);
        IniFile(iniPath()).writeString(u"Form", u"Top", value);
        QCOMPARE(readRaw(), after);
        // Only the settings file remains: anything a write puts beside it must be gone.
        QCOMPARE(entriesIn(m_dir->path()), QStringList{QStringLiteral("settings.ini")});
    }

    void writeInteger_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("positive") << 380 << QByteArray("380");
        QTest::newRow("zero") << 0 << QByteArray("0");
        QTest::newRow("negative") << -5 << QByteArray("-5");
        // Numbers are written in decimal, even one given in hex: 0x00FF8000 is 16744448.
        QTest::newRow("colour") << 0x00FF8000 << QByteArray("16744448");
        QTest::newRow("largest") << std::numeric_limits<int>::max() << QByteArray("2147483647");
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << QByteArray("-2147483648");
    }

    void writeInteger()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, text);
        IniFile ini(iniPath());
        ini.writeInteger(u"Font", u"Size", value);
        QCOMPARE(readRaw(), "[Font]\r\nSize=" + text + "\r\n");
        QCOMPARE(ini.readInteger(u"Font", u"Size", 12345), value);
    }

    void writeBool_data()
    {
        QTest::addColumn<bool>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("true") << true << QByteArray("1");
        QTest::newRow("false") << false << QByteArray("0");
    }

    void writeBool()
    {
        QFETCH(bool, value);
        QFETCH(QByteArray, text);
        IniFile ini(iniPath());
        ini.writeBool(u"ScrollBar", u"Visible", value);
        QCOMPARE(readRaw(), "[ScrollBar]\r\nVisible=" + text + "\r\n");
        // The default is the opposite value, so the check fails if the key is not found.
        QCOMPARE(ini.readBool(u"ScrollBar", u"Visible", !value), value);
    }

    void nothingIsCached()
    {
        // Two objects on one path: what one writes, the other must see without being opened again.
        IniFile writer(iniPath());
        const IniFile reader(iniPath());
        writer.writeInteger(u"Form", u"Top", 1);
        QCOMPARE(reader.readInteger(u"Form", u"Top", 0), 1);

        // An edit made meanwhile by someone else survives the next write.
        writeRaw(readRaw() + "Left=7\r\n");
        // The write starts from the file as it is now, so Left=7, which did not come from the
        // writer, is kept.
        writer.writeInteger(u"Form", u"Top", 2);
        QCOMPARE(readRaw(), QByteArray("[Form]\r\nTop=2\r\nLeft=7\r\n"));

        QVERIFY(QFile::remove(iniPath()));
        QCOMPARE(reader.readInteger(u"Form", u"Top", -1), -1);
        // After the removal the file begins anew with Width alone; Top would come back if the
        // writer remembered its earlier content.
        writer.writeInteger(u"Form", u"Width", 3);
        QCOMPARE(readRaw(), QByteArray("[Form]\r\nWidth=3\r\n"));
    }

    void unchangedFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("the value it holds") << QByteArray("[Form]\r\nTop=3\r\n") << false;
        QTest::newRow("the value under the file's spelling")
            << QByteArray("[form]\r\ntop=3\r\n") << false;
        QTest::newRow("another value") << QByteArray("[Form]\r\nTop=4\r\n") << true;
        // What counts is whether the bytes would change, not whether the value does: "Top = 3"
        // already holds 3, but it would be written as "Top=3", so the file is replaced.
        QTest::newRow("the value with blanks") << QByteArray("[Form]\r\nTop = 3\r\n") << true;
        QTest::newRow("LF line breaks") << QByteArray("[Form]\nTop=3\n") << true;
    }

    // Every owner writes its keys at the exit; on a slow disk each needless replacement waits
    // for its own sync while the window is held.
    void unchangedFileIsLeftAlone()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, replaced);
        writeRaw(before);
        // 100 days back, so that even a rewrite right after the setup changes the time; whole
        // seconds leave no fraction to be lost in the comparison.
        const QDateTime longAgo =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 100 * 86400);
        {
            QFile file(iniPath());
            // ReadWrite leaves the content alone, where WriteOnly would empty the file. The time
            // can be set only while the file is open, and the block closes it before IniFile
            // starts.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        IniFile ini(iniPath());
        // A write that finds nothing to change still reports success.
        QVERIFY(ini.writeInteger(u"Form", u"Top", 3).isOk());
        QCOMPARE(QFileInfo(iniPath()).lastModified() != longAgo, replaced);
        QCOMPARE(ini.readInteger(u"Form", u"Top", 0), 3);
    }

    void refusedWrite_data()
    {
        QTest::addColumn<QString>("iniName");
        QTest::addColumn<QString>("folderInTheWay");
        QTest::addColumn<QString>("fileInTheWay");
        QTest::newRow("a folder where the file belongs")
            << QStringLiteral("settings.ini") << QStringLiteral("settings.ini") << QString();
        // The path runs through a plain file, so the folder it names can be neither used nor
        // created.
        QTest::newRow("a file where the folder belongs")
            << QStringLiteral("настройки/settings.ini") << QString() << QStringLiteral("настройки");
    }

    // These hold whatever the rights of the user running the test.
    void refusedWrite()
    {
        QFETCH(QString, iniName);
        QFETCH(QString, folderInTheWay);
        QFETCH(QString, fileInTheWay);
        const QByteArray blockerContent("[Form]\r\nTop=3\r\n");
        if (!folderInTheWay.isEmpty())
            QVERIFY(QDir(m_dir->path()).mkdir(folderInTheWay));
        if (!fileInTheWay.isEmpty()) {
            QFile file(m_dir->filePath(fileInTheWay));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(blockerContent);
        }
        // Taken once the obstacle is in place, so the later comparison shows that the refused
        // write added and removed nothing.
        const QStringList entriesBefore = entriesIn(m_dir->path());
        const QString path = m_dir->filePath(iniName);

        IniFile ini(path);
        const Result refused = ini.writeInteger(u"Form", u"Top", 10);
        QVERIFY(!refused.isOk());
        QCOMPARE(refused.message(), QStringLiteral("Unable to write to ") + path);
        // Later writes are not attempted, and keep the first refusal.
        QVERIFY(!ini.writeInteger(u"Form", u"Left", 10).isOk());
        QCOMPARE(ini.writeStatus().message(), refused.message());
        QCOMPARE(entriesIn(m_dir->path()), entriesBefore);
        if (!folderInTheWay.isEmpty())
            QVERIFY(entriesIn(m_dir->filePath(folderInTheWay)).isEmpty());
        if (!fileInTheWay.isEmpty()) {
            QFile file(m_dir->filePath(fileInTheWay));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), blockerContent);
        }
    }

    // A disk that fills during the rewrite: refused, and the file keeps all it held.
    void fullDiskLeavesTheFileWhole()
    {
        const QByteArray before("[Form]\r\nTop=3\r\n[Notify]\r\nNtfyTopic=incubator\r\n");
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
        file.close();
        IniFile ini(iniPath());
        // The warning is expected: the test fails if it does not come. EFBIG is the error for a
        // write past the file size limit.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Settings not written to ") + iniPath() +
                                        QStringLiteral(" - ") + qt_error_string(EFBIG)));
        // The limit equals the present 46 bytes and Left=10 with its line break needs 9 more, so
        // the rewritten content cannot fit. The limit object lives only inside the lambda, so the
        // checks below run after it is gone.
        const Result refused = [&] {
            const FileSizeLimit limit{rlim_t(before.size())};
            return ini.writeInteger(u"Form", u"Left", 10);
        }();
        QVERIFY(!refused.isOk());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void readOnlyPlaces_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("fileReadable");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("written");
        QTest::newRow("read-only folder, no file") << false << false << false << false << false;
        // With the folder locked no new file can be made beside the old one, yet the write has to
        // succeed, so it must go into the existing file.
        QTest::newRow("read-only folder, writable file") << false << true << true << true << true;
        QTest::newRow("read-only folder, read-only file")
            << false << true << true << false << false;
        // The rights of the folder would allow the file to be replaced, but the file's own
        // read-only mark is respected.
        QTest::newRow("read-only file") << true << true << true << false << false;
        // Rewriting it would lose every key but the one written.
        QTest::newRow("unreadable file") << true << true << false << true << false;
    }

    void readOnlyPlaces()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileExists);
        QFETCH(bool, fileReadable);
        QFETCH(bool, fileWritable);
        QFETCH(bool, written);
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("locked")));
        const QString path = folder + QStringLiteral("/settings.ini");
        const QByteArray before("[Form]\r\nTop=3\r\n");
        if (fileExists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
            file.close();
            // The rights are set after the content is written, since a read-only file could not be
            // opened for writing.
            QVERIFY(file.setPermissions((fileReadable ? QFile::ReadOwner : QFile::Permissions()) |
                                        (fileWritable ? QFile::WriteOwner : QFile::Permissions())));
        }
        // Noted before the lock is set, so that cleanup() can undo it even if a later check ends
        // the test early.
        m_lockedFolder = folder;
        // Locked in each row, also where a writable folder is wanted, because the probe needs it;
        // those rows get the rights back below.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        {
            // Root may create files in a read-only folder. If the probe can be created,
            // permissions decide nothing here and the row is skipped.
            QFile probe(folder + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("File permissions are not enforced for this user (root?), so no write "
                      "can be refused here");
            }
        }
        if (folderWritable)
            QVERIFY(QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QStringList entriesBefore = entriesIn(folder);

        IniFile ini(path);
        const Result result = ini.writeInteger(u"Form", u"Top", 10);
        QCOMPARE(result.isOk(), written);
        if (!written)
            QCOMPARE(result.message(), QStringLiteral("Unable to write to ") + path);
        QCOMPARE(entriesIn(folder), entriesBefore);
        QCOMPARE(QFile::exists(path), fileExists);
        if (fileExists) {
            QFile file(path);
            // Makes the unreadable file readable for the check; a locked folder does not prevent a
            // change to the rights of a file inside it.
            QVERIFY(file.setPermissions(QFile::ReadOwner));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), written ? QByteArray("[Form]\r\nTop=10\r\n") : before);
        }
    }

    void longLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString fallback = QStringLiteral("default");
        const qsizetype n = 100'000;
        QTest::newRow("letters") << QByteArray(n, 'a') << fallback;
        QTest::newRow("brackets") << QByteArray(n, '[') << fallback;
        QTest::newRow("closing brackets") << QByteArray(n, ']') << fallback;
        QTest::newRow("equals signs") << "[Form]\r\n" + QByteArray(n, '=') << fallback;
        QTest::newRow("NULs") << "[Form]\r\n" + QByteArray(n, '\0') << fallback;
        QTest::newRow("header without ]") << "[" + QByteArray(n, 'F') + "\r\nTop=1\r\n" << fallback;
        QTest::newRow("long header") << "[" + QByteArray(n, 'F') + "]\r\nTop=1\r\n" << fallback;
        // A key of 100000 letters T is not Top, and the short line behind it must still be found.
        QTest::newRow("long key") << "[Form]\r\n" + QByteArray(n, 'T') + "=1\r\nTop=2\r\n"
                                  << QStringLiteral("2");
        QTest::newRow("long value") << "[Form]\r\nTop=" + QByteArray(n, '7') + "\r\n"
                                    << QString(2047, u'7');
        // The 5 comes after 100000 blanks, so they have to be trimmed before the value is cut to
        // 2047 characters; cutting first would leave only blanks.
        QTest::newRow("long blanks around the value")
            << "[Form]\r\nTop=" + QByteArray(n, ' ') + "5" + QByteArray(n, '\t')
            << QStringLiteral("5");
    }

    void longLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        writeRaw(content);
        IniFile ini(iniPath());
        QCOMPARE(ini.readString(u"Form", u"Top", QStringLiteral("default")), expected);
        // Whatever the content, a value can then be written and read back; where [Form] is absent,
        // the write has to add it.
        ini.writeString(u"Form", u"Top", QStringLiteral("written"));
        QCOMPARE(ini.readString(u"Form", u"Top", QString()), QStringLiteral("written"));
    }

    // The same settings as an editor may save them: read alike, and written back in the
    // encoding they came in, byte-order mark and all.
    void encodingsReadAlike_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // 0x16A is 256 + 96 + 10 = 362, the number the test expects for T1_LOW.
        const QString text = QStringLiteral("[Incubator]\r\nName=Выводной\r\n"
                                            "[Alarm]\r\nT1_HI=381\r\nT1_LOW=0x16A\r\n");
        QString written = text;
        written.replace(QStringLiteral("Выводной"), QStringLiteral("Ёлка № 2"));
        // Puts the byte-order mark first and then each code unit as two bytes. "Ё" is U+0401, so
        // little-endian gives 01 04 and big-endian 04 01.
        const auto utf16 = [](const QString& t, bool bigEndian) {
            QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
            for (const QChar c : t) {
                const char low = char(c.unicode() & 0xFF);
                const char high = char(c.unicode() >> 8);
                bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
            }
            return bytes;
        };
        // "Выводной", "Ёлка № 2".
        QTest::newRow("Windows-1251") << "[Incubator]\r\nName=\xC2\xFB\xE2\xEE\xE4\xED\xEE\xE9\r\n"
                                         "[Alarm]\r\nT1_HI=381\r\nT1_LOW=0x16A\r\n"_ba
                                      << "[Incubator]\r\nName=\xA8\xEB\xEA\xE0 \xB9 2\r\n"
                                         "[Alarm]\r\nT1_HI=381\r\nT1_LOW=0x16A\r\n"_ba;
        // There is no mark here; the encoding shows only in the Cyrillic bytes being valid UTF-8.
        QTest::newRow("UTF-8") << text.toUtf8() << written.toUtf8();
        QTest::newRow("UTF-8 with BOM")
            << "\xEF\xBB\xBF"_ba + text.toUtf8() << "\xEF\xBB\xBF"_ba + written.toUtf8();
        QTest::newRow("UTF-16 LE") << utf16(text, false) << utf16(written, false);
        QTest::newRow("UTF-16 BE") << utf16(text, true) << utf16(written, true);
    }

    void encodingsReadAlike()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRaw(before);
        IniFile ini(iniPath());
        QCOMPARE(IncubatorName::read(ini), QStringLiteral("Выводной"));
        QCOMPARE(ini.readInteger(u"Alarm", u"T1_HI", 0), 381);
        QCOMPARE(ini.readInteger(u"Alarm", u"T1_LOW", 0), 362);
        QVERIFY(IncubatorName::write(ini, QStringLiteral("Ёлка № 2")));
        // Comparing the whole file shows that the lines the write did not concern keep their
        // encoding too, and that the mark is there exactly once.
        QCOMPARE(readRaw(), after);
    }

    // Only bytes beyond ASCII that are valid UTF-8 make a file UTF-8; a file that has none
    // yet stays in the program's own code page.
    void encodingOfPlainFiles_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("ASCII only") << "[Form]\r\nTop=1\r\n"_ba
                                    << "[Form]\r\nTop=1\r\nName=\xC2\xFB\r\n"_ba;
        // "Вы" in UTF-8 cut after its first byte.
        QTest::newRow("broken UTF-8") << "[Form]\r\nTop=\xD0\x92\xD1\r\n"_ba
                                      << "[Form]\r\nTop=\xD0\x92\xD1\r\nName=\xC2\xFB\r\n"_ba;
        // C2 B0 is the degree sign in UTF-8 and enough to settle the encoding, so "Вы" is added as
        // four UTF-8 bytes. In the two rows above it takes two bytes of Windows-1251.
        QTest::newRow("UTF-8 of a sign")
            << "[Form]\r\nTop=\xC2\xB0\r\n"_ba
            << "[Form]\r\nTop=\xC2\xB0\r\nName=\xD0\x92\xD1\x8B\r\n"_ba;
    }

    void encodingOfPlainFiles()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRaw(before);
        IniFile ini(iniPath());
        QVERIFY(ini.writeString(u"Form", u"Name", QStringLiteral("Вы")));
        QCOMPARE(readRaw(), after);
    }

    // Nothing but a regular file of a settings file's size is read or replaced: reads give the
    // defaults at once (a FIFO never blocks them), writes are refused, the path keeps what is
    // there.
    void onlyARegularFileIsUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << u"folder"_s << u"a folder, not a file"_s;
        QTest::newRow("a FIFO") << u"fifo"_s << u"not a regular file"_s;
        QTest::newRow("a link to /dev/zero") << u"zero"_s << u"not a regular file"_s;
        QTest::newRow("a dangling link") << u"dangling"_s << u"a link to nothing"_s;
        QTest::newRow("1 MB and a byte") << u"large"_s << u"larger than 1 MB"_s;
        // Exactly 1048576 bytes are still accepted; the empty reason marks the row in which
        // reading must work.
        QTest::newRow("1 MB") << u"limit"_s << QString();
    }

    void onlyARegularFileIsUsed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = iniPath();
        place(kind);
        const QFileInfo before(path);

        // Takes the path alone and gives the reason for a refusal, whereas the reads through the
        // object below just return the default.
        const Result checked = IniFile::checkReadable(path);
        IniFile ini(path);
        if (reason.isEmpty()) {
            QVERIFY(checked);
            QCOMPARE(ini.readInteger(u"Form", u"Top", -1), 7);
            return;
        }
        // No interface language is installed here, so the message opens in both languages; the
        // reason is compared at its end, where the English half stands.
        QVERIFY2(checked.message().startsWith(
                     u"Файл настроек не прочитан / settings file not read: "_s + path + u": "_s) &&
                     checked.message().endsWith(reason),
                 qPrintable(checked.message()));
        QCOMPARE(ini.readInteger(u"Form", u"Top", -1), -1);
        QVERIFY(!ini.writeInteger(u"Form", u"Top", 10));
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(entriesIn(m_dir->path()), QStringList{u"settings.ini"_s});
    }

    // The refusal whole, as the settings dialog's box and the service's log give it with the
    // interface's language installed; without one, as the console gets it before any
    // settings are read, in both languages.
    void refusalInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        // "<path>" in these messages stands for the settings path, which is known only when the
        // test runs, as its folder is new for each row.
        QTest::addColumn<QString>("message");
        QTest::newRow("en: a folder")
            << u"en"_s << u"folder"_s << u"Settings file not read: <path>: a folder, not a file"_s;
        QTest::newRow("en: a FIFO")
            << u"en"_s << u"fifo"_s << u"Settings file not read: <path>: not a regular file"_s;
        QTest::newRow("en: a dangling link")
            << u"en"_s << u"dangling"_s << u"Settings file not read: <path>: a link to nothing"_s;
        QTest::newRow("en: too large")
            << u"en"_s << u"large"_s << u"Settings file not read: <path>: larger than 1 MB"_s;
        // Under Russian the text holds both languages, as it does with none installed; under
        // English the Russian half is gone.
        QTest::newRow("ru: a folder") << u"ru"_s << u"folder"_s
                                      << u"Файл настроек не прочитан / settings file not read: "
                                         u"<path>: это папка, а не файл / "
                                         "a folder, not a file"_s;
        QTest::newRow("none: too large")
            << QString() << u"large"_s
            << u"Файл настроек не прочитан / settings file not read: <path>: файл больше 1 МБ / "
               "larger than 1 MB"_s;
    }

    void refusalInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // An optional, because the row without a language must install nothing; in the others the
        // language stays until the test returns.
        std::optional<InterfaceLanguage> installed;
        if (!language.isEmpty())
            installed.emplace(language);
        place(kind);
        QCOMPARE(IniFile::checkReadable(iniPath()).message(),
                 message.replace(u"<path>"_s, iniPath()));
    }

    // Random files built from the bytes that matter to the reader, and any others: reads never
    // fail, a written key reads back, and a write changes no other key.
    void randomFiles()
    {
        // The fixed seed makes each run produce the same 400 files, so a failing round can be
        // repeated.
        QRandomGenerator random(20241221);
        // Brackets, "=", breaks, blanks and ";" shape the lines, the letters can form some of the
        // names asked for, and C0 and E0 are the capital and small Cyrillic А in Windows-1251.
        const QByteArray structural("[]=\r\n \t;AaKk\xC0\xE0\x98");
        // "A" and "a" name the same section; the last entry is the Cyrillic letter, which looks
        // alike but is another name.
        const QStringList sections{QStringLiteral("A"), QStringLiteral("a"),
                                   QStringLiteral("Alarm"), QStringLiteral("А")};
        const QStringList keys{QStringLiteral("K"), QStringLiteral("k"), QStringLiteral("Ka"),
                               QStringLiteral("T1_hi")};
        for (int round = 0; round < 400; ++round) {
            QByteArray content;
            // Rounds 0, 50, 100 and so on may reach almost 100000 bytes; the others stay below
            // 300, which keeps the test quick.
            const int length = random.bounded(round % 50 == 0 ? 100'000 : 300);
            for (int i = 0; i < length; ++i) {
                // About one byte in four is drawn from all 256 values and the others from the
                // structural ones, so that sections and keys are likely to turn up.
                content += random.bounded(4) == 0 ? char(random.bounded(256))
                                                  : structural[random.bounded(structural.size())];
            }
            writeRaw(content);
            IniFile ini(iniPath());

            const QString section = sections[random.bounded(sections.size())];
            const QString key = keys[random.bounded(keys.size())];
            const QString otherSection = sections[random.bounded(sections.size())];
            const QString otherKey = keys[random.bounded(keys.size())];
            // Read before the write; "-" stands for a key that is missing and must still be
            // missing afterwards.
            const QString otherBefore = ini.readString(otherSection, otherKey, QStringLiteral("-"));
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);

            const QString value = QString::number(round);
            ini.writeString(section, key, value);
            QVERIFY2(ini.readString(section, key, QString()) == value,
                     qPrintable(QStringLiteral("round %1").arg(round)));
            // Skipped when both names match regardless of case, such as A and K against a and k:
            // that is the very key just written, and it should have changed.
            if (otherSection.compare(section, Qt::CaseInsensitive) != 0 ||
                otherKey.compare(key, Qt::CaseInsensitive) != 0) {
                QVERIFY2(ini.readString(otherSection, otherKey, QStringLiteral("-")) == otherBefore,
                         qPrintable(QStringLiteral("round %1").arg(round)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
