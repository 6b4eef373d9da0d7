/*
 * Tests the settings record's byte layout, the rule that picks the configuration file, and loading
 * and saving. The TSettingsRecord tests use only ToRecord and FromRecord, and Int32At decodes
 * integers separately from the code under test. The SettingsFile fixture points SetSettingsPath at
 * a new temporary directory and resets Settings() before each test. Afterwards it clears the path,
 * resets again and deletes the directory, so no test touches the configuration file in use or sees
 * another test's settings.
 */
#include "Globals/TSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace qv {
namespace {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A separate little-endian reader, so the checks do not depend on the decoder under test.
std::int32_t Int32At(const std::string& record, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i]))
                 << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// Points the settings at a fresh file in a temporary directory and restores the defaults after.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/qv-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/config.qvd";
        SetSettingsPath(m_path);
        ResetSettings();
    }
    void TearDown() override {
        // Clearing the path brings back the location rule for tests outside this fixture.
        SetSettingsPath("");
        ResetSettings();
        (void)std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    std::string m_dir;
    std::string m_path;
};

TEST(TSettingsRecord, NewRecordHoldsTheDefaultsAndZeroElsewhere) {
    const std::string record = TSettings().ToRecord();
    ASSERT_EQ(record.size(), 2648u);
    // A length byte of 11 followed by the signature's eleven characters.
    EXPECT_EQ(record.substr(0, 12), std::string("\x0BQuorvel 2.1"));
    EXPECT_EQ(Int32At(record, 36), 10);
    EXPECT_EQ(Int32At(record, 40), 10);
    EXPECT_EQ(Int32At(record, 176), 0);
    EXPECT_EQ(record[2385], '\x01');
    for (std::size_t i = 12; i < record.size(); ++i) {
        // Skips the two window positions (10 each) and the highlight byte; every other byte,
        // reserved areas and empty history included, must be zero.
        if ((i >= 36 && i < 44) || i == 2385) {
            continue;
        }
        ASSERT_EQ(record[i], '\0') << "byte " << i;
    }
}

