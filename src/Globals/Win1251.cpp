// Windows-1251 text: one table for the code page's characters, one for its case pairs.
// Byte 0x98 has no character in the code page; it is carried as U+0098 so that every byte
// survives a round trip through UTF-8 or UTF-16.
#include "Globals/Win1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace qv {

namespace {

// Unicode code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80: Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88: € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90: ђ ‘ ’ “ ” • – —
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98: (none) ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0: nbsp Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8: Ё © Є « ¬ shy ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0: ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8: ё № є » ј Ѕ ѕ ї
};

constexpr char16_t CodePointOf(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte < 0xC0) {
        return kHighHalf[byte - 0x80u];
    }
    return static_cast<char16_t>(0x0410 + (byte - 0xC0));
}

// Capital and small letter of every case pair above 0x7F outside the А..я block.
constexpr std::array<std::array<unsigned char, 2>, 15> kCasePairs = {{
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xA8, 0xB8},  // Ё ё
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
}};

struct CaseTables {
    std::array<char, 256> Upper{};
    std::array<char, 256> Lower{};
};

constexpr CaseTables MakeCaseTables() {
    CaseTables tables;
    for (int b = 0; b < 256; ++b) {
        tables.Upper[static_cast<std::size_t>(b)] = static_cast<char>(b);
        tables.Lower[static_cast<std::size_t>(b)] = static_cast<char>(b);
    }
    auto pair = [&tables](int capital, int small) {
        tables.Upper[static_cast<std::size_t>(small)] = static_cast<char>(capital);
        tables.Lower[static_cast<std::size_t>(capital)] = static_cast<char>(small);
    };
    for (int c = 'A'; c <= 'Z'; ++c) {
        pair(c, c + 32);
    }
    for (int c = 0xC0; c <= 0xDF; ++c) {
        pair(c, c + 32);
    }
    for (const auto& p : kCasePairs) {
        pair(p[0], p[1]);
    }
    return tables;
}

constexpr CaseTables kCase = MakeCaseTables();

// Code point to byte for 0x80..0xFF, sorted by code point for a binary search.
struct ReverseEntry {
    char16_t CodePoint;
    unsigned char Byte;
};

constexpr std::array<ReverseEntry, 128> MakeReverse() {
    std::array<ReverseEntry, 128> table{};
    for (int b = 0x80; b < 0x100; ++b) {
        table[static_cast<std::size_t>(b - 0x80)] = {CodePointOf(static_cast<unsigned char>(b)),
                                                     static_cast<unsigned char>(b)};
    }
    // Insertion sort: std::sort is not constexpr in C++20 everywhere we build.
    for (std::size_t i = 1; i < table.size(); ++i) {
        ReverseEntry e = table[i];
        std::size_t j = i;
        while (j > 0 && table[j - 1].CodePoint > e.CodePoint) {
            table[j] = table[j - 1];
            --j;
        }
        table[j] = e;
    }
    return table;
}

constexpr std::array<ReverseEntry, 128> kReverse = MakeReverse();

/// The Windows-1251 byte of a code point, or -1 when the code page has none.
int ByteOf(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<int>(cp);
    }
    if (cp > 0xFFFF) {
        return -1;
    }
    auto it =
        std::lower_bound(kReverse.begin(), kReverse.end(), cp,
                         [](const ReverseEntry& e, char32_t value) { return e.CodePoint < value; });
    if (it == kReverse.end() || it->CodePoint != cp) {
        return -1;
    }
    return it->Byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// The end of the run of ASCII bytes that starts at `pos`.
std::size_t AsciiRunEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
    }
    return pos;
}

/// Decodes one UTF-8 character at `pos`; false on an invalid sequence (overlong forms,
/// surrogates, code points above U+10FFFF and truncated sequences are all invalid).
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        cp = lead & 0x07u;
    } else {
        return false;
    }
    if (text.size() - pos < length) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    pos += length;
    return true;
}

void Fail(ConversionError* error, std::size_t offset, char32_t cp, bool invalid, bool utf16) {
    if (error != nullptr) {
        error->Offset = offset;
        error->CodePoint = cp;
        error->InvalidEncoding = invalid;
        error->FromUtf16 = utf16;
    }
}

}  // namespace

char UpperChar(char c) {
    return kCase.Upper[static_cast<unsigned char>(c)];
}

char LowerChar(char c) {
    return kCase.Lower[static_cast<unsigned char>(c)];
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    UpperCaseInPlace(result);
    return result;
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = LowerChar(c);
    }
    return result;
}

void UpperCaseInPlace(std::string& text) {
    for (char& c : text) {
        c = UpperChar(c);
    }
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) {
            return false;
        }
    }
    return true;
}

std::string ConversionError::Describe() const {
    char buffer[96];
    const char* unit = FromUtf16 ? "code unit" : "byte";
    if (InvalidEncoding) {
        std::snprintf(buffer, sizeof buffer, "invalid %s at %s %zu", FromUtf16 ? "UTF-16" : "UTF-8",
                      unit, Offset);
    } else {
        std::snprintf(buffer, sizeof buffer, "character U+%04X at %s %zu has no Windows-1251 form",
                      static_cast<unsigned>(CodePoint), unit, Offset);
    }
    return buffer;
}

bool Utf8ToWin1251(std::string_view utf8, std::string& out, ConversionError* error) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII is the same in both: a run of it is copied at once.
        const std::size_t run = AsciiRunEnd(utf8, pos);
        out.append(utf8.data() + pos, run - pos);
        pos = run;
        if (pos == utf8.size()) {
            break;
        }
        const std::size_t start = pos;
        char32_t cp = 0;
        if (!DecodeUtf8(utf8, pos, cp)) {
            Fail(error, start, 0xFFFD, true, false);
            return false;
        }
        const int byte = ByteOf(cp);
        if (byte < 0) {
            Fail(error, start, cp, false, false);
            return false;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

std::string Win1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = AsciiRunEnd(text, pos);
        out.append(text.data() + pos, run - pos);
        pos = run;
        if (pos < text.size()) {
            AppendUtf8(out, CodePointOf(static_cast<unsigned char>(text[pos++])));
        }
    }
    return out;
}

bool Utf16ToWin1251(std::u16string_view utf16, std::string& out, ConversionError* error) {
    out.clear();
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
        char32_t cp = utf16[pos];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by a low one; the pair is one character.
            if (pos + 1 >= utf16.size() || utf16[pos + 1] < 0xDC00 || utf16[pos + 1] > 0xDFFF) {
                Fail(error, pos, 0xFFFD, true, true);
                return false;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[pos + 1] - 0xDC00u);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail(error, pos, 0xFFFD, true, true);
            return false;
        }
        const int byte = ByteOf(cp);
        if (byte < 0) {
            Fail(error, pos, cp, false, true);
            return false;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

std::u16string Win1251ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(CodePointOf(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace qv
