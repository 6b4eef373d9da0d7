// Type tests, string functions and text-line functions through the compiler.
#include <string>

#include <gtest/gtest.h>

#include "CoreTest/EngineTesting.h"
#include "Exector/TExecutor.h"
#include "Processor/FunctionTable.h"

namespace qv {
namespace {

using enginetest::ExpectShown;
using enginetest::Row;

TEST(TypeTests, ClassifyTheArgument) {
    const Row rows[] = {
        {"ISNULL(NULL)", "True"},
        {"ISNULL('')", "True"},
        {"ISNULL(0)", "False"},
        {"ISSTRING(5)", "True"},
        {"ISSTRING(ADDLINES('a', 'b'))", "False"},
        {"ISNUMERIC('5')", "True"},
        {"ISNUMERIC('5 [xyz]')", "False"},
        {"ISINTEGER(1E3)", "False"},
        {"ISINTEGER(-5)", "True"},
        {"ISREAL(1E3)", "True"},
        {"ISREAL(5 [m])", "False"},
        {"ISDATETIME('31.12.2023')", "True"},
        {"ISDATETIME('29.02.2100')", "False"},
        {"ISBOOLEAN('yes')", "True"},
        {"ISBOOLEAN(1)", "False"},
        {"ISERROR('#Error# x')", "True"},
        {"ISTEXT(ADDLINES('a', 'b'))", "True"},
        {"ISFORMULA(1)", "False"},
        {"ISIDENTIFIER('abc1')", "True"},
        {"ISIDENTIFIER('1abc')", "False"},
        {"ISUNIT('km')", "True"},
        {"ISUNIT('Meter')", "True"},
        {"ISUNIT('xyz')", "False"},
        {"ISUNIT('')", "False"},
    };
    ExpectShown(rows);
}

// Drives the engine as the compiler does for a call with one argument of the given kind.
std::string CallWith(std::uint8_t functionCode, std::uint8_t kind, const std::string& text) {
    TExecutor executor(nullptr);  // its engine evaluates formula values through it
    TProcessor& processor = executor.Processor;
    ValuePtr marker = NewValue();
    marker->SetCallMarker("F");
    processor.Push(*marker);
    ValuePtr argument = NewValue();
    argument->Kind = kind;
    argument->Text = text;
    processor.Push(*argument);
    processor.Operation = opFunction;
    processor.FunctionCode = functionCode;
    const bool ok = processor.Execute();
    const ValuePtr result = processor.Pop();
    EXPECT_TRUE(processor.Stack.empty());
    return (ok ? "" : "failed: ") + (result ? result->Text : std::string("<none>"));
}

TEST(TypeTests, IsFormulaSeesTheFormulaBeforeItIsEvaluated) {
    EXPECT_EQ(CallWith(fnIsFormula, vkFormula, "1+2"), "True");
    EXPECT_EQ(CallWith(fnIsNumeric, vkFormula, "1+2"), "True");
    EXPECT_EQ(CallWith(fnIsFormula, vkReserved1, "1+2"), "False");
    // A value that is not plain is no unit name, nor a definite "False".
    EXPECT_EQ(CallWith(fnIsUnit, vkReserved1, "km"), "");
}

TEST(StringFunctions, WorkOnTheWholeTextOfTheValue) {
    const Row rows[] = {
        {"LEN('abc')", "3"},
        {"LEN('')", "0"},
        // The compact text of a number literal counts, unit included.
        {"LEN(5 [m])", "4"},
        {"UPPER('abc')", "ABC"},
        {"LOWER('ABC')", "abc"},
        {"TRIM('  a b  ')", "a b"},
        {"LTRIM('  a b  ') && '|'", "a b  |"},
        {"RTRIM('  a b  ') && '|'", "  a b|"},
        {"LINECOUNT('')", "0"},
        {"LINECOUNT('abc')", "1"},
        {"LINECOUNT(ADDLINES('a', 'b'))", "2"},
        // A final line break adds no empty line.
        {"LINECOUNT(ADDLINES(ADDLINES('a', 'b'), ''))", "2"},
    };
    ExpectShown(rows);
}

TEST(StringFunctions, ChangeTheCaseOfEveryCyrillicLetter) {
    // "\xE0\xE1\xB8\xFF" is a, be, yo and ya in small Cyrillic letters; yo lies outside a-ya.
    const Row rows[] = {
        {"UPPER('x\xE0\xE1\xB8\xFF')", "X\xC0\xC1\xA8\xDF"},
        {"LOWER('X\xC0\xC1\xA8\xDF')", "x\xE0\xE1\xB8\xFF"},
        {"LEN('\xE0\xE1\xB8')", "3"},
    };
    ExpectShown(rows);
}

TEST(StringFunctions, TrimTakesEveryControlCharacter) {
    TExecutor executor(nullptr);
    const TValue& result =
        executor.Evaluate(nullptr, "TRIM(ADDLINES('', ' a ') && ADDLINES('', ''))");
    EXPECT_EQ(result.Text, "a");
}

TEST(TextLineFunctions, FindAddInsertAndDeleteLines) {
    const Row rows[] = {
        {"AT('cd', 'abcdef')", "3"},
        {"AT('', 'abc')", "0"},
        {"AT('x', 'abc')", "0"},
        {"AT(5, '12345')", "5"},
        {"ADDLINES('a', 'b')", "a\r\nb"},
        {"INSERTLINES('a', 'b')", "b\r\na"},
        {"DELETELINES(ADDLINES(ADDLINES('a', 'b'), 'c'), 0)", "b\r\nc\r\n"},
        {"DELETELINES(ADDLINES(ADDLINES('a', 'b'), 'c'), 2)", "a\r\nb\r\n"},
        // n equal to the line count: the text is returned as it was.
        {"DELETELINES(ADDLINES(ADDLINES('a', 'b'), 'c'), 3)", "a\r\nb\r\nc"},
        {"DELETELINES('a', 0)", ""},
        {"DELETELINES('a', 'x')", "#Error# Second operand should be a plain value"},
        {"DELETELINES('a', 1.5)", "#Error# Second operand should be a positive integer"},
        {"DELETELINES('a', -1)", "#Error# Second operand should be a positive integer"},
        {"DELETELINES('a', 1 [m])", "#Error# Second operand should be a positive integer"},
    };
    ExpectShown(rows);
}

}  // namespace
}  // namespace qv
