// Text at the edge between the window and the core: QString (UTF-16) on one side, Windows-1251
// bytes on the other.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

#include "Globals/Win1251.h"

namespace qv {

/// Every Windows-1251 byte has a character, so this never fails.
QString ToQString(std::string_view win1251);
/// False, with error filled, at the first character that Windows-1251 cannot hold.
[[nodiscard]] bool FromQString(QStringView text, std::string& out,
                               ConversionError* error = nullptr);
/// The same length in bytes as text in characters, a character without a Windows-1251 form
/// written as "?": for reading positions, never for values.
std::string ToWin1251Positional(QStringView text);
/// The first character of text that Windows-1251 cannot hold (a surrogate pair counts as one);
/// an empty string when every character can be held.
QString FirstUnmappableCharacter(QStringView text);
/// "The character U+XXXX cannot be used: ..." for a character found by FirstUnmappableCharacter.
/// The message names it by its code, since the message box (Windows-1251 too) cannot show it.
QString UnmappableMessage(const QString& character);

}  // namespace qv
