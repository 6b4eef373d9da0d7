// Breaking a text into lines.
#include "Globals/PlainText.h"

#include <algorithm>

namespace qv {

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    AppendTextLines(text, lines);
    return lines;
}

void AppendTextLines(std::string_view text, std::vector<std::string>& lines) {
    // The next CR and the next LF, each looked for again only once the line start has passed it.
    std::size_t nextCr = text.find('\r');
    std::size_t nextLf = text.find('\n');
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == std::string_view::npos) {
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
        if (nextCr < start) {
            nextCr = text.find('\r', start);
        }
        if (nextLf < start) {
            nextLf = text.find('\n', start);
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
}

}  // namespace qv
