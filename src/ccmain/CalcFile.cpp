// Calculation files.
//
// A calculation file is Windows-1251 text in groups of three lines, each line ended by CR LF:
//   "VarName:" + the variable's name
//   "Formula:" + the formula, every CR LF in it written as "#!#"
//   "Value:"   + the packed value (TValue::PackValue) in upper-case hexadecimal
// The first group is the expression workspace: an empty name, the editor text and the last
// result. One group follows for each variable, in list order.
//
// The reader does not check the labels: it skips the first 8 characters of a name or formula
// line and the first 6 of a value line. A line ends at LF, and a CR just before that LF belongs
// to the line end; any other CR stays in the line. After the first group, groups are read while
// the file goes on past the name line just read. A value that does not unpack makes the whole
// file unreadable, so that a damaged file never replaces a calculation half-read.
//
// A formula may carry a line break as LF alone; it is written as CR LF, which is the only line
// break the format keeps, and so reads back as CR LF.
#include "ccmain/CalcFile.h"

#include <utility>

#include "Globals/Win1251.h"

namespace qv {
namespace {

constexpr std::string_view kNameLabel = "VarName:";
constexpr std::string_view kFormulaLabel = "Formula:";
constexpr std::string_view kValueLabel = "Value:";
constexpr std::size_t kNameSkip = 8;
constexpr std::size_t kFormulaSkip = 8;
constexpr std::size_t kValueSkip = 6;

// Replaces every occurrence of from by to; the text after a replacement is searched on, so
// a replacement never joins with the text before it into a new occurrence.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        out.append(text.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// A LF that no CR precedes becomes CR LF.
std::string WithCrLfBreaks(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}

std::string_view From(std::string_view line, std::size_t skip) {
    return skip < line.size() ? line.substr(skip) : std::string_view();
}

// Reads lines as a text file does: an empty line at the end of the data.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_pos >= m_bytes.size(); }

    std::string_view ReadLine() {
        if (AtEnd()) {
            return {};
        }
        const auto newline = m_bytes.find('\n', m_pos);
        std::string_view line;
        if (newline == std::string_view::npos) {
            line = m_bytes.substr(m_pos);
            m_pos = m_bytes.size();
        } else {
            line = m_bytes.substr(m_pos, newline - m_pos);
            m_pos = newline + 1;
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
        }
        return line;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

bool AppendGroup(std::string& text, std::string_view name, std::string_view formula,
                 const TValue& value) {
    std::string packed;
    if (!value.PackValue(packed)) {
        return false;
    }
    text.append(kNameLabel).append(name).append(kCrLf);
    text.append(kFormulaLabel).append(EncodeLineBreaks(WithCrLfBreaks(formula))).append(kCrLf);
    text.append(kValueLabel).append(HexEncode(packed)).append(kCrLf);
    return true;
}

}  // namespace

CalculationContent::CalculationContent() : ResultValue(NewValue("Calculation.ResultValue")) {}

std::string EncodeLineBreaks(std::string_view text) {
    return ReplaceAll(text, kCrLf, kLineBreakMark);
}

std::string DecodeLineBreaks(std::string_view text) {
    return ReplaceAll(text, kLineBreakMark, kCrLf);
}

std::string HexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string HexDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes += static_cast<char>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
    }
    return bytes;
}

std::string FileNameForMessage(std::string_view fileName) {
    std::string shown;
    if (Utf8ToWin1251(fileName, shown)) {
        return shown;
    }
    shown.clear();
    for (const char c : fileName) {
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return shown;
}

bool FormatCalculation(const CalculationContent& content, std::string& text, std::string* message) {
    text.clear();
    if (!AppendGroup(text, "", content.ExprText, *content.ResultValue)) {
        if (message != nullptr) {
            *message = "the result of the expression is too large to be stored";
        }
        return false;
    }
    for (const auto& variable : content.Variables) {
        if (!AppendGroup(text, variable->Name, variable->Formula, *variable->Value)) {
            if (message != nullptr) {
                *message =
                    "the value of the variable " + variable->Name + " is too large to be stored";
            }
            return false;
        }
    }
    return true;
}

bool ParseCalculation(std::string_view bytes, CalculationContent& content) {
    LineReader reader(bytes);
    content.Variables.clear();
    (void)reader.ReadLine();  // the workspace's name line carries nothing
    content.ExprText = DecodeLineBreaks(From(reader.ReadLine(), kFormulaSkip));
    if (!content.ResultValue->UnpackValue(HexDecode(From(reader.ReadLine(), kValueSkip)))) {
        return false;
    }
    std::string_view nameLine = reader.ReadLine();
    while (!reader.AtEnd()) {
        auto variable = std::make_unique<TVariable>();
        variable->Name = std::string(From(nameLine, kNameSkip).substr(0, kVariableNameLimit));
        variable->Formula = DecodeLineBreaks(From(reader.ReadLine(), kFormulaSkip));
        if (!variable->Value->UnpackValue(HexDecode(From(reader.ReadLine(), kValueSkip)))) {
            return false;
        }
        content.Variables.push_back(std::move(variable));
        nameLine = reader.ReadLine();
    }
    return true;
}

ReadStatus ReadCalculationFile(const std::string& fileName, CalculationContent& content) {
    std::string bytes;
    const ReadStatus status = ReadWholeFile(fileName, bytes);
    if (status != ReadStatus::Read) {
        return status;
    }
    return ParseCalculation(bytes, content) ? ReadStatus::Read : ReadStatus::Unreadable;
}

bool WriteCalculationFile(const std::string& fileName, const CalculationContent& content,
                          std::string* message) {
    const std::string prefix = "Can't save the file " + FileNameForMessage(fileName);
    std::string text;
    std::string why;
    if (!FormatCalculation(content, text, &why)) {
        if (message != nullptr) {
            *message = prefix + ": " + why;
        }
        return false;
    }
    if (!ReplaceFileContents(fileName, text)) {
        if (message != nullptr) {
            *message = prefix;
        }
        return false;
    }
    return true;
}

}  // namespace qv
