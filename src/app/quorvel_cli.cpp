// The terminal front end: evaluates expressions given as arguments or read one per line, the way
// the Execute key does. Text is UTF-8 outside and Windows-1251 inside; results go to stdout,
// everything else to stderr. The command line becomes a list of actions run in order.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Exector/MemoryVariableStore.h"
#include "Exector/TExecutor.h"
#include "Gl1/Startup.h"
#include "Gl1/TValue.h"
#include "Globals/Messages.h"
#include "Globals/Win1251.h"

namespace {

using namespace qv;

// Exit statuses; the run ends with the highest one any action gave.
constexpr int kExitOk = 0;
constexpr int kExitErrorValue = 1;  // an expression evaluated to an error value
constexpr int kExitConversion = 2;  // text that Windows-1251 cannot hold, or invalid UTF-8
constexpr int kExitInternal = 3;    // an internal failure ended an evaluation
constexpr int kExitOutput = 4;      // stdout could not be written
constexpr int kExitUsage = 64;      // a bad command line

/// An action's status from which the run does not go on.
constexpr int kFirstStoppingStatus = kExitConversion;

constexpr std::string_view kProgram = "quorvel-cli";

constexpr std::string_view kHelpText =
    R"(Usage: quorvel-cli [OPTION | EXPRESSION]...

Evaluates expressions of the Quorvel calculator language, the way the Execute key does.
Arguments are taken in order: an EXPRESSION is evaluated and its result printed on a line of its
own; an option does what it says below. An argument that begins with "--" is an option; put
"--" before expressions that begin with "--" themselves.

Options:
  --batch    Read standard input: every line is one expression (a CR at its end is dropped).
             Print exactly one line per input line: the result text, an error value with its
             whole text, with backslash, CR and LF written as \\, \r and \n.
             A line that is not valid UTF-8, or that holds a character Windows-1251 cannot
             hold, stops the run: the lines before it have been answered, stderr names the
             line and the character, and the exit status is 2.
  --help     Show this text and exit.

An EXPRESSION argument prints its result. An error result ("#Error# ...") is shown in full on
stderr and printed on stdout on one line: every run of control characters and blanks becomes
one blank.

Input and output are UTF-8; inside, text is Windows-1251, so a character outside it (for
example a Chinese letter) is refused with a message naming it.

Exit status:
  0   every result was a value (--batch: every line was answered)
  1   an EXPRESSION evaluated to an error value
  2   an argument or input line is not valid UTF-8 or has no Windows-1251 form
  3   an internal failure ended an evaluation (the message is on stderr)
  4   the results could not be written
  64  a bad command line (unknown option, missing argument, nothing to do)
)";

/// What the actions work on. A calculation with its variables can take the store's place.
struct Session {
    MemoryVariableStore Store;
    TExecutor Executor{&Store};
    ValuePtr ResultValue = NewValue("quorvel-cli.ResultValue");
};

/// One step of the command line; returns its exit status.
using Action = std::function<int(Session&)>;

struct OptionSpec {
    std::string_view Name;                         ///< "--batch"
    bool TakesArgument;                            ///< the next argument belongs to it
    std::function<Action(std::string_view)> Make;  ///< the action, given the argument
};

void PrintError(std::string_view message) {
    std::string line = std::string(kProgram) + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

/// Writes text (Windows-1251) to stdout as UTF-8.
bool WriteOut(std::string_view text) {
    const std::string utf8 = Win1251ToUtf8(text);
    return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
}

/// The one-line form of a result: every run of characters with codes 0 to 32 becomes one blank.
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 32) {
            if (!inRun) {
                out.push_back(' ');
            }
            inRun = true;
        } else {
            out.push_back(c);
            inRun = false;
        }
    }
    return out;
}

/// The result text on one line with backslash, CR and LF escaped.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

/// Evaluates source as the Execute key does and leaves the result in the session's result value.
void Execute(Session& session, std::string_view source) {
    session.Executor.Reset();
    std::vector<std::string> chain;
    session.ResultValue->Clear();
    session.ResultValue->Assign(session.Executor.Evaluate(&chain, source));
}

Action EvaluateArgument(std::string_view argument) {
    return [text = std::string(argument)](Session& session) {
        std::string source;
        ConversionError error;
        if (!Utf8ToWin1251(text, source, &error)) {
            PrintError("expression: " + error.Describe());
            return kExitConversion;
        }
        try {
            Execute(session, source);
        } catch (const ErrorException&) {
            // The message has been shown already.
            return kExitInternal;
        }
        std::string shown = session.ResultValue->Text;
        const bool isError = session.ResultValue->IsError();
        if (isError) {
            ShowError(shown);
            shown = CollapseBlanks(shown);
        }
        shown.push_back('\n');
        if (!WriteOut(shown)) {
            return kExitOutput;
        }
        return isError ? kExitErrorValue : kExitOk;
    };
}

Action Batch(std::string_view) {
    return [](Session& session) {
        // Someone typing waits for each answer; a pipe is answered in large writes.
        const bool interactive = isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0;
        std::string line;
        std::string source;
        std::string out;
        std::size_t lineNumber = 0;
        while (std::getline(std::cin, line)) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            ConversionError error;
            if (!Utf8ToWin1251(line, source, &error)) {
                std::fflush(stdout);
                PrintError("line " + std::to_string(lineNumber) + ": " + error.Describe());
                return kExitConversion;
            }
            try {
                Execute(session, source);
                out = Escape(session.ResultValue->Text);
            } catch (const ErrorException& exception) {
                // Shown on stderr already; the line still gets its answer.
                out = Escape("#Error# " + std::string(exception.what()));
            }
            out.push_back('\n');
            if (!WriteOut(out)) {
                return kExitOutput;
            }
            if (interactive) {
                std::fflush(stdout);
            }
        }
        return kExitOk;
    };
}

/// The options; each makes the action it stands for. The help is handled before any runs.
const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> options = {
        {"--batch", false, Batch},
    };
    return options;
}

/// Turns the command line into actions. False after a usage error was printed; help is set
/// when --help was asked for.
bool ParseCommandLine(int argc, char** argv, std::vector<Action>& actions, bool& help) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.substr(0, 2) != "--") {
            actions.push_back(EvaluateArgument(argument));
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            help = true;
            return true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : Options()) {
            if (option.Name == argument) {
                spec = &option;
            }
        }
        if (spec == nullptr) {
            PrintError("unknown option '" + std::string(argument) + "'; see --help");
            return false;
        }
        std::string_view value;
        if (spec->TakesArgument) {
            if (i + 1 >= argc) {
                PrintError("option '" + std::string(argument) + "' needs an argument");
                return false;
            }
            value = argv[++i];
        }
        actions.push_back(spec->Make(value));
    }
    if (actions.empty()) {
        PrintError("nothing to do: give an expression or --batch; see --help");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<Action> actions;
    bool help = false;
    if (!ParseCommandLine(argc, argv, actions, help)) {
        return kExitUsage;
    }
    if (help) {
        std::fwrite(kHelpText.data(), 1, kHelpText.size(), stdout);
        return kExitOk;
    }

    StartUp();
    Session session;
    int status = kExitOk;
    for (const Action& action : actions) {
        const int actionStatus = action(session);
        status = std::max(status, actionStatus);
        if (actionStatus >= kFirstStoppingStatus) {
            break;
        }
    }
    if (std::fflush(stdout) != 0) {
        status = std::max(status, kExitOutput);
    }
    return status;
}
