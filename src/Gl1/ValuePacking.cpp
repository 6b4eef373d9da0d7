// The packed form of a value, in which calculation files store values.
//
// A packed item is
//   Length  2 bytes, big-endian: the whole item in bytes, these 3 header bytes included
//   Tag     1 byte: the value's Kind
//   payload Length - 3 bytes: the bytes of Text as they are, or for a list (kind 2)
//           Count (2 bytes, big-endian) followed by Count packed items, lists again possibly.
// A list's own Text is not stored. Both length fields are 16 bits wide, so an item holds at most
// 65535 bytes and a list at most 65535 sub-values; PackValue refuses anything larger rather than
// write a length that wrapped round.
//
// Packed data comes from files and is not trusted. UnpackValue reads only inside the data and
// only inside the item it reads: an item whose Length is below 3 or runs past the end, a list
// whose sub-items do not fill it exactly, or lists nested deeper than kMaxListDepth make it
// return false and leave the value a plain null value. The caller learns of malformed data from
// that return value alone; nothing is shown for it. A tag above 4 is shown as "Unknown tag:" with
// the tag byte, and the item is still read, as a plain value.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Gl1/TValue.h"
#include "Globals/Messages.h"

namespace qv {

namespace {

constexpr std::size_t kHeaderSize = 3;
constexpr std::size_t kMaxItemLength = 0xFFFF;
constexpr std::size_t kMaxListCount = 0xFFFF;
// Deep enough for every list a program writes, shallow enough that reading cannot exhaust the
// stack.
constexpr int kMaxListDepth = 64;

void AppendWord(std::string& out, std::size_t word) {
    out += static_cast<char>((word >> 8) & 0xFF);
    out += static_cast<char>(word & 0xFF);
}

std::size_t ReadWord(std::string_view data, std::size_t offset) {
    return static_cast<std::size_t>(static_cast<unsigned char>(data[offset])) << 8 |
           static_cast<unsigned char>(data[offset + 1]);
}

bool AppendPacked(const TValue& value, std::string& out) {
    const std::size_t start = out.size();
    AppendWord(out, 0);  // the length, filled in below
    out += static_cast<char>(value.Kind);
    if (value.Kind == vkList) {
        if (value.Items.size() > kMaxListCount) {
            return false;
        }
        AppendWord(out, value.Items.size());
        for (const ValuePtr& item : value.Items) {
            if (item == nullptr) {
                // A missing sub-value is stored as the null value it stands for.
                AppendWord(out, kHeaderSize);
                out += static_cast<char>(vkPlain);
            } else if (!AppendPacked(*item, out)) {
                return false;
            }
            if (out.size() - start > kMaxItemLength) {
                return false;
            }
        }
    } else {
        out += value.Text;
    }
    const std::size_t length = out.size() - start;
    if (length > kMaxItemLength) {
        return false;
    }
    out[start] = static_cast<char>((length >> 8) & 0xFF);
    out[start + 1] = static_cast<char>(length & 0xFF);
    return true;
}

// Reads the item at the 0-based offset of data into value; data ends where the enclosing item
// ends. On false the value may be half-filled; the caller clears it.
bool ReadPacked(std::string_view data, std::size_t offset, int depth, TValue& value) {
    if (offset > data.size() || data.size() - offset < kHeaderSize) {
        return false;
    }
    const std::size_t length = ReadWord(data, offset);
    if (length < kHeaderSize || length > data.size() - offset) {
        return false;
    }
    const std::string_view item = data.substr(offset, length);
    std::uint8_t tag = static_cast<std::uint8_t>(item[2]);
    if (tag > vkFormula) {
        ShowError(std::string("Unknown tag:") + static_cast<char>(tag));
        tag = vkPlain;
    }
    if (tag != vkList) {
        value.Kind = tag;
        value.Items.clear();
        value.Text.assign(item.substr(kHeaderSize));
        return true;
    }
    if (depth >= kMaxListDepth || length < kHeaderSize + 2) {
        return false;
    }
    const std::size_t count = ReadWord(item, kHeaderSize);
    std::vector<ValuePtr> items;
    items.reserve(count < length ? count : length);
    std::size_t position = kHeaderSize + 2;
    for (std::size_t i = 0; i < count; ++i) {
        ValuePtr subValue = NewValue("TValue.UnpackValue - content item");
        if (!ReadPacked(item, position, depth + 1, *subValue)) {
            return false;
        }
        position += ReadWord(item, position);
        items.push_back(std::move(subValue));
    }
    // Sub-items fill the list exactly; bytes left over mean the lengths do not agree.
    if (position != length) {
        return false;
    }
    value.Kind = vkList;
    value.Items = std::move(items);
    return true;
}

}  // namespace

bool TValue::PackValue(std::string& packed) const {
    packed.clear();
    return AppendPacked(*this, packed);
}

bool TValue::UnpackValue(std::string_view data, std::size_t pos) {
    if (pos == 0 || !ReadPacked(data, pos - 1, 0, *this)) {
        Clear();
        return false;
    }
    return true;
}

}  // namespace qv
