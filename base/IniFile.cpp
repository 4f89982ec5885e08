#include "base/IniFile.h"

#include "base/BaseLog.h"
#include "base/CodePage1251.h"
#include "base/DecimalNumber.h"
#include "base/TextLines.h"
#include "base/WriteAll.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

// What Windows' profile reader gives back into its usual 2048-character buffer.
constexpr qsizetype kMaxValueLength = 2047;

struct Entry {
    QStringView key;
    QStringView value;
};

// The name of a "[Name]" line. Text after the "]" is ignored, as Windows does; a line
// without "]" is no header, so a damaged header never splits a section.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.sliced(1, close - 1).trimmed();
}

// A "key=value" line; the value may hold further "=".
std::optional<Entry> entry(QStringView line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return Entry{line.first(equals).trimmed(), line.sliced(equals + 1).trimmed()};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key is in the lines of a file, or where it would go. Only the first section of a
// name counts, and in it only the first line of a key.
struct Location {
    qsizetype sectionLine = -1; // the section's header; -1 when the file has no such section
    qsizetype keyLine = -1;     // the key's line; -1 when the section has no such key
    qsizetype sectionEnd = -1;  // the line after the section, when the key was not found
};

Location locate(const QStringList& lines, QStringView section, QStringView key)
{
    Location at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QStringView> name = sectionName(lines[i]);
        if (at.sectionLine < 0) {
            if (name && sameName(*name, section))
                at.sectionLine = i;
            continue;
        }
        if (name) {
            at.sectionEnd = i;
            return at;
        }
        const std::optional<Entry> found = entry(lines[i]);
        if (found && sameName(found->key, key)) {
            at.keyLine = i;
            return at;
        }
    }
    at.sectionEnd = lines.size();
    return at;
}

// Beyond any settings file (a few KB), and small enough to read whole at every access.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// How the file's text was stored, so that a write keeps it so.
enum class TextEncoding { Windows1251, Utf8, Utf8WithBom, Utf16Le, Utf16Be };

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BeBom = QByteArrayLiteral("\xFE\xFF");

struct Contents {
    enum class Access { Missing, Refused, Read };
    Access access = Access::Missing;
    QByteArray bytes;
    // For Refused: why, in the interface's language; in Russian and English without one.
    QString reason;
};

// Only a regular file of a settings file's size is read: a FIFO would block the read, a
// device or a huge file would never end it, and a folder or a dangling link cannot be
// replaced by a settings file.
Contents readContents(const QString& path)
{
    const QFileInfo info(path);
    const auto refused = [](const char* reason) {
        return Contents{
            Contents::Access::Refused, {}, QCoreApplication::translate("IniFile", reason)};
    };
    const char* const tooLarge =
        QT_TRANSLATE_NOOP("IniFile", "файл больше 1 МБ / larger than 1 MB");
    if (!info.exists())
        return info.isSymLink() ? refused(QT_TRANSLATE_NOOP(
                                      "IniFile", "ссылка ведёт в никуда / a link to nothing"))
                                : Contents{};
    if (info.isDir())
        return refused(QT_TRANSLATE_NOOP("IniFile", "это папка, а не файл / a folder, not a file"));
    if (!info.isFile())
        return refused(QT_TRANSLATE_NOOP("IniFile", "это не обычный файл / not a regular file"));
    if (info.size() > kMaxFileSize)
        return refused(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Contents::Access::Refused,
                {},
                QCoreApplication::translate("IniFile", "не читается / cannot be read: %1")
                    .arg(file.errorString())};
    // Read to the bound: the file may have grown since it was looked at.
    QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return refused(tooLarge);
    return {Contents::Access::Read, std::move(bytes), {}};
}

