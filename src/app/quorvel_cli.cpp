// The terminal front end: evaluates expressions given as arguments or read one per line, the way
// the Execute key does. Text is UTF-8 outside and Windows-1251 inside; results go to stdout,
// everything else to stderr. The command line becomes a list of actions run in order, over one
// calculation: its expression, its variables and calculation files. With no arguments, or with
// --interactive, a terminal on standard input gets an interactive session (libedit edits its
// lines); a pipe is read the way --batch reads it.
#include <editline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Globals/Win1251.h"
#include "LexAnGl/TCustomCode.h"
#include "ccmain/AppStartup.h"
#include "ccmain/Calculation.h"
#include "UnitsDef/UnitCatalogue.h"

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
  --stale           Print the names of the stale variables, one a line, in list order. A
                    variable is stale when a variable its formula names (directly or
                    through other formulas) got a new value from --store or --recalc after
                    it was last computed; a file loaded by --open is taken as it stands.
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
  --interactive     Runs after every other argument, over the variables they left; the
                    same as no arguments at all. With a terminal on standard input: an
                    interactive session (see below). Otherwise standard input is read
                    exactly as --batch reads it.
  --trace           Every later EXPRESSION, --expr and --batch line is evaluated quietly (an
                    error is not shown on stderr) and explained step by step: one line per
                    operation, function call and variable read, in the order done, then the
                    result. Fields are separated by TAB; texts are escaped as by --batch, and
                    a TAB in them is written as \t:
                      step DEPTH LINE:COLUMN ACTION ok|error RESULT OPERAND...
                      result TEXT
                    ACTION is the operator ("+", "DIV", "-" also for negation), the function's
                    name or the variable's; LINE:COLUMN is where it stands. Operands come in
                    the order written. RESULT is the step's result, or its message after
                    "error". A variable whose value is a formula is followed by its formula's
                    steps with DEPTH one higher, their places in the formula's text.
  --budget          Every later EXPRESSION, --expr and --batch line is evaluated quietly and
                    followed by its deviation budget: after the result line (as for --trace),
                    one line per input that carries a deviation (a number literal with a
                    deviation, or a variable whose value has one), in the order read:
                      input TEXT WHERE DEVIATION SHARE
                    WHERE is LINE:COLUMN, after the variable's name and a blank for a
                    variable; an input read twice has a line for each place. DEVIATION is
                    the result's deviation when only this input keeps its own and every
                    other input is at its nominal value; SHARE is its width as a percentage
                    of the widest one's. Interval widths do not add up, so the shares rank
                    the inputs and need not sum to 100%. A result without a deviation, a
                    date or an error has no input lines. With --trace too, the steps come
                    first.
  --version         Print the name and version and exit.
  --help            Show this text and exit.

Example: quorvel-cli --store 'Var1=2 * 3' --expr '2 + 3' --save f.clc

An EXPRESSION argument prints its result. An error result ("#Error# ...") is shown in full on
stderr and printed on stdout on one line: every run of control characters and blanks becomes
one blank.

Input and output are UTF-8; inside, text is Windows-1251, so a character outside it (for
example a Chinese letter) is refused with a message naming it.

The interactive session prints the result of every line typed, as for an EXPRESSION argument;
a line that cannot be converted is refused and the session goes on. An empty line does
nothing; Ctrl+D ends the session. Lines are edited with the arrows, Backspace, Ctrl+A,
Ctrl+E, Ctrl+K and the other keys of libedit's emacs mode. Up and Down recall the lines of
this and earlier sessions, kept in $XDG_STATE_HOME/quorvel/cli-history, else in
~/.local/state/quorvel/cli-history; a history that cannot be kept is reported once. Tab
completes function names, variable names (from --open and --store) and, after an unclosed
"[", unit names. The line editor reads ~/.editrc, where lines may begin with "quorvel-cli:".

Exit status:
  0   the last evaluation gave a value (--batch: every line was answered; an interactive
      session: it ended with Ctrl+D)
  1   the last evaluation gave an error value: the last EXPRESSION, --expr or --store, or
      a last --recalc that left the last variable with one
  2   an argument or input line is not valid UTF-8 or has no Windows-1251 form
  3   an internal failure ended an evaluation (the message is on stderr)
  4   the results could not be written
  5   a calculation file could not be read or written (the reason is on stderr)
  64  a bad command line (unknown option, missing argument, --batch with --interactive)
)";

