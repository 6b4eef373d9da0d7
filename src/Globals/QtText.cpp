/*
 * Converts text between QString's UTF-16 and Windows-1251 bytes. The two whole-text conversions
 * hand the work to Win1251ToUtf16 and Utf16ToWin1251, passing the QString data as a char16_t view.
 * A reverse table is built once, on first use, by decoding every byte from 0x80 to 0xFF. It maps
 * UTF-16 units back to bytes for the position-keeping conversion and for finding the first
 * character that has no byte. UnmappableMessage then names that character by its code point.
 */
#include "Globals/QtText.h"

#include <array>
#include <cstdint>

namespace qv {
namespace {

/// The Windows-1251 byte of each UTF-16 code unit from 0x80 up, found through the byte table.
struct ReverseTable {
    // Each high byte is decoded on its own. A byte that does not decode to exactly one UTF-16 unit
    // leaves its entry at Unit 0 and Byte 0.
    ReverseTable() {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char c = static_cast<char>(byte);
            const std::u16string utf16 = Win1251ToUtf16(std::string_view(&c, 1));
            if (utf16.size() == 1) {
                Entries[static_cast<std::size_t>(byte - 0x80)] = {utf16[0], c};
            }
        }
    }
    /// False when unit has no byte.
    bool Find(char16_t unit, char& byte) const {
        for (const auto& entry : Entries) {
            if (entry.Unit == unit) {
                byte = entry.Byte;
                return true;
            }
        }
        return false;
    }
    struct Entry {
        char16_t Unit = 0;
        char Byte = 0;
    };
    std::array<Entry, 128> Entries{};
};

// The function-local static builds the table on the first call only, and the language makes that
// first initialization thread-safe.
const ReverseTable& Reverse() {
    static const ReverseTable table;
    return table;
}

}  // namespace

QString ToQString(std::string_view win1251) {
    const std::u16string utf16 = Win1251ToUtf16(win1251);
    return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

// The QStringView data is read as char16_t units, and its size counts code units, so a surrogate
// pair is two units.
bool FromQString(QStringView text, std::string& out, ConversionError* error) {
    return Utf16ToWin1251(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<std::size_t>(text.size())),
        out, error);
}

// One output byte per UTF-16 unit keeps byte i aligned with unit i. Units below 0x80 are copied as
// ASCII, and each half of a surrogate pair becomes its own "?".
std::string ToWin1251Positional(QStringView text) {
    std::string out(static_cast<std::size_t>(text.size()), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        char byte = '?';
        if (unit < 0x80) {
            byte = static_cast<char>(unit);
        } else if (!Reverse().Find(unit, byte)) {
            byte = '?';
        }
        out[static_cast<std::size_t>(i)] = byte;
    }
    return out;
}

QString FirstUnmappableCharacter(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char byte = 0;
        if (c.unicode() < 0x80 || Reverse().Find(c.unicode(), byte)) {
            continue;
        }
        // Only a high surrogate followed by a low one is returned as a pair. A lone surrogate is
        // returned as a single unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            return text.mid(i, 2).toString();
        }
        return QString(c);
    }
    return QString();
}

QString UnmappableMessage(const QString& character) {
    // A two-unit string is a surrogate pair combined into one code point; for example, D83D DE00
    // gives 1F600.
    const char32_t code = character.size() == 2
                              ? QChar::surrogateToUcs4(character[0], character[1])
                              : character[0].unicode();
    // The code is written in upper-case hexadecimal and padded to at least four digits, so 4E2D
    // and 1F600 stay as they are.
    const QString hex = QString::number(static_cast<uint>(code), 16).toUpper();
    return QString("The character U+%1 cannot be used: expressions, names and values are kept in "
                   "the Windows-1251 character set, which has no such character.")
        .arg(hex.rightJustified(4, QChar('0')));
}

}  // namespace qv
