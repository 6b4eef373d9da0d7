// Every example of the user's guide, run through the real engine and the real quorvel-cli, and
// the guide's unit table against the catalogue. The guide is read at run time from
// QUORVEL_DOCS_DIR, so an edited guide is checked without a rebuild.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Globals/Messages.h"
#include "Globals/Win1251.h"
#include "GuideExamples.h"
#include "LexAnGl/TCustomCode.h"
#include "Processor/FunctionTable.h"
#include "UnitTable.h"
#include "ccmain/Calculation.h"

namespace {

using namespace qv;
using namespace qv::guide;

// Holds the examples, consoles and problems of every guide file merged in file order, together
// with the paths read.
struct LoadedGuide {
    std::vector<Example> Examples;
    std::vector<Console> Consoles;
    std::vector<std::string> Problems;
    std::vector<std::string> Files;
};

const LoadedGuide& Guide() {
    // A function-local static is built once, on the first call. INSTANTIATE_TEST_SUITE_P makes
    // that call when tests register, so the guide is read as the test binary starts.
    static const LoadedGuide guide = [] {
        LoadedGuide loaded;
        loaded.Files = MarkdownFiles(QUORVEL_DOCS_DIR);
        for (const std::string& path : loaded.Files) {
            // Only the file name labels the blocks, so failure messages and test names do not
            // carry the folder.
            const std::string name = std::filesystem::path(path).filename().string();
            GuideFile parsed = ParseGuide(name, ReadWholeFile(path));
            loaded.Examples.insert(loaded.Examples.end(), parsed.Examples.begin(),
                                   parsed.Examples.end());
            loaded.Consoles.insert(loaded.Consoles.end(), parsed.Consoles.begin(),
                                   parsed.Consoles.end());
            loaded.Problems.insert(loaded.Problems.end(), parsed.Problems.begin(),
                                   parsed.Problems.end());
        }
        return loaded;
    }();
    return guide;
}

/// One test case per section of the guide that holds examples.
struct Section {
    std::string File;
    std::string Title;
};

// GoogleTest uses this to print the parameter of a failing case.
void PrintTo(const Section& section, std::ostream* out) {
    *out << section.File << ", section \"" << section.Title << "\"";
}

std::vector<Section> Sections() {
    std::vector<Section> sections;
    // Keys join file and title with "\n". A title comes from a single line and never contains one,
    // so two different pairs cannot share a key. Blocks above the first heading have an empty
    // title.
    std::set<std::string> seen;
    auto add = [&](const std::string& file, const std::string& title) {
        if (seen.insert(file + "\n" + title).second) {
            sections.push_back({file, title});
        }
    };
    // Sections keep the order of their first appearance: sections with examples first, then any
    // that hold only consoles.
    for (const Example& example : Guide().Examples) {
        add(example.File, example.Section);
    }
    for (const Console& console : Guide().Consoles) {
        add(console.File, console.Section);
    }
    return sections;
}

std::string TestName(const ::testing::TestParamInfo<Section>& info) {
    // Example: "guide.md" with title "Dates & times!" at index 3. Each run of other characters
    // collapses to one "_", and trailing ones are dropped, giving "guide_Dates_times_3". The index
    // keeps names unique when two titles reduce alike.
    std::string name = std::filesystem::path(info.param.File).stem().string() + "_";
    for (const char c : info.param.Title) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name.push_back(c);
        } else if (name.back() != '_') {
            name.push_back('_');
        }
    }
    while (name.back() == '_') {
        name.pop_back();
    }
    return name + "_" + std::to_string(info.index);
}

/// What quorvel-cli prints for an expression argument (without the newline): the expression
/// executed as by the Execute key, an error value on one line.
std::string Evaluate(const std::string& utf8Source) {
    std::string source;
    // The engine works on Windows-1251 text. An expression that cannot be converted gives a
    // message that never equals a guide result, so the example fails with that message.
    if (!Utf8ToWin1251(utf8Source, source)) {
        return "(the expression has no Windows-1251 form)";
    }
    // Messages raised by the engine are recorded instead of shown while this scope lasts.
    RecordingMessagePresenter quiet;
    ScopedMessagePresenter scope(quiet);
    Calculation calculation;
    calculation.RecordsHistory = false;
    calculation.SetExprText(source);
    if (!calculation.Execute()) {
        return "(the evaluation ended with an internal failure)";
    }
    // The result is converted back to UTF-8 so it compares with the guide's text.
    return Win1251ToUtf8(calculation.ResultText());
}