Result writeRefusal(const QString& path)
{
    return Result::failure(
        QCoreApplication::translate("IniFile", "Unable to write to %1").arg(path));
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

struct Text {
    QString text;
    TextEncoding encoding = TextEncoding::Windows1251;
};

// A Windows-1251 text with Cyrillic letters is practically never valid UTF-8, while an
// editor that saves UTF-8 always writes it so: valid UTF-8 beyond ASCII is taken for UTF-8.
Text decode(QByteArrayView bytes)
{
    const auto decodeAs = [](QStringConverter::Encoding encoding, QByteArrayView text) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(text));
    };
    if (bytes.startsWith(kUtf8Bom))
        return {decodeAs(QStringConverter::Utf8, bytes.sliced(kUtf8Bom.size())),
                TextEncoding::Utf8WithBom};
    if (bytes.startsWith(kUtf16LeBom))
        return {decodeAs(QStringConverter::Utf16LE, bytes.sliced(kUtf16LeBom.size())),
                TextEncoding::Utf16Le};
    if (bytes.startsWith(kUtf16BeBom))
        return {decodeAs(QStringConverter::Utf16BE, bytes.sliced(kUtf16BeBom.size())),
                TextEncoding::Utf16Be};
    if (!isAscii(bytes)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        QString text(utf8.decode(bytes));
        if (!utf8.hasError())
            return {std::move(text), TextEncoding::Utf8};
    }
    return {CodePage1251::decode(bytes), TextEncoding::Windows1251};
}

QByteArray encode(QStringView text, TextEncoding encoding)
{
    const auto encodeAs = [text](QStringConverter::Encoding to) {
        QStringEncoder encoder(to, QStringEncoder::Flag::Stateless);
        return QByteArray(encoder.encode(text));
    };
    switch (encoding) {
    case TextEncoding::Windows1251:
        break;
    case TextEncoding::Utf8:
        return encodeAs(QStringConverter::Utf8);
    case TextEncoding::Utf8WithBom:
        return kUtf8Bom + encodeAs(QStringConverter::Utf8);
    case TextEncoding::Utf16Le:
        return kUtf16LeBom + encodeAs(QStringConverter::Utf16LE);
    case TextEncoding::Utf16Be:
        return kUtf16BeBom + encodeAs(QStringConverter::Utf16BE);
    }
    return CodePage1251::encode(text);
}

struct FileLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Windows1251;
};

FileLines linesOf(const Contents& contents)
{
    Text text = decode(contents.bytes);
    return {TextLines::split(text.text), text.encoding};
}

std::optional<QString> readValue(const QString& path, QStringView section, QStringView key)
{
    const Contents contents = readContents(path);
    if (contents.access != Contents::Access::Read)
        return std::nullopt;
    const QStringList lines = linesOf(contents).lines;
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return std::nullopt;
    return entry(lines[at.keyLine])->value.left(kMaxValueLength).toString();
}

bool writeValue(const QString& path, QStringView section, QStringView key, const QString& value)
{
    // A file that is there but cannot be read is refused rather than replaced by a file
    // holding only the one key; a new file is Windows-1251.
    const Contents contents = readContents(path);
    if (contents.access == Contents::Access::Refused) {
        qCWarning(baseLog).noquote() << "Settings not written:" << path << "-" << contents.reason;
        return false;
    }
    FileLines before = linesOf(contents);
    QStringList& lines = before.lines;
    // A line break would end the value early and turn the rest into lines of their own.
    QString stored = value;
    stored.replace(u'\r', u' ').replace(u'\n', u' ');

    const Location at = locate(lines, section, key);
    if (at.keyLine >= 0) {
        // The file's own spelling of the key stays.
        lines[at.keyLine] = entry(lines[at.keyLine])->key.toString() + u'=' + stored;
    } else if (at.sectionLine >= 0) {
        // Blank lines closing the section keep separating it from the next one.
        qsizetype insertAt = at.sectionEnd;
        // The header itself is never blank, so this stops at it.
        while (lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, key.toString() + u'=' + stored);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + section.toString() + u']');
        lines.append(key.toString() + u'=' + stored);
    }

    const QByteArray bytes = encode(TextLines::joinWithCrLf(lines), before.encoding);
    // The owners write their keys at every exit, mostly unchanged: each replacement would wait
    // for its own sync, seconds in all on a slow card.
    if (contents.access == Contents::Access::Read && bytes == contents.bytes)
        return true;
    QSaveFile file(path);
    // A writable file in a read-only folder is written in place, as Windows would.
    file.setDirectWriteFallback(true);
    // Unbuffered: a full disk refuses the write where it is seen, not in the commit's flush,
    // which would drop what did not fit and still put the cut file in place of the whole one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        writeAll(file, bytes) == bytes.size() && file.commit())
        return true;
    qCWarning(baseLog).noquote() << "Settings not written to" << path << "-" << file.errorString();
    return false;
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{}

