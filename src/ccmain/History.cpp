// The history of recently used files.
#include "ccmain/History.h"

#include <cstddef>

namespace qv {
namespace {

// Names of up to 29 characters are shown whole. For a 43-character name, 3 head characters plus
// "..." plus 23 tail characters give a 29-character caption.
constexpr std::size_t kWholeNameLimit = 29;
constexpr std::size_t kHeadLength = 3;
constexpr std::size_t kTailLength = 23;

// Byte offsets at which the characters of a UTF-8 text begin; a stray continuation byte
// counts as a character of its own.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    // A byte starts a new character unless it is a continuation byte (10xxxxxx) that follows a
    // start less than 4 bytes back. So "\xD0\x96" yields {0}, and a lone continuation byte at
    // offset 0 starts a character of its own.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation || starts.empty() || i - starts.back() >= 4) {
            starts.push_back(i);
        }
    }
    return starts;
}

}  // namespace

std::string ShortenHistoryName(std::string_view fileName) {
    const std::vector<std::size_t> starts = CharacterStarts(fileName);
    const std::size_t count = starts.size();
    // The empty name gives no starts and comes back empty.
    if (count <= kWholeNameLimit) {
        return std::string(fileName);
    }
    // With exactly 30 characters, starts.back() is the offset of the 30th, so the cut keeps 29
    // whole characters and never splits a multi-byte one.
    if (count == kWholeNameLimit + 1) {
        return std::string(fileName.substr(0, starts.back()));
    }
    // starts[3] is the offset of the fourth character, so the head holds 3 characters. For count
    // 43, starts[20] begins the last 23.
    return std::string(fileName.substr(0, starts[kHeadLength])) + "..." +
           std::string(fileName.substr(starts[count - kTailLength]));
}

std::string HistoryCaption(int number, std::string_view fileName) {
    // The leading "&" makes the number the menu mnemonic. Each "&" in the shortened name is
    // doubled, so "/tmp/R&D.clc" with number 3 becomes "&3 /tmp/R&&D.clc".
    std::string caption = "&";
    caption.append(std::to_string(number)).append(" ");
    for (const char c : ShortenHistoryName(fileName)) {
        if (c == '&') {
            caption += '&';
        }
        caption += c;
    }
    return caption;
}

std::vector<std::string> HistoryCaptions(const TSettings& settings) {
    std::vector<std::string> captions;
    // Bounded by both HistoryCount and kHistoryShownMax, so a count above the shown maximum still
    // yields at most that many captions, and a count of 0 yields none.
    for (int slot = 1; slot <= settings.HistoryCount && slot <= kHistoryShownMax; ++slot) {
        captions.push_back(HistoryCaption(slot, settings.HistorySlot(slot)));
    }
    return captions;
}

void PutInHistory(TSettings& settings, std::string_view fileName) {
    // The name is cut to the stored capacity before comparing, so a longer name finds its own
    // stored form again. An empty name is never stored.
    const std::string name(fileName.substr(0, kHistoryNameCapacity));
    if (name.empty()) {
        return;
    }
    // The search covers every slot, including the one beyond the shown count, so a hidden name is
    // promoted rather than duplicated.
    for (int slot = 1; slot <= kHistorySlots; ++slot) {
        if (settings.HistorySlot(slot) == name) {
            PromoteHistorySlot(settings, slot);
            return;
        }
    }
    // Copying from the bottom up reads each slot before it is overwritten; the last slot's old
    // name is dropped.
    for (int slot = kHistorySlots; slot > 1; --slot) {
        settings.SetHistorySlot(slot, settings.HistorySlot(slot - 1));
    }
    settings.SetHistorySlot(1, name);
    if (settings.HistoryCount < kHistoryShownMax) {
        ++settings.HistoryCount;
    }
}

// Slots below the given one keep their names and places, and HistoryCount is not touched.
void PromoteHistorySlot(TSettings& settings, int slot) {
    // An out-of-range slot changes nothing.
    if (slot < 1 || slot > kHistorySlots) {
        return;
    }
    const std::string name = settings.HistorySlot(slot);
    for (int moved = slot; moved > 1; --moved) {
        settings.SetHistorySlot(moved, settings.HistorySlot(moved - 1));
    }
    settings.SetHistorySlot(1, name);
}

void AddToHistory(std::string_view fileName) {
    // Works on the global settings record and writes it at once, so the change survives a crash.
    PutInHistory(Settings(), fileName);
    SaveSettings();
}

}  // namespace qv
