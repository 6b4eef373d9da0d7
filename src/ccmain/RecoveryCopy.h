// The recovery copy: while a calculation has unsaved changes, the window keeps a copy of it in
// the user's state directory, so that a crash or a killed process loses nothing. The next start
// finds a copy whose owner is gone and offers it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ccmain/CalcFile.h"

namespace qv {

/// One process's recovery copy, and the search for copies left by others.
///
/// A copy is a calculation file (the same format, written by replacing the old copy only once
/// the new one is complete) named "recovery-PID-START.clc", where PID is the owner's process id
/// and START the time the owner started (clock ticks since boot, from /proc): a later process
/// given the same id never mistakes an old copy for its own. Beside it, "recovery-PID-START.name"
/// holds the name of the calculation's file (the system's own bytes), empty for a new
/// calculation. The name is written first, so a copy never stands beside a stale name.
class RecoveryCopy {
public:
    /// $XDG_STATE_HOME/quorvel/ when that is an absolute path, else ~/.local/state/quorvel/.
    static std::string DefaultDirectory();

    /// A copy left by a process that is not running.
    struct Found {
        std::string CopyPath;   ///< the calculation file
        std::string NamePath;   ///< the side file with the calculation's file name
        std::string FileName;   ///< the calculation's file name; empty for a new calculation
    };

    /// The copy of this process in directory (with or without a trailing "/").
    explicit RecoveryCopy(std::string directory = DefaultDirectory());

    const std::string& CopyPath() const { return m_copyPath; }

    /// Writes content as this process's copy, noting fileName beside it. False, with the
    /// reason in message, when it could not be written (the old copy then stays).
    [[nodiscard]] bool Write(const CalculationContent& content, const std::string& fileName,
                             std::string* message = nullptr);
    /// Removes this process's copy, if there is one.
    void Remove();
    /// True when this process has written a copy that is still there.
    bool Exists() const;

    /// The first copy in the directory whose owner no longer runs; copies of running
    /// processes (this one included) are left alone.
    std::optional<Found> FindAbandoned() const;
    /// Deletes a found copy and its name file.
    static void Discard(const Found& found);

    /// The time process pid started, in clock ticks since boot; none when no such process runs.
    static std::optional<std::uint64_t> ProcessStartTime(int pid);

private:
    std::string m_directory;
    std::string m_copyPath;
    std::string m_namePath;
};

}  // namespace qv
