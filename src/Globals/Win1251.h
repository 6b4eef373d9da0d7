// Windows-1251 text: the one code page of every text inside the core.
// Conversion to and from UTF-8 and UTF-16 happens only at the edges (window, terminal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

/// The tolerance sign, one byte in Windows-1251.
constexpr char kTolerance = '\xB1';
constexpr std::string_view kCrLf = "\r\n";

/// Upper case of one Windows-1251 byte: Latin a-z and every Cyrillic small letter
/// (including yo and the non-Russian ones) map to their capitals; other bytes stay.
char UpperChar(char c);
/// Lower case of one Windows-1251 byte.
char LowerChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
void UpperCaseInPlace(std::string& text);
/// True when the two texts are equal after upper-casing both.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

/// Where a conversion into Windows-1251 stopped.
struct ConversionError {
    std::size_t Offset = 0;  ///< byte offset (UTF-8) or code-unit offset (UTF-16) in the input
    char32_t CodePoint = 0;  ///< the character that has no Windows-1251 byte; 0xFFFD for bad UTF-8
    bool InvalidEncoding = false;  ///< the input itself was not valid UTF-8/UTF-16
    bool FromUtf16 = false;        ///< the input was UTF-16: Offset counts code units
    /// A message for the user naming the character and where it stands (offsets from 0), e.g.
    /// "character U+4E2D at byte 4 has no Windows-1251 form" or "invalid UTF-8 at byte 7".
    std::string Describe() const;
};

/// Converts UTF-8 to Windows-1251. False (and `error` filled) at the first character that
/// Windows-1251 cannot hold or at invalid UTF-8; nothing is ever silently replaced.
[[nodiscard]] bool Utf8ToWin1251(std::string_view utf8, std::string& out,
                                 ConversionError* error = nullptr);
/// Every byte converts; the unassigned byte 0x98 becomes U+0098, which converts back to 0x98.
std::string Win1251ToUtf8(std::string_view text);
[[nodiscard]] bool Utf16ToWin1251(std::u16string_view utf16, std::string& out,
                                  ConversionError* error = nullptr);
std::u16string Win1251ToUtf16(std::string_view text);

}  // namespace qv
