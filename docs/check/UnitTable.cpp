/*
 * Builds the guide's unit table from the unit catalogue, and reads or replaces the part of a
 * Markdown text that lies between the begin and end markers. UnitTableMarkdown writes a heading
 * and a three-column table for each category. FindMarkers locates the region once for both
 * TextBetweenMarkers and ReplaceBetweenMarkers, so the test's comparison and the tool's rewrite
 * act on the same span.
 */
#include "UnitTable.h"

#include "Globals/NumberText.h"
#include "Globals/Win1251.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv::guide {

namespace {

// Catalogue names are Windows-1251; they are converted to UTF-8 and shown as inline code.
std::string Code(const std::string& win1251) { return "`" + Win1251ToUtf8(win1251) + "`"; }

// from becomes the start of the line after the begin marker, and to becomes the start of the end
// marker. The end marker is searched only after the begin marker, and a begin marker with no
// newline after it fails.
bool FindMarkers(const std::string& markdown, std::size_t& from, std::size_t& to) {
    const std::size_t begin = markdown.find(kUnitTableBegin);
    if (begin == std::string::npos) {
        return false;
    }
    from = markdown.find('\n', begin);
    to = markdown.find(kUnitTableEnd, from == std::string::npos ? begin : from);
    if (from == std::string::npos || to == std::string::npos) {
        return false;
    }
    ++from;
    // The end marker stands at the start of its line.
    return to >= from && (to == 0 || markdown[to - 1] == '\n');
}

}  // namespace

std::string UnitTableMarkdown() {
    UnitCatalogue& catalogue = Catalogue();
    std::string out;
    for (const std::string& category : catalogue.Categories) {
        // basic may be null; the units of that category that are not basic then show "?".
        const TUnit* basic = catalogue.FindBasicUnit(category);
        out += "\n### " + Win1251ToUtf8(category) + "\n\n";
        out += "| unit | short name | one unit is |\n";
        out += "|---|---|---|\n";
        for (const auto& unit : catalogue.Units) {
            if (unit->Category != category) {
                continue;
            }
            std::string equals;
            if (!unit->Basic) {
                // The factor is written by WriteReal and followed by the basic unit's name, e.g. a
                // factor of 1000 and basic unit M give 1000 `M`.
                equals = WriteReal(unit->Factor) + " " +
                         (basic != nullptr ? Code(basic->Name) : std::string("?"));
            } else if (unit->Definition.empty()) {
                equals = "the basic unit";
            } else {
                // Some definitions begin with a blank, which unit text ignores.
                const std::string& d = unit->Definition;
                const std::size_t first = d.find_first_not_of(' ');
                equals = "the basic unit: " + Code(first == std::string::npos ? d : d.substr(first));
            }
            out += "| " + Code(unit->Name) + " | " + Code(unit->ShortName) + " | " + equals +
                   " |\n";
        }
    }
    // The table ends with a blank line, so the end marker that follows stands on a line of its
    // own.
    out += "\n";
    return out;
}

bool TextBetweenMarkers(const std::string& markdown, std::string& between) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!FindMarkers(markdown, from, to)) {
        return false;
    }
    between = markdown.substr(from, to - from);
    return true;
}

bool ReplaceBetweenMarkers(const std::string& markdown, const std::string& table,
                           std::string& result) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!FindMarkers(markdown, from, to)) {
        return false;
    }
    // Both marker lines are kept: the text before from ends with the begin marker's line, and the
    // text from to onward starts with the end marker.
    result = markdown.substr(0, from) + table + markdown.substr(to);
    return true;
}

}  // namespace qv::guide