TEST(TSettingsRecord, FieldsStandAtTheirOffsetsAndReadBack) {
    TSettings settings;
    settings.Signature = "Other";
    settings.WindowLeft = -2;
    settings.WindowTop = 0x01020304;
    settings.HistoryCount = 7;
    settings.SetHistorySlot(1, "/first.clc");
    // Slot 8 is stored and read back even though the menu never shows it.
    settings.SetHistorySlot(8, "/hidden.clc");
    settings.SyntaxHighlight = false;

    const std::string record = settings.ToRecord();
    ASSERT_EQ(record.size(), 2648u);
    EXPECT_EQ(record.substr(0, 6), "\x05Other");
    // -2 in two's complement, lowest byte first.
    EXPECT_EQ(record.substr(36, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(record.substr(40, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(Int32At(record, 176), 7);
    EXPECT_EQ(record.substr(180, 11), "\x0A/first.clc");
    // Slot 8 starts at 180 + 7 * 256 = 1972.
    EXPECT_EQ(record.substr(180 + 7 * 256, 12), "\x0B/hidden.clc");
    EXPECT_EQ(record[2385], '\0');

    const TSettings back = TSettings::FromRecord(record);
    EXPECT_EQ(back.Signature, "Other");
    EXPECT_EQ(back.WindowLeft, -2);
    EXPECT_EQ(back.WindowTop, 0x01020304);
    EXPECT_EQ(back.HistoryCount, 7);
    EXPECT_EQ(back.HistorySlot(1), "/first.clc");
    EXPECT_EQ(back.HistorySlot(8), "/hidden.clc");
    EXPECT_FALSE(back.SyntaxHighlight);
}

TEST(TSettingsRecord, LongTextsAreCutToTheirFields) {
    TSettings settings;
    settings.Signature = std::string(50, 'S');
    // The 300 characters are cut to 255 when stored, before any record is written.
    settings.SetHistorySlot(2, std::string(300, 'h'));
    EXPECT_EQ(settings.HistorySlot(2).size(), 255u);
    const TSettings back = TSettings::FromRecord(settings.ToRecord());
    // The 50-character signature is cut to its 35-character field when the record is written.
    EXPECT_EQ(back.Signature, std::string(35, 'S'));
    EXPECT_EQ(back.HistorySlot(2), std::string(255, 'h'));
    EXPECT_EQ(back.HistorySlot(3), "");
}

TEST(TSettingsRecord, OutOfRangeFieldsAreRepairedWhenRead) {
    std::string record = TSettings().ToRecord();
    record[0] = '\xFF';  // signature length beyond its 35 characters
    std::fill(record.begin() + 1, record.begin() + 36, 'x');
    record[36 + 1] = 'y';  // the bytes after the field must not be read into the signature

    const struct {
        std::int32_t stored;
        std::int32_t read;
    } counts[] = {{-1, 0}, {3, 3}, {7, 7}, {8, 7}, {0x7FFFFFFF, 7}};
    for (const auto& row : counts) {
        SCOPED_TRACE(row.stored);
        for (std::size_t i = 0; i < 4; ++i) {
            record[176 + i] =
                static_cast<char>((static_cast<std::uint32_t>(row.stored) >> (8 * i)) & 0xFF);
        }
        const TSettings settings = TSettings::FromRecord(record);
        EXPECT_EQ(settings.Signature, std::string(35, 'x'));
        EXPECT_EQ(settings.HistoryCount, row.read);
    }
}

TEST(TSettingsRecord, ReservedBytesAreWrittenBackAsRead) {
    std::string record = TSettings().ToRecord();
    record[44] = '\x11';
    record[2228] = '\x22';
    record[2647] = '\x33';
    // Bytes 44, 2228 and 2647 lie in the three reserved areas, and a round trip must keep them.
    EXPECT_EQ(TSettings::FromRecord(record).ToRecord(), record);
}

TEST(TSettingsRecord, HighlightByteOtherThanZeroReadsAsOn) {
    std::string record = TSettings().ToRecord();
    // Only zero reads as off; 2 counts as on, like 1.
    record[2385] = '\x02';
    EXPECT_TRUE(TSettings::FromRecord(record).SyntaxHighlight);
}

// A relative or empty $XDG_CONFIG_HOME falls through to $HOME, and a writable shared program
// folder is passed over.
TEST(TSettingsPath, FollowsTheLocationRule) {
    const struct {
        const char* appDir;
        bool writable;
        const char* xdg;
        const char* home;
        const char* path;
    } rows[] = {
        {"/opt/qv", true, "/x", "/home/u", "/opt/qv/config.qvd"},
        {"/", true, nullptr, nullptr, "/config.qvd"},
        {"/usr/bin", false, "/home/u/.cfg", "/home/u", "/home/u/.cfg/quorvel/config.qvd"},
        {"/usr/bin", false, "relative", "/home/u", "/home/u/.config/quorvel/config.qvd"},
        {"/usr/bin", false, "", "/home/u", "/home/u/.config/quorvel/config.qvd"},
        {"/usr/bin", false, nullptr, "/home/u", "/home/u/.config/quorvel/config.qvd"},
        // An installed program run by root: its folder is writable but shared by all programs.
        {"/usr/bin", true, nullptr, "/root", "/root/.config/quorvel/config.qvd"},
        {"/usr/local/bin", true, "/root/.cfg", "/root", "/root/.cfg/quorvel/config.qvd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ChooseSettingsPath(row.appDir, row.writable, row.xdg, row.home), row.path);
    }
}

TEST_F(SettingsFile, ExplicitPathOverridesTheRule) {
    // SetUp has set m_path, so the location rule is not consulted.
    EXPECT_EQ(SettingsPath(), m_path);
}

TEST_F(SettingsFile, FirstStartCreatesTheDefaultFile) {
    // Changed beforehand to show that LoadSettings replaces it with the default.
    Settings().WindowLeft = 99;
    LoadSettings();
    EXPECT_EQ(Settings().WindowLeft, 10);
    EXPECT_EQ(Settings().WindowTop, 10);
    EXPECT_EQ(Settings().HistoryCount, 0);
    EXPECT_TRUE(Settings().SyntaxHighlight);
    const std::string bytes = ReadFileBytes(m_path);
    ASSERT_EQ(bytes.size(), 2648u);
    EXPECT_EQ(bytes, TSettings().ToRecord());
}

TEST_F(SettingsFile, ShortFileIsReplacedByDefaults) {
    // An empty file, a much shorter one and one a single byte short: each is removed and rewritten
    // with the defaults.
    for (const std::size_t size : {0u, 100u, 2647u}) {
        SCOPED_TRACE(size);
        WriteFileBytes(m_path, std::string(size, '\x07'));
        LoadSettings();
        EXPECT_EQ(Settings().WindowLeft, 10);
        EXPECT_EQ(Settings().Signature, "Quorvel 2.1");
        EXPECT_EQ(ReadFileBytes(m_path), TSettings().ToRecord());
    }
}

TEST_F(SettingsFile, LongerFileIsReadUpToOneRecordAndSavedAsOne) {
    TSettings stored;
    stored.Signature = "Something else";  // never checked
    stored.WindowLeft = 321;
    stored.SetHistorySlot(1, "/a.clc");
    stored.HistoryCount = 1;
    // A whole record followed by 352 extra bytes.
    WriteFileBytes(m_path, stored.ToRecord() + std::string(3000 - 2648, '\xAB'));

    LoadSettings();
    EXPECT_EQ(Settings().Signature, "Something else");
    EXPECT_EQ(Settings().WindowLeft, 321);
    EXPECT_EQ(Settings().HistorySlot(1), "/a.clc");
    EXPECT_EQ(ReadFileBytes(m_path).size(), 3000u);  // reading alone leaves the file

    SaveSettings();
    // Saving writes exactly one record, which drops the extra bytes.
    EXPECT_EQ(ReadFileBytes(m_path), stored.ToRecord());
}

TEST_F(SettingsFile, SaveCreatesMissingDirectories) {
    // Neither a nor b exists yet, so SaveSettings must create both.
    const std::string nested = m_dir + "/a/b/config.qvd";
    SetSettingsPath(nested);
    SaveSettings();
    EXPECT_EQ(ReadFileBytes(nested).size(), 2648u);
}

TEST_F(SettingsFile, FailedSaveThrowsAndKeepsTheOldFile) {
    SaveSettings();
    const std::string before = ReadFileBytes(m_path);
    // A regular file where a directory is needed makes every write fail, even for root.
    WriteFileBytes(m_dir + "/blocker", "x");
    // The path runs through the regular file blocker, so its directories cannot be made and the
    // write fails.
    SetSettingsPath(m_dir + "/blocker/config.qvd");
    Settings().WindowLeft = 55;
    EXPECT_THROW(SaveSettings(), SettingsIoError);
    // LoadSettings also throws: it finds no whole record there and then cannot write the defaults.
    EXPECT_THROW(LoadSettings(), SettingsIoError);
    // The earlier file at m_path is untouched by both failures.
    EXPECT_EQ(ReadFileBytes(m_path), before);
}

}  // namespace
}  // namespace qv
