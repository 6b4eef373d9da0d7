// The settings record, its byte layout and the configuration file.
#include "Globals/TSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Globals/FileReplace.h"

namespace qv {
namespace {

// Field offsets in the record.
constexpr std::size_t kSignatureOffset = 0;
// These offsets match the layout table in TSettings.h; kHistorySlotSize is one length byte plus
// kHistoryNameCapacity characters (1 + 255 = 256).
constexpr std::size_t kWindowLeftOffset = 36;
constexpr std::size_t kWindowTopOffset = 40;
constexpr std::size_t kHistoryCountOffset = 176;
constexpr std::size_t kHistoryOffset = 180;
constexpr std::size_t kHistorySlotSize = 256;
constexpr std::size_t kSyntaxHighlightOffset = 2385;

// Assembles four bytes lowest first and reinterprets the result as signed, so bytes FE FF FF FF
// give -2. Each byte goes through unsigned char so that a high byte is not sign-extended before
// the shift.
std::int32_t ReadInt32Le(std::string_view record, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i]))
                 << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// The inverse of ReadInt32Le: 0x01020304 is stored as 04 03 02 01.
void WriteInt32Le(std::string& record, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    }
}

// A length byte larger than the field is cut to the field's capacity.
std::string ReadShortString(std::string_view record, std::size_t offset, std::size_t capacity) {
    // With a length byte of 0xFF and a capacity of 35, only 35 characters are taken, so bytes past
    // the field are never read.
    const std::size_t length =
        std::min<std::size_t>(static_cast<unsigned char>(record[offset]), capacity);
    return std::string(record.substr(offset + 1, length));
}

// Writes the length byte and the characters; the unused bytes of the field become zero.
void WriteShortString(std::string& record, std::size_t offset, std::size_t capacity,
                      std::string_view text) {
    const std::size_t length = std::min(text.size(), capacity);
    // The capacities passed in are 35 and 255, so the length fits the byte.
    record[offset] = static_cast<char>(length);
    // The whole field is cleared first, so a longer text left there by the copy of m_record does
    // not survive.
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(offset + 1), capacity, '\0');
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// Empty unless SetSettingsPath has set it; as a function-local static it is built on first use.
std::string& ExplicitSettingsPath() {
    static std::string path;
    return path;
}

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    // One byte is held back, and the returned length is used because readlink does not terminate
    // the text. A result of 0 or an error falls back to the current directory.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return ".";
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For /opt/qv/qv this gives /opt/qv; for /qv the slash is at 0 and the result is /.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the directories leading to path; failures show up when the file is written.
void MakeParentDirectories(const std::string& path) {
    // The search starts after the first character so a leading slash does not ask for an empty
    // directory name: /tmp/a/b/config.qvd makes /tmp, /tmp/a and /tmp/a/b. Every mkdir error,
    // including one for a directory that already exists, is ignored.
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        (void)::mkdir(path.substr(0, slash).c_str(), 0777);
    }
}

void WriteSettingsFile(const std::string& path, const TSettings& settings) {
    MakeParentDirectories(path);
    std::string error;
    // ReplaceFileContents is given the full record; on failure its error text becomes part of the
    // SettingsIoError message.
    if (!ReplaceFileContents(path, settings.ToRecord(), &error)) {
        throw SettingsIoError("Can't write the settings file " + path + " (" + error + ")");
    }
}

}  // namespace

TSettings TSettings::FromRecord(std::string_view record) {
    // A shorter record is padded with zeros to kSettingsRecordSize so every fixed offset below is
    // in range.
    std::string whole(record.substr(0, kSettingsRecordSize));
    whole.resize(kSettingsRecordSize, '\0');
    TSettings settings;
    // Keeps every byte, reserved areas included, so that ToRecord can write back what it does not
    // decode.
    std::copy(whole.begin(), whole.end(), settings.m_record.begin());
    settings.Signature = ReadShortString(whole, kSignatureOffset, kSignatureCapacity);
    settings.WindowLeft = ReadInt32Le(whole, kWindowLeftOffset);
    settings.WindowTop = ReadInt32Le(whole, kWindowTopOffset);
    settings.HistoryCount =
        std::clamp(ReadInt32Le(whole, kHistoryCountOffset), 0, kHistoryShownMax);
    for (std::size_t slot = 0; slot < kHistorySlots; ++slot) {
        settings.History[slot] =
            ReadShortString(whole, kHistoryOffset + slot * kHistorySlotSize, kHistoryNameCapacity);
    }
    // Any nonzero byte means on.
    settings.SyntaxHighlight = whole[kSyntaxHighlightOffset] != '\0';
    return settings;
}

