// The list of recently used calculation files kept in the settings record, and the captions
// the File menu shows for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Globals/TSettings.h"

namespace qv {

/// A file name as the menu shows it: up to 29 characters whole, exactly 30 without its last
/// character, longer ones as the first 3 characters, "..." and the last 23. Characters are
/// counted in UTF-8, so none is cut in half.
std::string ShortenHistoryName(std::string_view fileName);
/// "&" + number + " " + the shortened name; an "&" in the name is doubled so that it shows.
std::string HistoryCaption(int number, std::string_view fileName);
/// The captions of the entries the menu shows, slot 1 first.
std::vector<std::string> HistoryCaptions(const TSettings& settings);

/// Puts fileName into slot 1. A name already in a slot moves up from there and the count stays;
/// a new one pushes every slot down (slot 8's name is lost) and the count grows up to 7.
/// File names are compared exactly: the file system tells letter case apart.
void PutInHistory(TSettings& settings, std::string_view fileName);
/// Moves the name of slot 1 to 8 to slot 1, the slots above it one down.
void PromoteHistorySlot(TSettings& settings, int slot);
/// PutInHistory on Settings(), then SaveSettings (which throws SettingsIoError on failure).
void AddToHistory(std::string_view fileName);

}  // namespace qv
