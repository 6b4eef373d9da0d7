/*
 * Keeps this process's unsaved calculation as a copy in a state folder, plus a ".name" file beside
 * it holding the calculation's file name. Both are named after the process id and its start time
 * as read from /proc. Write makes the folder, then writes the name and then the copy; Remove and
 * Exists deal with this process's own pair. FindAbandoned scans the folder for copies whose id and
 * start time no longer match a running process, so a reused process id does not hide one. Discard
 * deletes a found pair.
 */
#include "ccmain/RecoveryCopy.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "Globals/FileReplace.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "recovery-";
constexpr std::string_view kCopyExtension = ".clc";
constexpr std::string_view kNameExtension = ".name";

/// "recovery-PID-START" of a running process; empty when /proc says nothing of it.
std::string Stem(int pid) {
    // With no start time available, the stem ends in 0: process 42 gives "recovery-42-0".
    const auto start = RecoveryCopy::ProcessStartTime(pid);
    return std::string(kPrefix) + std::to_string(pid) + "-" +
           std::to_string(start.value_or(0));
}

/// The owner's id and start time of a copy named "recovery-PID-START.clc".
bool ParseStem(std::string_view file, int& pid, std::uint64_t& start) {
    // "recovery-42-1234.clc" passes: the middle part "42-1234" gives pid 42 and start 1234.
    if (file.size() <= kPrefix.size() + kCopyExtension.size() ||
        file.substr(0, kPrefix.size()) != kPrefix ||
        file.substr(file.size() - kCopyExtension.size()) != kCopyExtension) {
        return false;
    }
    const std::string middle(
        file.substr(kPrefix.size(), file.size() - kPrefix.size() - kCopyExtension.size()));
    const auto dash = middle.find('-');
    // The first dash may not lead or end the middle part, and only digits and dashes are allowed.
    if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos) {
        return false;
    }
    // stoi and stoull throw on out-of-range numbers; the name is then not treated as a copy.
    try {
        pid = std::stoi(middle.substr(0, dash));
        start = std::stoull(middle.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    // A pid of 0 is not treated as a copy.
    return pid > 0;
}

}  // namespace

std::string RecoveryCopy::DefaultDirectory() {
    // XDG_STATE_HOME is used only when it is an absolute path; otherwise the folder falls back to
    // HOME's .local/state. The result always ends in "/".
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return (fs::path(state) / "quorvel").string() + "/";
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr ? home : "") / ".local/state/quorvel").string() + "/";
}

RecoveryCopy::RecoveryCopy(std::string directory) : m_directory(std::move(directory)) {
    // The trailing slash lets file names be appended directly. An empty directory stays empty, so
    // the files are named relative to the current directory.
    if (!m_directory.empty() && m_directory.back() != '/') {
        m_directory += '/';
    }
    // The paths are fixed at construction from this process's id and start time.
    const std::string stem = m_directory + Stem(static_cast<int>(::getpid()));
    m_copyPath = stem + std::string(kCopyExtension);
    m_namePath = stem + std::string(kNameExtension);
}

std::optional<std::uint64_t> RecoveryCopy::ProcessStartTime(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) {
        return std::nullopt;
    }
    // The command name stands in brackets and may hold blanks: count fields after the last ")".
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // After the name come the state (field 3) and so on; the start time is field 22.
    for (int number = 3; number <= 22; ++number) {
        if (!(fields >> field)) {
            return std::nullopt;
        }
    }
    // A zombie has ended: what it left is abandoned.
    if (line.compare(close + 1, 2, " Z") == 0) {
        return std::nullopt;
    }
    try {
        return std::stoull(field);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RecoveryCopy::Write(const CalculationContent& content, const std::string& fileName,
                         std::string* message) {
    std::error_code failure;
    // The user's unsaved work is nobody else's to read: a folder made here is private.
    if (fs::create_directories(m_directory, failure)) {
        fs::permissions(m_directory, fs::perms::owner_all, fs::perm_options::replace, failure);
    }
    // Either call may have set the error code.
    if (failure) {
        if (message != nullptr) {
            *message = "Can't create the folder " + FileNameForMessage(m_directory);
        }
        return false;
    }
    // The name file is written first; if that fails, no copy is written.
    if (!ReplaceFileContents(m_namePath, fileName, message)) {
        return false;
    }
    return WriteCalculationFile(m_copyPath, content, message);
}

void RecoveryCopy::Remove() {
    std::error_code ignored;
    fs::remove(m_copyPath, ignored);
    fs::remove(m_namePath, ignored);
}

bool RecoveryCopy::Exists() const {
    std::error_code ignored;
    return fs::exists(m_copyPath, ignored);
}

std::optional<RecoveryCopy::Found> RecoveryCopy::FindAbandoned() const {
    std::error_code failure;
    // A folder that is missing or unreadable means nothing was found.
    fs::directory_iterator entries(m_directory, failure);
    if (failure) {
        return std::nullopt;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string file = entry.path().filename().string();
        int pid = 0;
        std::uint64_t start = 0;
        if (!ParseStem(file, pid, start)) {
            continue;
        }
        // A pid that is now reused by another process has a different start time, and a process
        // that ended gives nullopt. Both count as abandoned.
        if (ProcessStartTime(pid) == start) {
            continue;  // its owner is still at work
        }
        Found found;
        found.CopyPath = entry.path().string();
        // The name file's path comes from the copy's stem with the other extension.
        found.NamePath = m_directory + file.substr(0, file.size() - kCopyExtension.size()) +
                         std::string(kNameExtension);
        std::string name;
        // The name is read only up to 64 KiB. If it cannot be read, FileName keeps its default
        // value.
        if (ReadWholeFile(found.NamePath, name, nullptr, 64 * 1024) == ReadStatus::Read) {
            found.FileName = std::move(name);
        }
        // The first abandoned copy met is returned; directory order decides which one.
        return found;
    }
    return std::nullopt;
}

void RecoveryCopy::Discard(const Found& found) {
    std::error_code ignored;
    fs::remove(found.CopyPath, ignored);
    fs::remove(found.NamePath, ignored);
}

}  // namespace qv