std::string TSettings::ToRecord() const {
    // Starts from the bytes last read and overwrites only the decoded fields.
    std::string record(m_record.begin(), m_record.end());
    WriteShortString(record, kSignatureOffset, kSignatureCapacity, Signature);
    WriteInt32Le(record, kWindowLeftOffset, WindowLeft);
    WriteInt32Le(record, kWindowTopOffset, WindowTop);
    // The count is clamped on the way out too, but the member itself is left unchanged.
    WriteInt32Le(record, kHistoryCountOffset, std::clamp(HistoryCount, 0, kHistoryShownMax));
    for (std::size_t slot = 0; slot < kHistorySlots; ++slot) {
        WriteShortString(record, kHistoryOffset + slot * kHistorySlotSize, kHistoryNameCapacity,
                         History[slot]);
    }
    record[kSyntaxHighlightOffset] = SyntaxHighlight ? '\x01' : '\0';
    return record;
}

const std::string& TSettings::HistorySlot(int slot) const {
    // A static empty string lets an out-of-range slot still return a reference.
    static const std::string empty;
    if (slot < 1 || slot > kHistorySlots) {
        return empty;
    }
    return History[static_cast<std::size_t>(slot - 1)];
}

void TSettings::SetHistorySlot(int slot, std::string_view name) {
    if (slot < 1 || slot > kHistorySlots) {
        return;
    }
    // Slot 1 is History[0]; a name is cut to 255 characters when it is stored, before any record
    // is written.
    History[static_cast<std::size_t>(slot - 1)] = std::string(name.substr(0, kHistoryNameCapacity));
}

TSettings& Settings() {
    // One instance for the process, created with the defaults on first call.
    static TSettings settings;
    return settings;
}

const std::string& AppDir() {
    // Computed once; later calls return the same directory.
    static const std::string directory = ExecutableDirectory();
    return directory;
}

std::string ChooseSettingsPath(std::string_view appDir, bool appDirWritable,
                               const char* xdgConfigHome, const char* home) {
    const std::string fileName(kSettingsFileName);
    // The folders every installed program shares are no place for one program's settings, even
    // for root, who may write there.
    constexpr std::string_view kSharedProgramDirs[] = {"/usr/bin", "/usr/local/bin", "/bin",
                                                       "/usr/sbin", "/sbin", "/usr/games"};
    bool shared = false;
    for (const std::string_view dir : kSharedProgramDirs) {
        // Only an exact match counts, so /usr/bin/tools is not treated as shared.
        shared = shared || appDir == dir;
    }
    if (appDirWritable && !shared) {
        // For an appDir of / the result is /config.qvd, not //config.qvd.
        return (appDir == "/" ? std::string() : std::string(appDir)) + "/" + fileName;
    }
    // The per-user configuration directory; a relative $XDG_CONFIG_HOME is ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return std::string(xdgConfigHome) + "/quorvel/" + fileName;
    }
    // A null or empty $HOME falls back to the current directory.
    const std::string homeDir = home != nullptr && home[0] != '\0' ? home : ".";
    return homeDir + "/.config/quorvel/" + fileName;
}

std::string SettingsPath() {
    // The explicit path is checked on every call, so setting or clearing it takes effect at once.
    if (!ExplicitSettingsPath().empty()) {
        return ExplicitSettingsPath();
    }
    // The rule's result is fixed on the first call; later changes to the environment or to the
    // directory's permissions are not seen.
    static const std::string path =
        ChooseSettingsPath(AppDir(), ::access(AppDir().c_str(), W_OK) == 0,
                           std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    return path;
}

void SetSettingsPath(std::string path) {
    ExplicitSettingsPath() = std::move(path);
}

void LoadSettings() {
    const std::string path = SettingsPath();
    std::string contents;
    const ReadStatus status = ReadWholeFile(path, contents, nullptr, kSettingsRecordSize);
    // Only a read that yields exactly one record is decoded.
    if (status == ReadStatus::Read && contents.size() == kSettingsRecordSize) {
        Settings() = TSettings::FromRecord(contents);
        return;
    }
    // No whole record: start again from the defaults in a new file.
    if (status != ReadStatus::Missing) {
        (void)::unlink(path.c_str());
    }
    // The defaults replace the settings in memory before the new file is written, so if the write
    // throws, Settings() already holds the defaults.
    Settings() = TSettings();
    WriteSettingsFile(path, Settings());
}

void SaveSettings() {
    WriteSettingsFile(SettingsPath(), Settings());
}

void ResetSettings() {
    Settings() = TSettings();
}

}  // namespace qv
