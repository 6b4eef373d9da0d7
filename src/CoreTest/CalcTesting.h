// Helpers of the calculation tests: a scratch directory, whole-file access and the texts of
// the messages shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Globals/Messages.h"

namespace qv::testing {

/// A fresh directory under /tmp, removed with everything in it at the end of the scope.
class TempDirectory {
public:
    TempDirectory() {
        char pattern[] = "/tmp/qv-calc-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

/// The expression "2 + 3" with its result 5 and the variable Var1 = 2 * 3 = 6, as a file.
constexpr const char* kExampleFile =
    "VarName:\r\n"
    "Formula:2 + 3\r\n"
    "Value:00040035\r\n"
    "VarName:Var1\r\n"
    "Formula:2 * 3\r\n"
    "Value:00040036\r\n";

/// While it lives, no file may grow past maxBytes: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t maxBytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = maxBytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int);
};

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// The label texts of everything shown, line breaks as the message box has them.
inline std::vector<std::string> ShownTexts(const RecordingMessagePresenter& recorder) {
    std::vector<std::string> texts;
    for (const MessageContent& content : recorder.Shown) {
        texts.push_back(content.LabelText);
    }
    return texts;
}

}  // namespace qv::testing
