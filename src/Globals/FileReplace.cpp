// Whole-file reading and the write-then-rename replacement of a file.
#include "Globals/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

void SetError(std::string* error, std::string_view what, int errorNumber) {
    if (error != nullptr) {
        *error = std::string(what) + ": " + std::strerror(errorNumber);
    }
}

// The file a name stands for: a symbolic link is followed so that the rename replaces the
// file it points to, not the link itself.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& contents, std::string* error,
                         std::size_t maxBytes) {
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        SetError(error, "open", openError);
        return openError == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        SetError(error, "read", S_ISDIR(info.st_mode) ? EISDIR : errno);
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    char buffer[65536];
    for (;;) {
        std::size_t want = sizeof buffer;
        if (maxBytes != 0) {
            if (contents.size() >= maxBytes) {
                break;
            }
            want = std::min(want, maxBytes - contents.size());
        }
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetError(error, "read", errno);
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadStatus::Read;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string target = ResolveTarget(path);
    // Only a regular file is replaced: renaming over a device or a directory would destroy it.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        SetError(error, "replace", S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    const auto slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string directory = DirectoryOf(target);

    // A hidden name beside the target; the same directory keeps the rename atomic.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = (directory == "/" ? "" : directory) + "/." + base + ".tmp" +
                    std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        SetError(error, "create", errno);
        return false;
    }

    const auto fail = [&](std::string_view step, int errorNumber) {
        SetError(error, step, errorNumber);
        ::unlink(temporary.c_str());
        return false;
    };

    // An existing file keeps its permissions; a new one gets the usual 0666 less the umask.
    if (existing.st_mode != 0) {
        (void)::fchmod(fd, existing.st_mode & 07777);
    }
    if (!WriteAll(fd, bytes)) {
        const int writeError = errno;
        ::close(fd);
        return fail("write", writeError);
    }
    if (::fsync(fd) != 0) {
        const int syncError = errno;
        ::close(fd);
        return fail("write", syncError);
    }
    if (::close(fd) != 0) {
        return fail("close", errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail("rename", errno);
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace qv
