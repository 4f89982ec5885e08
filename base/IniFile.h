#pragma once

#include "base/Result.h"
#include "base/SettingKey.h"

#include <QString>

/// The settings file: a Windows-style INI file in Windows-1251 with CR LF line breaks.
///
/// A file edited by hand may be in UTF-8 or UTF-16 instead: one that starts with a UTF-8 or
/// UTF-16 byte-order mark, or holds bytes beyond ASCII that are valid UTF-8, is read as such
/// and written back as it was read (its mark kept); every other file, and every file this
/// class creates, is Windows-1251. Only a regular file of at most 1 MB is read: anything
/// else at the path reads as a missing file and refuses every write.
///
/// Sections ("[Name]" lines) and keys ("key=value" lines) are matched without regard to case;
/// blanks around keys and values are dropped on reading; values are plain text without quotes.
/// Only the first section of a name counts, and in it only the first line of a key. Nothing is
/// cached: every read opens and reads the file, every write reaches the file at once. A write
/// keeps every other section, key and line as it was, and replaces the file atomically (a
/// temporary file beside it, then a rename), so a crash never leaves half a file; only a
/// writable file in a read-only folder is written in place. A missing file, section or key
/// reads as the default the caller gives; no content of the file makes a read fail.
class IniFile {
public:
    /// A settings file at the given path; the file need not exist.
    explicit IniFile(const QString& path);

    /// The settings file of an executable: its full path (with "/" separators, as Qt gives
    /// it) with the extension replaced by ".ini", or ".ini" added when the name has none.
    static QString pathForExecutable(const QString& executablePath);

    QString path() const { return m_path; }

    /// Whether the file at `path` can be a settings file: missing (a first start), or a
    /// regular file of at most 1 MB that can be read. The failure names the path and why (a
    /// folder, a FIFO or device, too large, a dangling link, no permission), in Russian and
    /// English, or in the language of an installed translation alone. Touches nothing and
    /// never blocks.
    static Result checkReadable(const QString& path);

    /// The value as text, read back up to 2047 characters; the default when missing.
    QString readString(QStringView section, QStringView key, const QString& defaultValue) const;

    /// A decimal integer, or hexadecimal after "0x"/"0X"; the default when missing or not
    /// an integer.
    int readInteger(QStringView section, QStringView key, int defaultValue) const;

    /// An integer read as a boolean: non-zero is true; the default when missing or not an
    /// integer.
    bool readBool(QStringView section, QStringView key, bool defaultValue) const;

    /// Writes the value as text: replaces the key's value in the section, or adds the key at
    /// the end of the section, or adds the section at the end of the file. Line breaks in the
    /// value become blanks. A write that leaves the file's bytes as they are does not touch
    /// it. When the system refuses the write, the file stays as it was and
    /// the failure says "Unable to write to " and the path. After a refused write, this
    /// object writes nothing more and answers every later write with the same failure, so a
    /// run of writes stops at the first refusal and is checked once, by writeStatus().
    Result writeString(QStringView section, QStringView key, const QString& value);

    /// Writes the value in decimal, as writeString() does.
    Result writeInteger(QStringView section, QStringView key, int value);

    /// Writes "1" or "0", as writeString() does.
    Result writeBool(QStringView section, QStringView key, bool value);

    /// A declared key's value, read as the three readers above read, the declared default
    /// when missing; a number of a key held to its range is brought into it.
    bool read(const SettingKey<bool>& key) const;
    int read(const SettingKey<int>& key) const;
    QString read(const SettingKey<QStringView>& key) const;
    /// A declared key's value, or `current` when missing: for a value that keeps what it has.
    bool read(const SettingKey<bool>& key, bool current) const;
    int read(const SettingKey<int>& key, int current) const;
    QString read(const SettingKey<QStringView>& key, const QString& current) const;

    /// Writes a declared key, as the three writers above write.
    Result write(const SettingKey<bool>& key, bool value);
    Result write(const SettingKey<int>& key, int value);
    Result write(const SettingKey<QStringView>& key, const QString& value);

    /// Makes the file readable and writable by its owner alone, creating it empty when it is
    /// missing; every later write keeps that. For a file that is to hold a secret: call it
    /// before the secret is written. The failure says "Unable to write to " and the path.
    Result restrictToOwner();

    /// The first refused write's failure; success while none was refused.
    Result writeStatus() const { return m_writeStatus; }

private:
    QString m_path;
    Result m_writeStatus;
};
