// The function table against the lexer's function list and against itself.
#include "Processor/FunctionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "LexAnGl/TCustomCode.h"

namespace qv {
namespace {

// Splits kFunctionList at single blanks into a sorted set. A run of blanks yields empty pieces,
// which are skipped: "PI  NOW" gives "PI", "" and "NOW", and only PI and NOW are kept.
std::set<std::string_view> LexerFunctionNames() {
    std::set<std::string_view> names;
    std::string_view list = kFunctionList;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        const std::string_view name = list.substr(0, blank);
        if (!name.empty()) {
            names.insert(name);
        }
        // After the last name, find returns npos, so the whole rest is dropped and the loop ends;
        // otherwise the name and its one blank are removed.
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return names;
}

bool WithoutFunction(std::string_view name) {
    return std::find(std::begin(kNamesWithoutFunction), std::end(kNamesWithoutFunction), name) !=
           std::end(kNamesWithoutFunction);
}

// FunctionOf indexes kFunctions by code, so each row must sit at the index of its own code.
TEST(FunctionTable, RowsStandInCodeOrder) {
    for (std::size_t code = 0; code < kFunctions.size(); ++code) {
        EXPECT_EQ(kFunctions[code].Code, code) << kFunctions[code].Name;
    }
    EXPECT_EQ(FunctionOf(fnRPower).Name, "RPOWER");
    // A code beyond the table reaches Multyparam, which reports it as unknown.
    EXPECT_EQ(FunctionOf(200).Group, CallGroup::Multi);
}

// Checks both ways. A lexer name maps to fnNone exactly when it is in kNamesWithoutFunction, and
// otherwise to the row bearing that same name. Each row except fnNone and RUN must be reachable
// from the lexer list.
TEST(FunctionTable, EveryListedNameHasARowOrIsKnownToHaveNone) {
    for (const std::string_view name : LexerFunctionNames()) {
        SCOPED_TRACE(std::string(name));
        const FunctionInfo& row = FunctionNamed(name);
        if (WithoutFunction(name)) {
            EXPECT_EQ(row.Code, fnNone);
        } else {
            EXPECT_NE(row.Code, fnNone);
            EXPECT_EQ(row.Name, name);
        }
    }
    // Every row but the empty one and RUN can be written in an expression.
    const std::set<std::string_view> listed = LexerFunctionNames();
    for (const FunctionInfo& row : kFunctions) {
        if (row.Code != fnNone && row.Code != fnRun) {
            EXPECT_TRUE(listed.contains(row.Name)) << row.Name;
        }
    }
    EXPECT_EQ(FunctionNamed("RUN").Code, fnRun);
    // An unlisted name falls back to the fnNone row rather than failing.
    EXPECT_EQ(FunctionNamed("NOSUCH").Code, fnNone);
}

// Each one-argument group must take exactly one argument, Two exactly two, and NoArgument none.
TEST(FunctionTable, ArgumentCountsAgreeWithTheCallGroup) {
    for (const FunctionInfo& row : kFunctions) {
        SCOPED_TRACE(std::string(row.Name));
        EXPECT_LE(row.FewestArguments, row.MostArguments);
        switch (row.Group) {
            case CallGroup::NoArgument:
                EXPECT_EQ(row.MostArguments, 0);
                break;
            case CallGroup::Number:
            case CallGroup::Anything:
            case CallGroup::DateTime:
            case CallGroup::Plain:
            case CallGroup::Refused:
                EXPECT_EQ(row.FewestArguments, 1);
                EXPECT_EQ(row.MostArguments, 1);
                break;
            case CallGroup::Two:
                EXPECT_EQ(row.FewestArguments, 2);
                EXPECT_EQ(row.MostArguments, 2);
                break;
            case CallGroup::Multi:
                // Multyparam's functions, and the empty row, which takes nothing.
                EXPECT_EQ(row.FewestArguments == 0, row.Code == fnNone);
                // Multi rows include the empty row, which is the only row allowed zero fewest
                // arguments; no Multi row may set TakesAnyKind.
                EXPECT_FALSE(row.TakesAnyKind);
                break;
        }
    }
}

}  // namespace
}  // namespace qv
