// Whole-file reading and writing for the program's own files (settings, calculations).
// A file is replaced only once its new content is completely on disk, so a failed write never
// leaves a damaged file behind.
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class ReadStatus {
    Read,        ///< the whole file is in `contents`
    Missing,     ///< no file of that name
    Unreadable,  ///< the file exists but could not be read completely
};

/// Reads the whole file, or at most maxBytes of it when maxBytes is not 0.
[[nodiscard]] ReadStatus ReadWholeFile(const std::string& path, std::string& contents,
                                       std::string* error = nullptr, std::size_t maxBytes = 0);

/// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path.
/// A symbolic link is followed, so the file it names is replaced, not the link. An existing
/// file keeps its permissions; anything but a regular file (a device, a directory) is refused.
/// False (and the old file untouched) when any step fails; error then names the step and the
/// system's reason.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                                       std::string* error = nullptr);

}  // namespace qv
