#pragma once

#include <QByteArray>
#include <QString>

/// Windows-1251, the single-byte code page of every file the program reads or writes.
/// Our own table, because Qt's converter for it depends on ICU, which not every Qt build has.
namespace CodePage1251 {

/// Encodes text; a character that the code page cannot hold becomes "?".
QByteArray encode(QStringView text);

/// Decodes bytes; every byte maps to a character of its own (0x98, unassigned, becomes
/// U+0098), so that encoding the text gives the same bytes back.
QString decode(QByteArrayView bytes);

/// Decodes one byte.
QChar decodeByte(unsigned char byte);

} // namespace CodePage1251