QString IniFile::pathForExecutable(const QString& executablePath)
{
    const qsizetype nameStart = executablePath.lastIndexOf(u'/') + 1;
    const qsizetype dot = executablePath.lastIndexOf(u'.');
    // A dot that starts the name marks a hidden file, not an extension.
    const qsizetype end = dot > nameStart ? dot : executablePath.size();
    return executablePath.left(end) + QStringLiteral(".ini");
}

Result IniFile::checkReadable(const QString& path)
{
    const Contents contents = readContents(path);
    if (contents.access != Contents::Access::Refused)
        return Result();
    return Result::failure(
        QCoreApplication::translate("IniFile",
                                    "Файл настроек не прочитан / settings file not read: %1: %2")
            .arg(path, contents.reason));
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    return readValue(m_path, section, key).value_or(defaultValue);
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    const std::optional<QString> text = readValue(m_path, section, key);
    if (!text)
        return defaultValue;
    return DecimalNumber::parseSettingsInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(QStringView section, QStringView key, bool defaultValue) const
{
    const std::optional<QString> text = readValue(m_path, section, key);
    if (!text)
        return defaultValue;
    const std::optional<int> number = DecimalNumber::parseSettingsInteger(*text);
    return number ? *number != 0 : defaultValue;
}

Result IniFile::writeString(QStringView section, QStringView key, const QString& value)
{
    if (m_writeStatus && !writeValue(m_path, section, key, value))
        m_writeStatus = writeRefusal(m_path);
    return m_writeStatus;
}

Result IniFile::restrictToOwner()
{
    QFile file(m_path);
    // Created empty first, so the file never holds anything while others may read it.
    const bool exists = file.exists() || file.open(QIODevice::WriteOnly);
    file.close();
    if (!exists || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        qCWarning(baseLog).noquote()
            << "Settings not kept to their owner:" << m_path << "-" << file.errorString();
        return writeRefusal(m_path);
    }
    return Result();
}

Result IniFile::writeInteger(QStringView section, QStringView key, int value)
{
    return writeString(section, key, QString::number(value));
}

Result IniFile::writeBool(QStringView section, QStringView key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::read(const SettingKey<bool>& key) const
{
    return readBool(key.section, key.key, key.defaultValue);
}

int IniFile::read(const SettingKey<int>& key) const
{
    return read(key, key.defaultValue);
}

QString IniFile::read(const SettingKey<QStringView>& key) const
{
    return readString(key.section, key.key, key.defaultValue.toString());
}

bool IniFile::read(const SettingKey<bool>& key, bool current) const
{
    return readBool(key.section, key.key, current);
}

int IniFile::read(const SettingKey<int>& key, int current) const
{
    const int value = readInteger(key.section, key.key, current);
    return key.heldToRange ? std::clamp(value, key.minimum, key.maximum) : value;
}

QString IniFile::read(const SettingKey<QStringView>& key, const QString& current) const
{
    return readString(key.section, key.key, current);
}

Result IniFile::write(const SettingKey<bool>& key, bool value)
{
    return writeBool(key.section, key.key, value);
}

Result IniFile::write(const SettingKey<int>& key, int value)
{
    return writeInteger(key.section, key.key, value);
}

Result IniFile::write(const SettingKey<QStringView>& key, const QString& value)
{
    return writeString(key.section, key.key, value);
}
