// The built-in functions: one row per function with its name, code, argument counts, the way
// its arguments reach the handler and the kinds of value it accepts. The compiler looks rows up
// by name, the dispatcher by code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

// Function codes, as the compiler hands them to operation 8 (opFunction).
enum : std::uint8_t {
    fnNone = 0,  // names of the function list without a function: do nothing
    fnSetUnits = 1,
    fnCompareUnits = 2,
    fnGetUnits = 3,
    fnGetNumber = 4,
    fnSign = 5,
    fnAbs = 6,
    fnRound = 7,  // one or two arguments
    fnTrunc = 8,
    fnExp = 9,
    fnLn = 10,
    fnPower = 11,
    fnLogN = 12,
    fnSin = 13,
    fnCos = 14,
    fnTan = 15,
    fnCotan = 16,
    fnArcSin = 17,
    fnArcCos = 18,
    fnArcTan = 19,
    fnSinH = 20,
    fnCosH = 21,
    fnTanH = 22,
    fnSqrt = 23,
    fnPi = 24,  // no arguments; answered by the dispatcher
    fnIsNull = 25,
    fnIsNumeric = 26,
    fnIsInteger = 27,
    fnIsReal = 28,
    fnIsDateTime = 29,
    fnIsBoolean = 30,
    fnIsError = 31,
    fnIsText = 32,
    fnIsString = 33,
    fnIsFormula = 34,  // its argument is popped without evaluation
    fnIsIdentifier = 35,
    fnIsUnit = 36,
    fnIff = 37,
    fnNow = 38,  // no arguments; answered by the dispatcher
    fnDate = 39,
    fnTime = 40,
    fnDay = 41,
    fnMonth = 42,
    fnYear = 43,
    fnHours = 44,
    fnMinutes = 45,
    fnSeconds = 46,
    fnIncYear = 47,
    fnIncMonth = 48,
    fnIncDay = 49,
    fnIncHours = 50,
    fnIncMinutes = 51,
    fnIncSeconds = 52,
    fnLen = 53,
    fnSubstr = 54,  // two or three arguments
    fnUpper = 55,
    fnLower = 56,
    fnAt = 57,
    fnTrim = 58,
    fnLTrim = 59,
    fnRTrim = 60,
    fnLineCount = 61,
    fnAddLines = 62,
    fnDeleteLines = 63,
    fnInsertLines = 64,
    fnSum = 65,  // the aggregates take one or more arguments
    fnMean = 66,
    fnMax = 67,
    fnMin = 68,
    fnCount = 69,
    fnRun = 70,  // no argument is ever accepted; not in the lexer's function list
    fnRPower = 71,
};

/// How a function's arguments reach its handler, and which kind of argument passes.
enum class CallGroup : std::uint8_t {
    Multi,       // Multyparam pops its own arguments
    NoArgument,  // PI, NOW: no argument, and the parentheses may be left out
    Number,      // one argument that must be a number
    Anything,    // one argument of any kind (the type tests)
    DateTime,    // one argument that must be a date-time
    Plain,       // one argument that must be a plain value (string functions)
    Refused,     // one argument that is never accepted (RUN)
    Two,         // two arguments
};

/// The largest argument count of the aggregates: "no limit".
inline constexpr int kUnlimitedArguments = 999999;

struct FunctionInfo {
    std::string_view Name;  ///< upper case; empty for fnNone
    std::uint8_t Code;
    int FewestArguments;
    int MostArguments;
    CallGroup Group;
    /// The handler also runs when the argument (of a two-argument function: the first) is not
    /// a plain value; otherwise such a call yields the null value.
    bool TakesAnyKind;
};

