/*
 * Tests the recent-files history against a TSettings record. PutInHistory and PromoteHistorySlot
 * are checked through the names of all slots, and the captions through ShortenHistoryName,
 * HistoryCaption and HistoryCaptions. A global test environment points the settings file into a
 * temporary directory before any test runs, so AddToHistory's save lands there and can be read
 * back. WithNames builds records with chosen slot names and a count that is set independently of
 * them.
 */
#include "ccmain/History.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTest/CalcTesting.h"
#include "Globals/TSettings.h"

namespace qv {
namespace {

// Every test of this executable writes its settings into a scratch directory, never beside
// the test program.
class ScratchSettings : public ::testing::Environment {
public:
    // Runs once before the first test of the executable; TearDown clears the path after the last.
    void SetUp() override { SetSettingsPath(m_dir.File("config.qvd")); }
    void TearDown() override { SetSettingsPath(""); }

private:
    testing::TempDirectory m_dir;
};

// Registering at static initialisation makes the environment apply to every test. GoogleTest takes
// ownership of the new object.
const auto* const kScratchSettings = ::testing::AddGlobalTestEnvironment(new ScratchSettings);

// Reads every slot, including the one the menu never shows, so shifts past the shown count can be
// checked.
std::vector<std::string> Slots(const TSettings& settings) {
    std::vector<std::string> slots;
    for (int slot = 1; slot <= kHistorySlots; ++slot) {
        slots.push_back(settings.HistorySlot(slot));
    }
    return slots;
}

// The count is set apart from the names, so tests can hold more names than the count admits, as in
// the hidden-slot case.
TSettings WithNames(std::initializer_list<const char*> names, int count) {
    TSettings settings;
    int slot = 1;
    for (const char* name : names) {
        settings.SetHistorySlot(slot++, name);
    }
    settings.HistoryCount = count;
    return settings;
}

TEST(History, NewNamesPushTheOthersDownAndTheCountStopsAtSeven) {
    TSettings settings;
    PutInHistory(settings, "/a");
    PutInHistory(settings, "/b");
    EXPECT_EQ(settings.HistoryCount, 2);
    EXPECT_EQ(Slots(settings), (std::vector<std::string>{"/b", "/a", "", "", "", "", "", ""}));

    // Six more names make eight in all: the count stops at 7, while the eighth name still fills
    // the last slot.
    for (const char* name : {"/c", "/d", "/e", "/f", "/g", "/h"}) {
        PutInHistory(settings, name);
    }
    EXPECT_EQ(settings.HistoryCount, 7);
    // The eighth name sits in the hidden slot 8; the next new name pushes it out.
    EXPECT_EQ(Slots(settings),
              (std::vector<std::string>{"/h", "/g", "/f", "/e", "/d", "/c", "/b", "/a"}));
    // Only the 7 counted slots get captions, even with eight names stored.
    EXPECT_EQ(HistoryCaptions(settings).size(), 7u);
    // A ninth new name drops "/a" from the last slot.
    PutInHistory(settings, "/i");
    EXPECT_EQ(Slots(settings),
              (std::vector<std::string>{"/i", "/h", "/g", "/f", "/e", "/d", "/c", "/b"}));
}

TEST(History, KnownNamesMoveUpAndKeepTheCount) {
    TSettings settings = WithNames({"/1", "/2", "/3", "/4"}, 4);
    // "/3" moves to the top, "/1" and "/2" shift down one place, and "/4" below it stays put.
    PutInHistory(settings, "/3");
    EXPECT_EQ(settings.HistoryCount, 4);
    EXPECT_EQ(Slots(settings), (std::vector<std::string>{"/3", "/1", "/2", "/4", "", "", "", ""}));

    // The hidden slot 8 comes back to the top without raising the count.
    settings = WithNames({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/hidden"}, 7);
    // Finding the name in slot 8 moves it up; the count stays at 7.
    PutInHistory(settings, "/hidden");
    EXPECT_EQ(settings.HistoryCount, 7);
    EXPECT_EQ(Slots(settings),
              (std::vector<std::string>{"/hidden", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}));

    // File names differ by letter case on this file system.
    settings = WithNames({"/a.clc"}, 1);
    // Comparison is exact, so "/A.clc" counts as new and raises the count to 2.
    PutInHistory(settings, "/A.clc");
    EXPECT_EQ(settings.HistoryCount, 2);
}

TEST(History, PromotingASlotMovesOnlyTheSlotsAboveIt) {
    TSettings settings = WithNames({"/1", "/2", "/3", "/4"}, 4);
    // Promoting slot 3 gives the same order as PutInHistory did for a known name.
    PromoteHistorySlot(settings, 3);
    EXPECT_EQ(Slots(settings), (std::vector<std::string>{"/3", "/1", "/2", "/4", "", "", "", ""}));
    EXPECT_EQ(settings.HistoryCount, 4);
}

TEST(History, LongNamesAreStoredCut) {
    TSettings settings;
    // 301 characters, longer than the 255 kept.
    const std::string longName = "/" + std::string(300, 'x');
    PutInHistory(settings, longName);
    PutInHistory(settings, longName);  // found again by its stored form
    EXPECT_EQ(settings.HistoryCount, 1);
    // The stored form is the first 255 characters of the name.
    EXPECT_EQ(settings.HistorySlot(1), longName.substr(0, 255));
}

TEST(History, CaptionsShortenLongNames) {
    // 43 single-byte characters: the caption keeps "C:/", then "...", then the last 23.
    const std::string name43 = "C:/abcdefghijklmnopqrstuvwxyz/012345678.clc";
    ASSERT_EQ(name43.size(), 43u);
    const struct {
        std::string name;
        std::string shown;
    } rows[] = {
        {std::string(29, 'a'), std::string(29, 'a')},
        {std::string(29, 'a') + "Z", std::string(29, 'a')},
        {"abc" + std::string(15, '-') + "tail-of-twenty-three-ch", "abc...tail-of-twenty-three-ch"},
        {name43, "C:/...rstuvwxyz/012345678.clc"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShortenHistoryName(row.name), row.shown);
    }
    // 31 characters is the shortest length that takes the head-and-tail form.
    EXPECT_EQ(ShortenHistoryName(std::string(31, 'b')), "bbb..." + std::string(23, 'b'));
    EXPECT_EQ(HistoryCaption(1, name43), "&1 C:/...rstuvwxyz/012345678.clc");
    // The ampersand is doubled so the menu shows it instead of taking it as a mnemonic.
    EXPECT_EQ(HistoryCaption(3, "/tmp/R&D.clc"), "&3 /tmp/R&&D.clc");
}

TEST(History, CaptionsCountCharactersNotBytes) {
    // Thirty two-byte letters: the last letter goes, not half of it.
    std::string name;
    // Each character is two bytes, so the name is 60 bytes but only 30 characters. Counting bytes
    // would cut it in the wrong place.
    for (int i = 0; i < 30; ++i) {
        name += "\xD0\x96";
    }
    std::string shown;
    for (int i = 0; i < 29; ++i) {
        shown += "\xD0\x96";
    }
    EXPECT_EQ(ShortenHistoryName(name), shown);
}

TEST(History, MenuShowsTheCountedSlotsInOrder) {
    // Three names are stored but the count is 2, so the third gets no caption.
    const TSettings settings = WithNames({"/one.clc", "/two.clc", "/three.clc"}, 2);
    EXPECT_EQ(HistoryCaptions(settings), (std::vector<std::string>{"&1 /one.clc", "&2 /two.clc"}));
    // A default record has count 0 and gives no captions.
    EXPECT_TRUE(HistoryCaptions(TSettings()).empty());
}

TEST(History, AddToHistorySavesTheSettings) {
    // Starts from a default record, so the history holds only this one name.
    ResetSettings();
    AddToHistory("/saved.clc");
    // Reads back the file SaveSettings wrote at the scratch settings path, showing the change was
    // written and not only held in memory.
    const TSettings onDisk = TSettings::FromRecord(testing::ReadFileBytes(SettingsPath()));
    EXPECT_EQ(onDisk.HistoryCount, 1);
    EXPECT_EQ(onDisk.HistorySlot(1), "/saved.clc");
    // Leaves a clean record for tests that run later in the same process.
    ResetSettings();
}

}  // namespace
}  // namespace qv
