// The terminal front end: evaluates expressions given as arguments or read one per line, the way
// the Execute key does. Text is UTF-8 outside and Windows-1251 inside; results go to stdout,
// everything else to stderr. The command line becomes a list of actions run in order, over one
// calculation: its expression, its variables and calculation files.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"
#include "ccmain/AppStartup.h"
#include "ccmain/Calculation.h"

namespace {

using namespace qv;

// Exit statuses. A status from kFirstStoppingStatus on ends the run with it; otherwise the run
// ends with the status of the last action that evaluated something (0, or 1 for an error value).
constexpr int kNotEvaluated = -1;  // the action evaluated nothing (open, save, list)
constexpr int kExitOk = 0;
constexpr int kExitErrorValue = 1;  // an expression evaluated to an error value
constexpr int kExitConversion = 2;  // text that Windows-1251 cannot hold, or invalid UTF-8
constexpr int kExitInternal = 3;    // an internal failure ended an evaluation
constexpr int kExitOutput = 4;      // stdout could not be written
constexpr int kExitFile = 5;        // a calculation file could not be read or written
constexpr int kExitUsage = 64;      // a bad command line

/// An action's status from which the run does not go on.
constexpr int kFirstStoppingStatus = kExitConversion;

constexpr std::string_view kProgram = "quorvel-cli";

constexpr std::string_view kHelpText =
    R"(Usage: quorvel-cli [OPTION | EXPRESSION]...

Evaluates expressions of the Quorvel calculator language, the way the Execute key does, over
one calculation: an expression, its result and named variables, which calculation files (.clc)
hold. Arguments are taken in order: an EXPRESSION is evaluated and its result printed on a line
of its own (the same as --expr EXPRESSION); an option does what it says below. An argument that
begins with "--" is an option; put "--" before expressions that begin with "--" themselves.

Options:
  --open FILE       Load the calculation FILE: its expression, result and variables replace
                    the ones so far. A file that is missing or damaged stops the run.
  --store NAME=EXPR EXPR becomes the expression and is evaluated, as the Store key does; the
                    variable NAME (an identifier, compared ignoring case) keeps EXPR and its
                    result. An error result is shown in full on stderr and stored.
  --expr TEXT       TEXT becomes the expression and is evaluated; the result is printed as for
                    an EXPRESSION argument.
  --recalc          Recalculate all variables once, first to last: a formula sees the new
                    values of the variables before it and the old values of those after it.
  --list            Print one line per variable, in order: the name, a TAB, the value's text,
                    a TAB, the formula; value and formula escaped as by --batch.
  --save FILE       Save the calculation as it stands to FILE. The old file is replaced only
                    once the new one is completely written.
  --batch           Runs after every other argument, over the variables they left. Reads
                    standard input: every line is one expression (a CR at its end is
                    dropped). Prints exactly one line per input line: the result text, an
                    error value with its whole text, with backslash, CR and LF written as
                    \\, \r and \n. A line that is not valid UTF-8, or that holds a character
                    Windows-1251 cannot hold, stops the run: the lines before it have been
                    answered, stderr names the line and the character, and the exit status
                    is 2.
  --version         Print the name and version and exit.
  --help            Show this text and exit.

Example: quorvel-cli --store 'Var1=2 * 3' --expr '2 + 3' --save f.clc

An EXPRESSION argument prints its result. An error result ("#Error# ...") is shown in full on
stderr and printed on stdout on one line: every run of control characters and blanks becomes
one blank.

Input and output are UTF-8; inside, text is Windows-1251, so a character outside it (for
example a Chinese letter) is refused with a message naming it.

Exit status:
  0   the last evaluation gave a value (--batch: every line was answered)
  1   the last evaluation gave an error value: the last EXPRESSION, --expr or --store, or
      a last --recalc that left the last variable with one
  2   an argument or input line is not valid UTF-8 or has no Windows-1251 form
  3   an internal failure ended an evaluation (the message is on stderr)
  4   the results could not be written
  5   a calculation file could not be read or written (the reason is on stderr)
  64  a bad command line (unknown option, missing argument, nothing to do)
)";

constexpr std::string_view kVersionText = "quorvel-cli (Quorvel) " QUORVEL_VERSION "\n";

/// What the actions work on: the calculation, and the value --batch evaluates each line into.
struct Session {
    Session() { Calc.RecordsHistory = false; }
    Calculation Calc;
    ValuePtr LineValue = NewValue("quorvel-cli.LineValue");
};

/// One step of the command line; returns its exit status.
using Action = std::function<int(Session&)>;