constexpr std::string_view kVersionText = "quorvel-cli (Quorvel) " QUORVEL_VERSION "\n";

/// What the actions work on: the calculation, the value --batch evaluates each line into, and
/// the explanations asked for.
struct Session {
    Session() { Calc.RecordsHistory = false; }
    Calculation Calc;
    ValuePtr LineValue = NewValue("quorvel-cli.LineValue");
    bool Trace = false;   ///< --trace: evaluations print their steps
    bool Budget = false;  ///< --budget: evaluations print their deviation budget
    std::vector<TraceStep> Steps;
    std::vector<BudgetInput> Inputs;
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

/// Escape, and a TAB written as \t: one field of a TAB-separated line.
std::string EscapeField(std::string_view text) {
    std::string out;
    for (const char c : Escape(text)) {
        if (c == '\t') {
            out += "\\t";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

/// True when an evaluation prints an explanation rather than its bare result.
bool Explains(const Session& session) {
    return session.Trace || session.Budget;
}

/// Evaluates source quietly with the explanations the session asks for and appends their
/// lines to out, the result line included (see --help). False when an exception ended the
/// evaluation; value then holds its message.
bool Explain(Session& session, std::string_view source, TValue& value, std::string& out) {
    value.Clear();
    session.Steps.clear();
    session.Inputs.clear();
    bool completed = true;
    if (session.Trace) {
        completed = session.Calc.Trace(source, value, session.Steps);
    }
    // The budget's own evaluation gives the same result again.
    if (session.Budget && completed) {
        completed = session.Calc.Budget(source, value, session.Inputs);
    }
    for (const TraceStep& step : session.Steps) {
        out += "step\t" + std::to_string(step.Depth) + "\t" + std::to_string(step.Line) + ":" +
               std::to_string(step.Column) + "\t" + EscapeField(step.Action) +
               (step.Failed ? "\terror\t" : "\tok\t") + EscapeField(step.Result);
        for (const std::string& operand : step.Operands) {
            out += "\t" + EscapeField(operand);
        }
        out += "\n";
    }
    out += "result\t" + EscapeField(value.Text) + "\n";
    for (const BudgetInput& input : session.Inputs) {
        out += "input\t" + EscapeField(input.Text) + "\t" +
               (input.Name.empty() ? "" : input.Name + " ") + std::to_string(input.Line) + ":" +
               std::to_string(input.Column) + "\t" + EscapeField(input.Deviation) + "\t" +
               std::to_string(input.Share) + "%\n";
    }
    return completed;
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
        if (Explains(session)) {
            std::string out;
            const bool completed = Explain(session, source, *session.LineValue, out);
            if (!WriteOut(out)) {
                return kExitOutput;
            }
            if (!completed) {
                return kExitInternal;
            }
            return session.LineValue->IsError() ? kExitErrorValue : kExitOk;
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

Action ListStaleVariables(std::string_view) {
    return [](Session& session) {
        std::string out;
        const auto& variables = session.Calc.Variables();
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (session.Calc.IsStale(static_cast<int>(i))) {
                out += variables[i]->Name + "\n";
            }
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
            out.clear();
            if (Explains(session)) {
                Explain(session, source, *session.LineValue, out);
            } else {
                session.LineValue->Clear();
                session.Calc.Evaluate(source, *session.LineValue);
                out = Escape(session.LineValue->Text);
                out.push_back('\n');
            }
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

// The interactive session at a terminal.

constexpr const char* kPrompt = "> ";
constexpr int kHistoryLines = 1000;
/// Where a word to complete begins: operators, brackets, separators and blanks. A unit text
/// such as "km/h" or "m^2" is completed one name at a time.
char kWordBreaks[] = " \t\n\"'`+-*/%^<>=&|!?$#~.,:;()[]{}\\";

/// $XDG_STATE_HOME/quorvel/cli-history, else ~/.local/state/quorvel/cli-history; empty when
/// neither variable names an absolute directory.
std::string HistoryFileName() {
    std::string directory;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/') {
        directory = state;
    } else if (home != nullptr && home[0] == '/') {
        directory = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    return directory + "/quorvel/cli-history";
}

/// Creates the missing directories above fileName (readable by the user only); false with
/// errno set when one cannot be made.
bool MakeParentDirectories(const std::string& fileName) {
    for (auto slash = fileName.find('/', 1); slash != std::string::npos;
         slash = fileName.find('/', slash + 1)) {
        if (mkdir(fileName.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

/// The lines typed in earlier sessions and this one, written back after every line. A history
/// that cannot be read or written is reported once and the session goes on without it.
class TerminalHistory {
public:
    TerminalHistory() : m_fileName(HistoryFileName()) {
        stifle_history(kHistoryLines);
        if (m_fileName.empty()) {
            Disable("the history is not kept: neither XDG_STATE_HOME nor HOME is set");
            return;
        }
        if (!MakeParentDirectories(m_fileName)) {
            Disable("the history is not kept in " + m_fileName + ": " + std::strerror(errno));
            return;
        }
        // A missing file is an empty history; a damaged one shows up when it is written.
        read_history(m_fileName.c_str());
    }

    void Add(const std::string& line) {
        if (line == m_lastLine) {
            return;
        }
        m_lastLine = line;
        add_history(line.c_str());
        if (m_fileName.empty()) {
            return;
        }
        const int error = write_history(m_fileName.c_str());
        if (error != 0) {
            Disable("the history is not kept in " + m_fileName + ": " + std::strerror(error));
        }
    }

private:
    void Disable(const std::string& message) {
        PrintError(message);
        m_fileName.clear();
    }

    std::string m_fileName;
    std::string m_lastLine;
};

/// True when text ends inside a unit's brackets: a "[" not closed by "]", outside strings.
bool InsideUnitBrackets(std::string_view text) {
    bool inUnit = false;
    char quote = 0;
    for (const char c : text) {
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (inUnit) {
            inUnit = c != ']';
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else {
            inUnit = c == '[';
        }
    }
    return inUnit;
}

/// The words that complete word (Windows-1251, compared ignoring case) after the text before
/// it: unit names inside "[...]", otherwise function and variable names. Function names take
/// the case of what was typed (lower case when it has no capital); unit and variable names keep
/// their own spelling. Sorted and without repeats, both ignoring case.
std::vector<std::string> CompletionWords(std::string_view before, std::string_view word,
                                         const Calculation& calc) {
    const std::string upperWord = UpperCase(word);
    std::vector<std::string> words;
    const auto offer = [&](std::string_view name) {
        if (name.size() >= word.size() && UpperCase(name.substr(0, word.size())) == upperWord) {
            words.emplace_back(name);
        }
    };
    if (InsideUnitBrackets(before)) {
        for (const auto& unit : Catalogue().Units) {
            offer(unit->Name);
            offer(unit->ShortName);
        }
    } else {
        const bool lower = UpperCase(word) != word && LowerCase(word) == word;
        for (std::string_view list = kFunctionList; !list.empty();) {
            const auto start = list.find_first_not_of(' ');
            if (start == std::string_view::npos) {
                break;
            }
            list.remove_prefix(start);
            const std::string_view name = list.substr(0, list.find(' '));
            list.remove_prefix(name.size());
            offer(lower ? LowerCase(name) : std::string(name));
        }
        for (const auto& variable : calc.Variables()) {
            offer(variable->Name);
        }
    }
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return UpperCase(a) < UpperCase(b);
    });
    words.erase(std::unique(words.begin(), words.end(), SameTextIgnoringCase), words.end());
    return words;
}

/// The calculation whose variables completion offers; libedit's callbacks carry no context.
const Calculation* g_completingFor = nullptr;

char* CopyForLibedit(std::string_view text) {
    const std::string utf8 = Win1251ToUtf8(text);
    return strdup(utf8.c_str());
}

/// libedit's completion: text is the word before the cursor (UTF-8). The first entry replaces
/// the word: the only match, or the typed word lengthened by what all matches share.
char** CompleteWord(const char* text, int, int) {
    rl_attempted_completion_over = 1;  // never file names
    rl_completion_append_character = '\0';
    std::string word;
    if (g_completingFor == nullptr || !Utf8ToWin1251(text, word, nullptr)) {
        return nullptr;
    }
    const std::size_t wordBytes = std::strlen(text);
    const std::size_t cursor = rl_point < 0 ? 0 : static_cast<std::size_t>(rl_point);
    const std::string_view line(rl_line_buffer, std::min(cursor, std::strlen(rl_line_buffer)));
    const std::string_view before = line.substr(0, line.size() - std::min(wordBytes, line.size()));
    const std::vector<std::string> words = CompletionWords(before, word, *g_completingFor);
    if (words.empty()) {
        return nullptr;
    }
    std::size_t shared = words.front().size();
    for (const std::string& other : words) {
        std::size_t i = word.size();
        while (i < shared && i < other.size() &&
               UpperChar(other[i]) == UpperChar(words.front()[i])) {
            ++i;
        }
        shared = i;
    }
    auto** matches = static_cast<char**>(std::malloc((words.size() + 2) * sizeof(char*)));
    if (matches == nullptr) {
        return nullptr;
    }
    matches[0] = CopyForLibedit(
        words.size() == 1 ? words.front()
                          : word + words.front().substr(word.size(), shared - word.size()));
    for (std::size_t i = 0; i < words.size(); ++i) {
        matches[i + 1] = CopyForLibedit(words[i]);
    }
    matches[words.size() + 1] = nullptr;
    return matches;
}

/// Reads lines at the terminal until Ctrl+D and prints each one's result as an EXPRESSION
/// argument's: an error value in full on stderr and on one line on stdout. A line that
/// Windows-1251 cannot hold is refused and the session goes on.
int RunTerminalSession(Session& session) {
    std::setlocale(LC_CTYPE, "");  // libedit reads and shows the terminal's multibyte text
    rl_readline_name = "quorvel-cli";
    rl_basic_word_break_characters = kWordBreaks;
    rl_completer_word_break_characters = kWordBreaks;
    rl_attempted_completion_function = CompleteWord;
    if (isatty(STDOUT_FILENO) == 0) {
        rl_outstream = stderr;  // the prompt and the echo stay off redirected results
    }
    g_completingFor = &session.Calc;
    TerminalHistory history;
    for (;;) {
        char* typed = readline(kPrompt);
        if (typed == nullptr) {
            break;
        }
        const std::string line = typed;
        std::free(typed);
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        history.Add(line);
        std::string source;
        ConversionError error;
        if (!Utf8ToWin1251(line, source, &error)) {
            PrintError(error.Describe());
            continue;
        }
        session.Calc.SetExprText(source);
        // An internal failure has been shown on stderr and leaves no result to print.
        if (session.Calc.Execute() &&
            (!WriteOut(session.Calc.ResultText() + "\n") || std::fflush(stdout) != 0)) {
            return kExitOutput;
        }
    }
    // Ctrl+D leaves the cursor after the prompt; the shell's prompt starts on a line of its own.
    std::fputc('\n', rl_outstream);
    g_completingFor = nullptr;
    return kExitOk;
}

/// --interactive, and what runs without arguments: the session at a terminal, or --batch when
/// standard input is not one.
Action Interactive(std::string_view) {
    return [](Session& session) {
        return isatty(STDIN_FILENO) != 0 ? RunTerminalSession(session) : Batch({})(session);
    };
}

Action TraceEvaluations(std::string_view) {
    return [](Session& session) {
        session.Trace = true;
        return kNotEvaluated;
    };
}

Action BudgetEvaluations(std::string_view) {
    return [](Session& session) {
        session.Budget = true;
        return kNotEvaluated;
    };
}

/// The options; each makes the action it stands for. The help is handled before any runs.
const std::vector<OptionEntry>& Options() {
    static const std::vector<OptionEntry> options = {
        {"--open", true, OpenCalculation},
        {"--store", true, StoreVariable},
        {"--expr", true, EvaluateArgument},
        {"--recalc", false, RecalculateAll},
        {"--list", false, ListVariables},
        {"--stale", false, ListStaleVariables},
        {"--save", true, SaveCalculation},
        {"--trace", false, TraceEvaluations},
        {"--budget", false, BudgetEvaluations},
        {"--batch", false, Batch, true},
        {"--interactive", false, Interactive, true},
    };
    return options;
}

/// Turns the command line into actions. False after a usage error was printed; help is set
/// when --help was asked for.
bool ParseCommandLine(int argc, char** argv, std::vector<Action>& actions, bool& help,
                      bool& version) {
    bool optionsEnded = false;
    std::vector<Action> lastActions;
    std::string_view readsInput;  // the option that reads standard input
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
        if (entry->RunsLast) {
            if (!readsInput.empty() && readsInput != entry->Name) {
                PrintError("both " + std::string(readsInput) + " and " + std::string(argument) +
                           " read standard input; give one of them");
                return false;
            }
            readsInput = entry->Name;
        }
        Action action = entry->Make(value);
        if (!action) {
            return false;
        }
        (entry->RunsLast ? lastActions : actions).push_back(std::move(action));
    }
    actions.insert(actions.end(), lastActions.begin(), lastActions.end());
    if (actions.empty()) {
        actions.push_back(Interactive({}));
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