/// Runs command with sh in directory, quorvel-cli first on the PATH; its standard output.
std::string RunCommand(const std::string& directory, const std::string& command) {
    // The folder of QUORVEL_CLI goes first on PATH, so "quorvel-cli" in a guide command runs the
    // binary under test.
    const std::string cliDirectory = std::filesystem::path(QUORVEL_CLI).parent_path().string();
    // Braces group the command so that the stderr redirect covers all of it; only standard output
    // is compared.
    const std::string script = "cd '" + directory + "' && PATH='" + cliDirectory +
                               "':\"$PATH\" && export PATH && {\n" + command + "\n} 2>/dev/null";
    FILE* pipe = ::popen(script.c_str(), "r");
    if (pipe == nullptr) {
        return "(the command could not be started)";
    }
    std::string out;
    char buffer[4096];
    std::size_t got = 0;
    // Output is read until end of file. The exit status returned by pclose is not checked, so only
    // the printed text is compared.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    ::pclose(pipe);
    return out;
}

class GuideSection : public ::testing::TestWithParam<Section> {};

// Each example is evaluated on its own. Each console runs its commands in order in one fresh
// temporary directory, so files made by one command are seen by the next.
TEST_P(GuideSection, ExamplesGiveTheResultsShown) {
    const Section& section = GetParam();
    for (const Example& example : Guide().Examples) {
        if (example.File != section.File || example.Section != section.Title) {
            continue;
        }
        const std::string actual = Evaluate(example.Source);
        if (actual != example.Expected) {
            // The failure is reported at the guide file and line, pointing into the Markdown
            // itself.
            ADD_FAILURE_AT(example.File.c_str(), example.Line)
                << "the example\n" << example.Source << "\nshows\n= " << example.Expected
                << "\nbut gives\n= " << actual;
        }
    }
    for (const Console& console : Guide().Consoles) {
        if (console.File != section.File || console.Section != section.Title) {
            continue;
        }
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/qv-guide-XXXXXX";
        // A failed ASSERT ends the whole test case, leaving the remaining consoles of the section
        // unrun.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const std::string directory = pattern;
        for (const Command& command : console.Commands) {
            const std::string actual = RunCommand(directory, command.CommandLine);
            if (actual != command.Expected) {
                ADD_FAILURE_AT(command.File.c_str(), command.Line)
                    << "the command\n$ " << command.CommandLine << "\nshows\n"
                    << command.Expected << "but prints\n" << actual;
            }
        }
        std::error_code ignored;
        // Cleanup errors go into the error_code instead of throwing.
        std::filesystem::remove_all(directory, ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideSection, ::testing::ValuesIn(Sections()), TestName);

TEST(Guide, BlocksAreWellFormed) {
    // An empty file list usually means QUORVEL_DOCS_DIR points to the wrong place. Each parse
    // problem then becomes a separate failure.
    ASSERT_FALSE(Guide().Files.empty()) << "no Markdown files in " << QUORVEL_DOCS_DIR;
    ASSERT_FALSE(Guide().Examples.empty());
    for (const std::string& problem : Guide().Problems) {
        ADD_FAILURE() << problem;
    }
}

// Every function that can be written in an expression is called in at least one example.
TEST(Guide, EveryFunctionHasAnExample) {
    // All example sources are joined into one text, upper-cased and separated by newlines, and
    // names are searched in it as the list spells them.
    std::string calls;
    for (const Example& example : Guide().Examples) {
        for (const char c : example.Source) {
            calls.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
        calls += "\n";
    }
    auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    // Matches whole names only. "SIN" inside "ASIN(1)" follows "A" and is rejected, while in
    // "SIN(1)" it follows the start and is followed by "(", so it counts. The search resumes one
    // character past each rejected hit.
    auto called = [&](const std::string& name) {
        for (std::size_t at = calls.find(name); at != std::string::npos;
             at = calls.find(name, at + 1)) {
            const bool startsName = at == 0 || !isNameChar(calls[at - 1]);
            const std::size_t end = at + name.size();
            if (startsName && (end == calls.size() || !isNameChar(calls[end]))) {
                return true;
            }
        }
        return false;
    };
    std::set<std::string> names;
    // The list is split on spaces, with runs of spaces skipped. The set removes duplicates and
    // orders the names.
    const std::string list(kFunctionList);
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t start = list.find_first_not_of(' ', pos);
        if (start == std::string::npos) {
            break;
        }
        const std::size_t end = list.find(' ', start);
        names.insert(list.substr(start, end - start));
        pos = end == std::string::npos ? list.size() : end;
    }
    int functions = 0;
    for (const std::string& name : names) {
        if (FunctionNamed(name).Code == fnNone) {
            continue;  // a word of the list that names no function
        }
        ++functions;
        EXPECT_TRUE(called(name)) << name << " has no example in the guide";
    }
    // A change in the number of functions the list names fails here, even when every function has
    // an example.
    EXPECT_EQ(functions, 70);
}

TEST(Guide, UnitTableMatchesTheCatalogue) {
    // The table between the markers of guide.md must equal the one generated from the catalogue,
    // byte for byte.
    const std::string path = std::string(QUORVEL_DOCS_DIR) + "/guide.md";
    std::string between;
    ASSERT_TRUE(TextBetweenMarkers(ReadWholeFile(path), between))
        << path << " has no unit table markers";
    const std::string table = UnitTableMarkdown();
    if (between == table) {
        return;
    }
    // Name the first line that differs rather than print both tables whole.
    std::istringstream shown(between);
    std::istringstream generated(table);
    std::string shownLine;
    std::string generatedLine;
    int line = 1;
    while (true) {
        // Reading continues until both sides run out. One side ending early counts as a difference
        // at that line, numbered from 1, and only the first difference is reported.
        const bool more = static_cast<bool>(std::getline(shown, shownLine));
        const bool moreGenerated = static_cast<bool>(std::getline(generated, generatedLine));
        if (!more && !moreGenerated) {
            break;
        }
        if (!more || !moreGenerated || shownLine != generatedLine) {
            ADD_FAILURE() << "line " << line << " of the unit table in " << path
                          << " shows\n" << (more ? shownLine : "(nothing)")
                          << "\nbut the catalogue gives\n"
                          << (moreGenerated ? generatedLine : "(nothing)")
                          << "\nregenerate it with: build/docs/guide-unit-table --update docs/guide.md";
            return;
        }
        ++line;
    }
    // This is reached when every line matched but the texts still differ. For example, "a\n"
    // against "a": getline reads "a" from both.
    ADD_FAILURE() << "the unit table differs from the catalogue's";
}

TEST(Guide, ParserReadsMultiLinePairs) {
    const GuideFile parsed = ParseGuide("t.md",
                                        "## One\n```example\n1 +\n2\n= 3\n\nADDLINES('a', 'b')\n"
                                        "= a\n= b\n```\n## Two\n```console\n$ echo x\nx\n```\n");
    ASSERT_EQ(parsed.Examples.size(), 2u);
    EXPECT_EQ(parsed.Examples[0].Source, "1 +\r\n2");
    EXPECT_EQ(parsed.Examples[0].Expected, "3");
    EXPECT_EQ(parsed.Examples[0].Line, 3);
    EXPECT_EQ(parsed.Examples[1].Expected, "a\r\nb");
    ASSERT_EQ(parsed.Consoles.size(), 1u);
    EXPECT_EQ(parsed.Consoles[0].Section, "Two");
    EXPECT_EQ(parsed.Consoles[0].Commands[0].Expected, "x\n");
    EXPECT_TRUE(parsed.Problems.empty());
    // An expression with no result line must produce a problem.
    EXPECT_FALSE(ParseGuide("t.md", "```example\n1 + 2\n```\n").Problems.empty());
}

}  // namespace
