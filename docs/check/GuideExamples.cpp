/*
 * Turns a Markdown guide into the examples and console sessions it holds, and finds and reads the
 * guide files. Text is split into lines with any trailing CR dropped. ParseGuide walks those
 * lines, keeps the last "## " heading, and for each fenced block pairs expressions with their "= "
 * results or commands with their output. It collects complaints about malformed blocks as
 * "file:line: what" strings. MarkdownFiles and ReadWholeFile supply the paths and text that a
 * caller hands to ParseGuide.
 */
#include "GuideExamples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qv::guide {

namespace {

// A text shorter than the prefix compares only a shorter piece, so it never matches; an empty
// prefix always matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A bare "=" counts as a result line, so it adds an empty line to a result; "=x" does not count.
bool IsResultLine(const std::string& line) { return line == "=" || StartsWith(line, "= "); }

// The bare "=" has size 1 and yields an empty result.
std::string ResultPart(const std::string& line) { return line.size() > 2 ? line.substr(2) : ""; }

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    // Only blanks and tabs are trimmed: "  ab \t" gives first 2, last 3, so the result is
    // substr(2, 2) = "ab".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A final "\n" does not produce an empty last line. Dropping the CR makes files with CR LF
    // endings read like files with LF endings.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

GuideFile ParseGuide(const std::string& fileName, const std::string& markdown) {
    GuideFile out;
    const std::vector<std::string> lines = Lines(markdown);
    std::string section;
    std::size_t i = 0;
    // Messages number lines from 1, while indexes count from 0.
    auto problem = [&](std::size_t lineIndex, const std::string& what) {
        out.Problems.push_back(fileName + ":" + std::to_string(lineIndex + 1) + ": " + what);
    };
    while (i < lines.size()) {
        const std::string& line = lines[i];
        // Headings are seen only outside blocks, because a block's inner lines are skipped by the
        // jump past its closing fence.
        if (StartsWith(line, "## ")) {
            section = Trimmed(line.substr(3));
        }
        if (!StartsWith(line, "```")) {
            ++i;
            continue;
        }
        // The info string is trimmed, so "```  example " still reads as "example".
        const std::string info = Trimmed(line.substr(3));
        const std::size_t open = i;
        std::size_t close = open + 1;
        // Any line that begins with ``` closes the block, even one like "```example".
        while (close < lines.size() && !StartsWith(lines[close], "```")) {
            ++close;
        }
        // An unclosed fence is reported at its opening line, and parsing stops there; the blocks
        // found before it are kept.
        if (close == lines.size()) {
            problem(open, "code block not closed");
            break;
        }
        if (info == "example") {
            Example current;
            bool inResult = false;
            bool haveSource = false;
            for (std::size_t k = open + 1; k < close; ++k) {
                const std::string& l = lines[k];
                if (IsResultLine(l)) {
                    if (!haveSource) {
                        problem(k, "a result without an expression");
                        continue;
                    }
                    // The second and later result lines are joined to the first with CR LF.
                    if (inResult) {
                        current.Expected += "\r\n";
                    }
                    current.Expected += ResultPart(l);
                    inResult = true;
                    continue;
                }
                // A line that is not a result line, after a result, ends the pair. That line then
                // starts or belongs to the next expression.
                if (inResult) {
                    out.Examples.push_back(current);
                    current = Example{};
                    inResult = false;
                    haveSource = false;
                }
                if (!haveSource) {
                    // Blank lines are skipped only before an expression; once an expression has
                    // begun, blank lines become part of its source.
                    if (Trimmed(l).empty()) {
                        continue;
                    }
                    current.File = fileName;
                    current.Line = static_cast<int>(k + 1);
                    current.Section = section;
                    current.Source = l;
                    haveSource = true;
                } else {
                    current.Source += "\r\n" + l;
                }
            }
            // At the block's end, a finished pair is kept, and an expression still waiting for its
            // result is reported at its first line.
            if (inResult) {
                out.Examples.push_back(current);
            } else if (haveSource) {
                problem(static_cast<std::size_t>(current.Line - 1), "an expression without a result");
            }
        } else if (info == "console") {
            Console console;
            console.File = fileName;
            console.Line = static_cast<int>(open + 1);
            console.Section = section;
            for (std::size_t k = open + 1; k < close; ++k) {
                const std::string& l = lines[k];
                // Each "$ " line starts a new command. The lines after it, blank ones included,
                // are its output, each ended by "\n".
                if (StartsWith(l, "$ ")) {
                    Command command;
                    command.File = fileName;
                    command.Line = static_cast<int>(k + 1);
                    command.Section = section;
                    command.CommandLine = l.substr(2);
                    console.Commands.push_back(command);
                } else if (console.Commands.empty()) {
                    problem(k, "output before the first command");
                } else {
                    console.Commands.back().Expected += l + "\n";
                }
            }
            out.Consoles.push_back(console);
        }
        // Blocks with any other info string are skipped whole.
        i = close + 1;
    }
    return out;
}

std::vector<std::string> MarkdownFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".md") {
            files.push_back(entry.path().string());
        }
    }
    // Every entry shares the folder, so sorting the full paths orders them by file name and keeps
    // the order the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadWholeFile(const std::string& path) {
    // Binary mode leaves CRs in place for Lines to strip. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qv::guide
