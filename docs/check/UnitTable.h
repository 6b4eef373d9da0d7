// The unit table of the user's guide, generated from the program's catalogue.
#pragma once

#include <string>

namespace qv::guide {

/// The lines that stand in the guide between these two markers.
inline constexpr const char* kUnitTableBegin = "<!-- unit table begin -->";
inline constexpr const char* kUnitTableEnd = "<!-- unit table end -->";

/// The Markdown of the catalogue, category by category in the order of Catalogue().Categories,
/// units in catalogue order: long name, short name, and what one unit equals. UTF-8, every line
/// ended by "\n". The catalogue must have been built (StartUp).
std::string UnitTableMarkdown();

/// The text between the two marker lines of markdown (the lines after the first marker up to
/// the second, each ended by "\n"); false when the markers are missing or out of order.
bool TextBetweenMarkers(const std::string& markdown, std::string& between);

/// markdown with the text between the markers replaced by table; false as above.
bool ReplaceBetweenMarkers(const std::string& markdown, const std::string& table,
                           std::string& result);

}  // namespace qv::guide
