// The settings kept between runs (window position, recent calculation files, syntax
// highlighting) and the configuration file config.qvd that stores them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

constexpr std::size_t kSettingsRecordSize = 2648;
constexpr int kHistorySlots = 8;     ///< slots 1 to 8; slot 8 is never shown
constexpr int kHistoryShownMax = 7;  ///< HistoryCount stays within 0 to 7
constexpr std::size_t kSignatureCapacity = 35;
constexpr std::size_t kHistoryNameCapacity = 255;
constexpr std::string_view kSettingsSignature = "Quorvel 2.1";
constexpr std::string_view kSettingsFileName = "config.qvd";

/// An input/output failure of the configuration file; the front ends show its message.
class SettingsIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The settings record. The file holds exactly one record of 2648 bytes; integers are 32-bit
/// little-endian; a string field is a length byte, the characters (Windows-1251) and unused
/// bytes up to the field's capacity:
///
///   offset  size     field
///        0    36     Signature        35 characters at most; never checked when reading
///       36     4     WindowLeft       default 10
///       40     4     WindowTop        default 10
///       44   132     reserved
///      176     4     HistoryCount     entries the File menu shows, 0 to 7
///      180  8x256    History          slots 1 to 8, 255 characters each; slot 1 most recent
///     2228   157     reserved
///     2385     1     SyntaxHighlight  1 = the expression editor is coloured; default 1
///     2386   262     reserved
///
/// The reserved areas are zero in a new record and are written back as they were read, so a
/// record written by another version of the program keeps them.
class TSettings {
public:
    std::string Signature{kSettingsSignature};
    std::int32_t WindowLeft = 10;
    std::int32_t WindowTop = 10;
    std::int32_t HistoryCount = 0;
    std::array<std::string, kHistorySlots> History;  ///< History[0] is slot 1
    bool SyntaxHighlight = true;

    /// Decodes a record; record must hold at least kSettingsRecordSize bytes (more are ignored).
    /// A length byte larger than its field holds is cut to the field, and a HistoryCount
    /// outside 0 to 7 is brought into that range, so nothing read can point past a field.
    static TSettings FromRecord(std::string_view record);
    /// The 2648 bytes of the record. Texts longer than their fields are written cut.
    std::string ToRecord() const;

    /// Slot 1 to 8; an empty text for any other number.
    const std::string& HistorySlot(int slot) const;
    /// Stores name in slot 1 to 8, cut to 255 characters.
    void SetHistorySlot(int slot, std::string_view name);

private:
    std::array<char, kSettingsRecordSize> m_record{};  // the reserved areas as read
};

/// The process-wide settings, defaults until LoadSettings runs.
TSettings& Settings();

/// The directory of the running executable, without a trailing separator.
const std::string& AppDir();

/// The configuration file in force: the one set with SetSettingsPath, else config.qvd in
/// AppDir when that directory is writable, else $XDG_CONFIG_HOME/quorvel/config.qvd (when
/// $XDG_CONFIG_HOME is an absolute path), else $HOME/.config/quorvel/config.qvd.
std::string SettingsPath();
/// The rule of SettingsPath with its inputs spelt out; xdgConfigHome and home may be null. A
/// folder that all installed programs share (/usr/bin, /usr/local/bin, ...) never holds the
/// settings, writable or not.
std::string ChooseSettingsPath(std::string_view appDir, bool appDirWritable,
                               const char* xdgConfigHome, const char* home);
/// Uses path as the configuration file from now on; an empty path restores the rule above.
void SetSettingsPath(std::string path);

/// Fills Settings() from the file. A missing, unreadable or short file is replaced by a new
/// file holding the defaults; a longer file is read up to its first 2648 bytes. Throws
/// SettingsIoError when that new file cannot be written.
void LoadSettings();
/// Writes Settings() to the file, replacing it only once the whole record is on disk. Throws
/// SettingsIoError on failure; the settings in memory stay as they are.
void SaveSettings();

/// Puts Settings() back to the defaults (tests only).
void ResetSettings();

}  // namespace qv
