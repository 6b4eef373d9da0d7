// Reading the checked examples out of the user's guide (docs/*.md).
//
// An `example` block holds pairs: the expression on one or more lines, then its result on a
// line that is "=" or begins with "= ". Further such lines continue a result of several lines
// (a text); the lines of an expression and of a result are joined with CR LF, as the editor
// and the engine join them. Blank lines before an expression are skipped.
//
// A `console` block holds command lines that begin with "$ ", each followed by what it prints
// on standard output.
#pragma once

#include <string>
#include <vector>

namespace qv::guide {

struct Example {
    std::string File;     ///< the Markdown file's name, for messages
    int Line = 0;         ///< line of the expression's first line (or the command), from 1
    std::string Section;  ///< the last "## " heading above it
    std::string Source;   ///< the expression, UTF-8, lines joined with CR LF
    std::string Expected;  ///< the result as printed, UTF-8, lines joined with CR LF
};

struct Command {
    std::string File;
    int Line = 0;
    std::string Section;
    std::string CommandLine;  ///< without the "$ "
    std::string Expected;     ///< standard output, every line ended by "\n"
};

struct Console {
    std::string File;
    int Line = 0;
    std::string Section;
    std::vector<Command> Commands;  ///< run in order, in one directory
};

struct GuideFile {
    std::vector<Example> Examples;
    std::vector<Console> Consoles;
    std::vector<std::string> Problems;  ///< "file:line: what is wrong" for malformed blocks
};

/// Reads the blocks of one Markdown text; fileName only labels them.
GuideFile ParseGuide(const std::string& fileName, const std::string& markdown);

/// The Markdown files of a folder, sorted by name.
std::vector<std::string> MarkdownFiles(const std::string& folder);

/// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace qv::guide
