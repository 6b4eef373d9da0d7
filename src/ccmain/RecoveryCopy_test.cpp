/*
 * Tests the recovery copy and Calculation::Recover: where the default directory lies for each
 * setting of XDG_STATE_HOME, that a written copy reads back and goes on Remove, that a copy is
 * offered only once its owner has ended, that a copy whose start time does not match the running
 * process counts as abandoned, and that recovering takes the copy as modified under its file name.
 * ScopedEnv and Example are the shared helpers; the killed-owner case uses a forked child as the
 * copy's owner.
 */
#include "ccmain/RecoveryCopy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "CoreTest/CalcTesting.h"
#include "Globals/TSettings.h"
#include "ccmain/Calculation.h"

namespace qv {
namespace {

/// Sets an environment variable for a scope, or unsets it (value null).
class ScopedEnv {
public:
    // Saves the old value before changing it so the destructor can put it back; m_name keeps only
    // the pointer, so the name must outlive the object, as the string literals here do.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        // A null value unsets the variable, which is how a row tests the unset case.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The variable's formula holds a CR LF line break, so the round trip shows that line breaks inside
// a formula come back unchanged.
CalculationContent Example(const std::string& formula) {
    CalculationContent content;
    content.ExprText = formula;
    auto variable = std::make_unique<TVariable>();
    variable->Name = "x";
    variable->Formula = "1 +\r\n2";
    variable->Value->Text = "3";
    content.Variables.push_back(std::move(variable));
    return content;
}

TEST(RecoveryCopy, LivesInTheStateDirectory) {
    const struct {
        const char* state;
        const char* expected;
    } rows[] = {{"/s/state", "/s/state/quorvel/"},
                {"relative/state", "/home/u/.local/state/quorvel/"},
                {nullptr, "/home/u/.local/state/quorvel/"}};
    // HOME is fixed so the fallback is known: a relative XDG_STATE_HOME and an unset one both give
    // /home/u/.local/state/quorvel/.
    ScopedEnv home("HOME", "/home/u");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state != nullptr ? row.state : "(unset)");
        // Declared inside the loop, so each row's setting is undone before the next row.
        ScopedEnv state("XDG_STATE_HOME", row.state);
        EXPECT_EQ(RecoveryCopy::DefaultDirectory(), row.expected);
    }
}

TEST(RecoveryCopy, OwnCopyIsWrittenReadableAndRemoved) {
    testing::TempDirectory dir;
    RecoveryCopy copy(dir.File("deeper/quorvel"));
    EXPECT_FALSE(copy.Exists());
    ASSERT_TRUE(copy.Write(Example("2 + 3"), "/work/a.clc"));
    EXPECT_TRUE(copy.Exists());
    CalculationContent read;
    ASSERT_EQ(ReadCalculationFile(copy.CopyPath(), read), ReadStatus::Read);
    EXPECT_EQ(read.ExprText, "2 + 3");
    ASSERT_EQ(read.Variables.size(), 1u);
    EXPECT_EQ(read.Variables[0]->Formula, "1 +\r\n2");
    // A running owner's copy, this process's included, is never offered to anyone.
    EXPECT_FALSE(RecoveryCopy(dir.File("deeper/quorvel")).FindAbandoned().has_value());
    copy.Remove();
    EXPECT_FALSE(copy.Exists());
    // Empty after Remove: neither the copy nor its name file is left.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("deeper/quorvel")));
}

TEST(RecoveryCopy, CopyOfAKilledProcessIsFoundWithItsFileName) {
    testing::TempDirectory dir;
    int ready[2];
    // The pipe lets the child tell the parent its copy is written.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryCopy copy(dir.Path());
        const bool written = copy.Write(Example("7 * 6"), "/home/u/work/plan.clc");
        // The child reports success or failure, then pauses so it stays running as the copy's
        // owner until it is killed.
        const char answer = written ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // The read blocks until the child has written its copy, so the searches below never race the
    // write.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    RecoveryCopy mine(dir.Path());
    EXPECT_FALSE(mine.FindAbandoned().has_value()) << "the owner still runs";

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has reaped the child, so its id no longer names a running process and the copy is
    // offered.
    const auto found = mine.FindAbandoned();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->FileName, "/home/u/work/plan.clc");
    CalculationContent read;
    ASSERT_EQ(ReadCalculationFile(found->CopyPath, read), ReadStatus::Read);
    EXPECT_EQ(read.ExprText, "7 * 6");

    RecoveryCopy::Discard(*found);
    EXPECT_FALSE(mine.FindAbandoned().has_value());
    // Empty: Discard removed the name file as well as the copy.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(RecoveryCopy, AnotherProcessUnderAReusedIdIsNotTheOwner) {
    testing::TempDirectory dir;
    // This process's own id with a start time of 1: the id runs, but not as the process that wrote
    // the copy, so the copy counts as abandoned.
    const std::string stem = dir.File("recovery-" + std::to_string(::getpid()) + "-1");
    std::ofstream(stem + ".clc", std::ios::binary) << testing::kExampleFile;
    // Not copies: ignored.
    std::ofstream(dir.File("recovery-x-1.clc")) << "";
    std::ofstream(dir.File("notes.txt")) << "";
    const auto found = RecoveryCopy(dir.Path()).FindAbandoned();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->CopyPath, stem + ".clc");
    EXPECT_EQ(found->FileName, "") << "no name file: a new calculation";
}

TEST(Calculation, RecoverTakesTheCopyAsModifiedUnderItsFileName) {
    testing::TempDirectory dir;
    // Settings start from their defaults, so HistoryCount begins at 0.
    ResetSettings();
    const std::string copy = dir.File("copy.clc");
    std::ofstream(copy, std::ios::binary) << testing::kExampleFile;
    const struct {
        const char* fileName;
        const char* calcDir;
    } rows[] = {{"", ""}, {"/home/u/plan.clc", "/home/u/"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileName);
        Calculation calc;
        ASSERT_TRUE(calc.Recover(copy, row.fileName));
        EXPECT_EQ(calc.ExprText(), "2 + 3");
        ASSERT_EQ(calc.Variables().size(), 1u);
        EXPECT_EQ(calc.Variables()[0]->Value->Text, "6");
        EXPECT_TRUE(calc.CalcModified());
        EXPECT_EQ(calc.CalcFileName(), row.fileName);
        // CalcDir is the file's directory with its trailing slash, empty for a new calculation.
        EXPECT_EQ(calc.CalcDir(), row.calcDir);
        EXPECT_EQ(Settings().HistoryCount, 0) << "a recovered copy is no recent file";
    }
    // A damaged copy changes nothing.
    std::ofstream(copy, std::ios::binary) << "VarName:\r\nFormula:1\r\nValue:00\r\n";
    // A fresh calculation with an expression of its own, so the failed Recover can be seen to
    // leave expression and file name untouched.
    Calculation calc;
    calc.SetExprText("kept");
    EXPECT_FALSE(calc.Recover(copy, "/x.clc"));
    EXPECT_EQ(calc.ExprText(), "kept");
    EXPECT_EQ(calc.CalcFileName(), "");
}

}  // namespace
}  // namespace qv