// The rows in code order, so that kFunctions[code].Code == code.
inline constexpr std::array<FunctionInfo, 72> kFunctions = {{
    {"", fnNone, 0, 0, CallGroup::Multi, false},
    {"SETUNITS", fnSetUnits, 2, 2, CallGroup::Two, false},
    {"COMPAREUNITS", fnCompareUnits, 2, 2, CallGroup::Two, false},
    {"GETUNITS", fnGetUnits, 1, 1, CallGroup::Number, false},
    {"GETNUMBER", fnGetNumber, 1, 1, CallGroup::Number, false},
    {"SIGN", fnSign, 1, 1, CallGroup::Number, false},
    {"ABS", fnAbs, 1, 1, CallGroup::Number, false},
    {"ROUND", fnRound, 1, 2, CallGroup::Multi, false},  // the number, optionally the digits
    {"TRUNC", fnTrunc, 1, 1, CallGroup::Number, false},
    {"EXP", fnExp, 1, 1, CallGroup::Number, false},
    {"LN", fnLn, 1, 1, CallGroup::Number, false},
    {"POWER", fnPower, 2, 2, CallGroup::Two, false},
    {"LOGN", fnLogN, 2, 2, CallGroup::Two, false},
    {"SIN", fnSin, 1, 1, CallGroup::Number, false},
    {"COS", fnCos, 1, 1, CallGroup::Number, false},
    {"TAN", fnTan, 1, 1, CallGroup::Number, false},
    {"COTAN", fnCotan, 1, 1, CallGroup::Number, false},
    {"ARCSIN", fnArcSin, 1, 1, CallGroup::Number, false},
    {"ARCCOS", fnArcCos, 1, 1, CallGroup::Number, false},
    {"ARCTAN", fnArcTan, 1, 1, CallGroup::Number, false},
    {"SINH", fnSinH, 1, 1, CallGroup::Number, false},
    {"COSH", fnCosH, 1, 1, CallGroup::Number, false},
    {"TANH", fnTanH, 1, 1, CallGroup::Number, false},
    {"SQRT", fnSqrt, 1, 1, CallGroup::Number, false},
    {"PI", fnPi, 0, 0, CallGroup::NoArgument, false},
    {"ISNULL", fnIsNull, 1, 1, CallGroup::Anything, true},
    {"ISNUMERIC", fnIsNumeric, 1, 1, CallGroup::Anything, true},
    {"ISINTEGER", fnIsInteger, 1, 1, CallGroup::Anything, true},
    {"ISREAL", fnIsReal, 1, 1, CallGroup::Anything, true},
    {"ISDATETIME", fnIsDateTime, 1, 1, CallGroup::Anything, true},
    {"ISBOOLEAN", fnIsBoolean, 1, 1, CallGroup::Anything, true},
    {"ISERROR", fnIsError, 1, 1, CallGroup::Anything, true},
    {"ISTEXT", fnIsText, 1, 1, CallGroup::Anything, true},
    {"ISSTRING", fnIsString, 1, 1, CallGroup::Anything, true},
    {"ISFORMULA", fnIsFormula, 1, 1, CallGroup::Anything, true},
    {"ISIDENTIFIER", fnIsIdentifier, 1, 1, CallGroup::Anything, true},
    {"ISUNIT", fnIsUnit, 1, 1, CallGroup::Anything, false},
    {"IFF", fnIff, 3, 3, CallGroup::Multi, false},
    {"NOW", fnNow, 0, 0, CallGroup::NoArgument, false},
    {"DATE", fnDate, 1, 1, CallGroup::DateTime, false},
    {"TIME", fnTime, 1, 1, CallGroup::DateTime, false},
    {"DAY", fnDay, 1, 1, CallGroup::DateTime, false},
    {"MONTH", fnMonth, 1, 1, CallGroup::DateTime, false},
    {"YEAR", fnYear, 1, 1, CallGroup::DateTime, false},
    {"HOURS", fnHours, 1, 1, CallGroup::DateTime, false},
    {"MINUTES", fnMinutes, 1, 1, CallGroup::DateTime, false},
    {"SECONDS", fnSeconds, 1, 1, CallGroup::DateTime, false},
    {"INCYEAR", fnIncYear, 2, 2, CallGroup::Two, true},
    {"INCMONTH", fnIncMonth, 2, 2, CallGroup::Two, true},
    {"INCDAY", fnIncDay, 2, 2, CallGroup::Two, true},
    {"INCHOURS", fnIncHours, 2, 2, CallGroup::Two, true},
    {"INCMINUTES", fnIncMinutes, 2, 2, CallGroup::Two, true},
    {"INCSECONDS", fnIncSeconds, 2, 2, CallGroup::Two, true},
    {"LEN", fnLen, 1, 1, CallGroup::Plain, true},
    {"SUBSTR", fnSubstr, 2, 3, CallGroup::Multi, false},  // the text, the start, the count
    {"UPPER", fnUpper, 1, 1, CallGroup::Plain, false},
    {"LOWER", fnLower, 1, 1, CallGroup::Plain, false},
    {"AT", fnAt, 2, 2, CallGroup::Two, false},
    {"TRIM", fnTrim, 1, 1, CallGroup::Plain, false},
    {"LTRIM", fnLTrim, 1, 1, CallGroup::Plain, false},
    {"RTRIM", fnRTrim, 1, 1, CallGroup::Plain, false},
    {"LINECOUNT", fnLineCount, 1, 1, CallGroup::Plain, true},
    {"ADDLINES", fnAddLines, 2, 2, CallGroup::Two, true},
    {"DELETELINES", fnDeleteLines, 2, 2, CallGroup::Two, true},
    {"INSERTLINES", fnInsertLines, 2, 2, CallGroup::Two, true},
    {"SUM", fnSum, 1, kUnlimitedArguments, CallGroup::Multi, false},
    {"MEAN", fnMean, 1, kUnlimitedArguments, CallGroup::Multi, false},
    {"MAX", fnMax, 1, kUnlimitedArguments, CallGroup::Multi, false},
    {"MIN", fnMin, 1, kUnlimitedArguments, CallGroup::Multi, false},
    {"COUNT", fnCount, 1, kUnlimitedArguments, CallGroup::Multi, false},
    {"RUN", fnRun, 1, 1, CallGroup::Refused, true},
    {"RPOWER", fnRPower, 3, 3, CallGroup::Multi, false},
}};

/// The row of a function code; a code without a row gets the fnNone row (Multyparam then
/// reports it as unknown).
constexpr const FunctionInfo& FunctionOf(std::uint8_t code) {
    return code < kFunctions.size() ? kFunctions[code] : kFunctions[fnNone];
}

/// The row of a function name (upper case); the fnNone row for a name without a function.
const FunctionInfo& FunctionNamed(std::string_view name);

/// Names of the lexer's function list that have no function: they compile to fnNone.
inline constexpr std::string_view kNamesWithoutFunction[] = {
    "ORIGIN",    "ISCALCULATED", "ISQUERY", "ISFUNCTION",  "ISPOCEDURE", "ISAUTOFORMULA",
    "ISLINK",    "ISOBJECT",     "ISARRAY", "ISPARAMETER", "OBJECT",     "ACTUALSTATE",
    "CONTENTOF", "HISTORYOF",    "EXECUTE", "GLOBALVAR"};

}  // namespace qv
