#include "base/IniFile.h"

#include "base/BaseLog.h"
#include "base/CodePage1251.h"
#include "base/DecimalNumber.h"
#include "base/TextLines.h"
#include "base/WriteAll.h"

#include <QFile>
#include <QSaveFile>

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

QStringList linesOf(QFile& file)
{
    return TextLines::split(CodePage1251::decode(file.readAll()));
}

std::optional<QString> readValue(const QString& path, QStringView section, QStringView key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = linesOf(file);
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return std::nullopt;
    return entry(lines[at.keyLine])->value.left(kMaxValueLength).toString();
}

// The lines a write starts from: none for a new file. A file that is there but cannot be read
// is refused rather than replaced by a file holding only the one key.
std::optional<QStringList> linesBeforeWrite(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return linesOf(file);
    if (file.exists())
        return std::nullopt;
    return QStringList();
}

bool writeValue(const QString& path, QStringView section, QStringView key, const QString& value)
{
    std::optional<QStringList> before = linesBeforeWrite(path);
    if (!before) {
        qCWarning(baseLog).noquote() << "Settings not written: cannot read" << path;
        return false;
    }
    QStringList& lines = *before;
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

    const QByteArray bytes = CodePage1251::encode(TextLines::joinWithCrLf(lines));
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
        m_writeStatus = Result::failure(QStringLiteral("Unable to write to %1").arg(m_path));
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
        return Result::failure(QStringLiteral("Unable to write to %1").arg(m_path));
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
    return readInteger(key.section, key.key, key.defaultValue);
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
    return readInteger(key.section, key.key, current);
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