struct OptionEntry {
    std::string_view Name;                         ///< "--batch"
    bool TakesArgument;                            ///< the next argument belongs to it
    std::function<Action(std::string_view)> Make;  ///< the action; empty after a usage error
    bool RunsLast = false;                         ///< runs after every other action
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

/// Converts a command-line text (UTF-8) to Windows-1251; false after saying what is wrong.
bool ArgumentText(std::string_view what, std::string_view utf8, std::string& text) {
    ConversionError error;
    if (!Utf8ToWin1251(utf8, text, &error)) {
        PrintError(std::string(what) + ": " + error.Describe());
        return false;
    }
    return true;
}

/// The exit status after the calculation evaluated something.
int EvaluationStatus(const Session& session) {
    return session.Calc.LastResultIsError() ? kExitErrorValue : kExitOk;
}

Action EvaluateArgument(std::string_view argument) {
    return [text = std::string(argument)](Session& session) {
        std::string source;
        if (!ArgumentText("expression", text, source)) {
            return kExitConversion;
        }
        // Execute shows an error value in full and leaves it on one line.
        session.Calc.SetExprText(source);
        if (!session.Calc.Execute()) {
            return kExitInternal;
        }
        if (!WriteOut(session.Calc.ResultText() + "\n")) {
            return kExitOutput;
        }
        return EvaluationStatus(session);
    };
}

Action OpenCalculation(std::string_view fileName) {
    return [fileName = std::string(fileName)](Session& session) {
        if (session.Calc.LoadCalculation(fileName) != ReadStatus::Read) {
            PrintError("Can't open the file " + fileName);
            return kExitFile;
        }
        return kNotEvaluated;
    };
}

Action SaveCalculation(std::string_view fileName) {
    return [fileName = std::string(fileName)](Session& session) {
        std::string message;
        if (!session.Calc.SaveCalculation(fileName, &message)) {
            PrintError(Win1251ToUtf8(message));
            return kExitFile;
        }
        return kNotEvaluated;
    };
}

/// --store NAME=EXPR; the name is checked before anything runs.
Action StoreVariable(std::string_view assignment) {
    const auto equals = assignment.find('=');
    std::string name;
    std::string source;
    if (equals == std::string_view::npos) {
        PrintError("--store needs NAME=EXPR, got '" + std::string(assignment) + "'");
        return nullptr;
    }
    if (!ArgumentText("--store name", assignment.substr(0, equals), name) ||
        !ArgumentText("--store expression", assignment.substr(equals + 1), source)) {
        return nullptr;
    }
    if (name.empty() || !IsIdentifierText(name)) {
        PrintError("--store: '" + std::string(assignment.substr(0, equals)) +
                   "' is not a variable name");
        return nullptr;
    }
    return [name, source](Session& session) {
        session.Calc.SetExprText(source);
        if (!session.Calc.Store(name)) {
            return kExitInternal;
        }
        return EvaluationStatus(session);
    };
}

Action RecalculateAll(std::string_view) {
    return [](Session& session) {
        if (!session.Calc.RecalculateAll()) {
            return kExitInternal;
        }
        return session.Calc.Variables().empty() ? kNotEvaluated : EvaluationStatus(session);
    };
}

Action ListVariables(std::string_view) {
    return [](Session& session) {
        std::string out;
        for (const auto& variable : session.Calc.Variables()) {
            out += variable->Name + "\t" + Escape(variable->Value->Text) + "\t" +
                   Escape(variable->Formula) + "\n";
        }
        return WriteOut(out) ? kNotEvaluated : kExitOutput;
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
            // An internal failure is shown on stderr and the line still gets its answer: the
            // error value with the failure's message.
            session.LineValue->Clear();
            session.Calc.Evaluate(source, *session.LineValue);
            out = Escape(session.LineValue->Text);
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
const std::vector<OptionEntry>& Options() {
    static const std::vector<OptionEntry> options = {
        {"--open", true, OpenCalculation},  {"--store", true, StoreVariable},
        {"--expr", true, EvaluateArgument}, {"--recalc", false, RecalculateAll},
        {"--list", false, ListVariables},   {"--save", true, SaveCalculation},
        {"--batch", false, Batch, true},
    };
    return options;
}

/// Turns the command line into actions. False after a usage error was printed; help is set
/// when --help was asked for.
bool ParseCommandLine(int argc, char** argv, std::vector<Action>& actions, bool& help,
                      bool& version) {
    bool optionsEnded = false;
    std::vector<Action> lastActions;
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
        if (argument == "--version") {
            version = true;
            return true;
        }
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& option : Options()) {
            if (option.Name == argument) {
                entry = &option;
            }
        }
        if (entry == nullptr) {
            PrintError("unknown option '" + std::string(argument) + "'; see --help");
            return false;
        }
        std::string_view value;
        if (entry->TakesArgument) {
            if (i + 1 >= argc) {
                PrintError("option '" + std::string(argument) + "' needs an argument");
                return false;
            }
            value = argv[++i];
        }
        Action action = entry->Make(value);
        if (!action) {
            return false;
        }
        (entry->RunsLast ? lastActions : actions).push_back(std::move(action));
    }
    actions.insert(actions.end(), lastActions.begin(), lastActions.end());
    if (actions.empty()) {
        PrintError("nothing to do: give an expression, an option or --batch; see --help");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<Action> actions;
    bool help = false;
    bool version = false;
    if (!ParseCommandLine(argc, argv, actions, help, version)) {
        return kExitUsage;
    }
    if (help || version) {
        const std::string_view text = help ? kHelpText : kVersionText;
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }

    StartApplication(StartOptions{.Presenter = nullptr, .ReadSettings = false});
    Session session;
    int status = kExitOk;
    for (const Action& action : actions) {
        const int actionStatus = action(session);
        if (actionStatus >= kFirstStoppingStatus) {
            status = actionStatus;
            break;
        }
        if (actionStatus != kNotEvaluated) {
            status = actionStatus;
        }
    }
    if (std::fflush(stdout) != 0) {
        status = std::max(status, kExitOutput);
    }
    return status;
}
