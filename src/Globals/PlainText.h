// Small helpers on Windows-1251 text that several modules share: breaking a text into lines
// and trimming the blanks at its ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// Breaks a text into lines at CR LF, CR or LF. A line break at the very end starts no further
/// line, so the empty text has no lines.
std::vector<std::string> SplitTextLines(std::string_view text);
/// SplitTextLines appending to lines, whose memory is kept.
void AppendTextLines(std::string_view text, std::vector<std::string>& lines);

/// The text without the blanks (spaces only) at its ends.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace qv
