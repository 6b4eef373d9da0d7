// Calculation files (".clc"): the expression, its result and every variable as Windows-1251
// text lines. The reading and writing rules live with the format in CalcFile.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Gl1/TValue.h"
#include "Gl1/TVariable.h"
#include "Globals/FileReplace.h"

namespace qv {

constexpr std::string_view kLineBreakMark = "#!#";

/// Everything a calculation file holds: the expression text, its result and the variables.
struct CalculationContent {
    CalculationContent();

    std::string ExprText;
    ValuePtr ResultValue;
    std::vector<std::unique_ptr<TVariable>> Variables;
};

/// Every CR LF becomes "#!#".
std::string EncodeLineBreaks(std::string_view text);
/// Every "#!#" becomes CR LF.
std::string DecodeLineBreaks(std::string_view text);
/// Two upper-case hexadecimal digits per byte, high nibble first.
std::string HexEncode(std::string_view bytes);
/// Reads pairs of characters; "0"-"9" and "A"-"F" give their values, any other character
/// (lower-case letters included) gives 0; an unpaired last character is ignored.
std::string HexDecode(std::string_view text);

/// The file text of a calculation. False, with a message naming the value, when a value is too
/// large for its packed form; the text is then not to be written.
[[nodiscard]] bool FormatCalculation(const CalculationContent& content, std::string& text,
                                     std::string* message = nullptr);
/// Reads a calculation from the bytes of a file. False when a value does not unpack; content
/// then holds what was read so far.
[[nodiscard]] bool ParseCalculation(std::string_view bytes, CalculationContent& content);

/// A file name as a message shows it: file names are the system's (UTF-8) bytes, messages are
/// Windows-1251; a character without a Windows-1251 form shows as "?".
std::string FileNameForMessage(std::string_view fileName);

/// Reads a whole calculation file; a file that cannot be read completely is Unreadable.
[[nodiscard]] ReadStatus ReadCalculationFile(const std::string& fileName,
                                             CalculationContent& content);
/// Writes a calculation file, replacing an old one only once the new one is complete. False,
/// with a message for the user, when nothing could be written.
[[nodiscard]] bool WriteCalculationFile(const std::string& fileName,
                                        const CalculationContent& content,
                                        std::string* message = nullptr);

}  // namespace qv
