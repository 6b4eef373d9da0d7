/*
 * Checks the calculation file format in memory through FormatCalculation and ParseCalculation, and
 * on disk through WriteCalculationFile and ReadCalculationFile. ExampleContent and AddVariable
 * build content, Format writes it, and the tests compare the text with kExampleFile or search it
 * for one line before parsing it back. HexEncode and HexDecode are also tested on their own. The
 * disk tests work in a TempDirectory and check that a refused or half-done write leaves the
 * earlier file's bytes and no extra file, that a link is written through, and that only a regular
 * file is replaced.
 */
#include "ccmain/CalcFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "CoreTest/CalcTesting.h"
#include "Globals/Messages.h"

namespace qv {
namespace {

using testing::kExampleFile;
using testing::ReadFileBytes;
using testing::ShownTexts;
using testing::TempDirectory;
using testing::WriteFileBytes;

// Appends a new variable that the content owns, writing the value text through the Value that a
// new TVariable holds.
void AddVariable(CalculationContent& content, const std::string& name, const std::string& formula,
                 const std::string& valueText) {
    auto variable = std::make_unique<TVariable>();
    variable->Name = name;
    variable->Formula = formula;
    variable->Value->Text = valueText;
    content.Variables.push_back(std::move(variable));
}

// The expression "2 + 3" with its result 5 and the variable Var1 = 2 * 3 = 6.
CalculationContent ExampleContent() {
    CalculationContent content;
    content.ExprText = "2 + 3";
    content.ResultValue->Text = "5";
    AddVariable(content, "Var1", "2 * 3", "6");
    return content;
}

// A formatting failure is recorded through EXPECT_TRUE, not ASSERT, so the calling test still gets
// whatever text was produced and goes on checking.
std::string Format(const CalculationContent& content) {
    std::string text;
    EXPECT_TRUE(FormatCalculation(content, text));
    return text;
}

TEST(CalcFile, WritesTheExampleByteForByte) {
    EXPECT_EQ(Format(ExampleContent()), kExampleFile);
    // Empty content still writes all three label lines, with an empty name and formula, and its
    // empty result packs to the value field shown here.
    EXPECT_EQ(Format(CalculationContent()), "VarName:\r\nFormula:\r\nValue:000300\r\n");
}

TEST(CalcFile, ReadsTheExampleBack) {
    CalculationContent content;
    ASSERT_TRUE(ParseCalculation(kExampleFile, content));
    EXPECT_EQ(content.ExprText, "2 + 3");
    EXPECT_EQ(content.ResultValue->Text, "5");
    ASSERT_EQ(content.Variables.size(), 1u);
    EXPECT_EQ(content.Variables[0]->Name, "Var1");
    EXPECT_EQ(content.Variables[0]->Formula, "2 * 3");
    EXPECT_EQ(content.Variables[0]->Value->Text, "6");
    // Formatting the parsed content again must give the same bytes, so the read and the write
    // agree on every field.
    EXPECT_EQ(Format(content), kExampleFile);
}

// Each row gives the formula typed, the form it takes in the Formula line, and what reading gives
// back. A line break is written as the mark so the field stays on one line, and on reading every
// mark becomes CR LF.
TEST(CalcFile, LineBreaksTravelAsMarks) {
    const struct {
        const char* formula;
        const char* written;
        const char* readBack;
    } rows[] = {
        {"1 +\r\n2", "1 +#!#2", "1 +\r\n2"},
        {"'a#!#b'", "'a#!#b'", "'a\r\nb'"},  // a mark typed by the user reads back as a break
        {"1\n+ 2", "1#!#+ 2", "1\r\n+ 2"},   // a bare LF is stored as the CR LF it stands for
        {"\r\n\r\n", "#!##!#", "\r\n\r\n"},
        {"a\rb", "a\rb", "a\rb"},  // a lone CR is no line end
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formula);
        CalculationContent content;
        AddVariable(content, "X", row.formula, "1");
        const std::string text = Format(content);
        // The whole line, label and CR LF included, is searched for, so a match inside some other
        // line cannot pass.
        EXPECT_NE(text.find(std::string("Formula:") + row.written + "\r\n"), std::string::npos);
        CalculationContent back;
        ASSERT_TRUE(ParseCalculation(text, back));
        ASSERT_EQ(back.Variables.size(), 1u);
        EXPECT_EQ(back.Variables[0]->Formula, row.readBack);
    }
}

TEST(CalcFile, HexDigitsDecodeAsWritten) {
    EXPECT_EQ(HexEncode(std::string("\x00\x1B\xFF", 3)), "001BFF");
    const struct {
        const char* text;
        std::string bytes;
    } rows[] = {
        {"001BFF", std::string("\x00\x1B\xFF", 3)},
        {"1b", std::string("\x10", 1)},  // lower-case digits read as 0
        {"ABC", "\xAB"},                 // an unpaired last character is ignored
        {"G1", std::string("\x01", 1)},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HexDecode(row.text), row.bytes);
    }

    // In a file: "a5" is the byte 05, so the value's text is that one control character.
    CalculationContent content;
    // The value field here is taken as the tests' comment above explains it, and is not decoded
    // any further.
    ASSERT_TRUE(ParseCalculation("VarName:\r\nFormula:\r\nValue:000400a5\r\n", content));
    EXPECT_EQ(content.ResultValue->Text, "\x05");
}

TEST(CalcFile, ListValuesKeepTheirItems) {
    CalculationContent content;
    ASSERT_TRUE(ParseCalculation("VarName:\r\nFormula:\r\nValue:000E020002000400410005004243\r\n",
                                 content));
    const TValue& list = *content.ResultValue;
    ASSERT_EQ(list.Kind, vkList);
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[0]->Text, "A");
    EXPECT_EQ(list.Items[1]->Text, "BC");
    // Writing the parsed list must give the very same value line, so the item count and each
    // item's length are encoded again unchanged.
    EXPECT_NE(Format(content).find("Value:000E020002000400410005004243\r\n"), std::string::npos);
}

// The reader ignores the first eight characters of each line rather than checking the label:
// "12345678x + 1" gives "x + 1", and the first line's text is not looked at. The 40-character name
// is cut to 32. The last record ends its lines with a bare LF and has no final break, and it is
// still read.
TEST(CalcFile, ReaderSkipsLabelsByPositionAndCutsNames) {
    const std::string longName(40, 'N');
    const std::string file =
        "whatever\r\n12345678x + 1\r\n123456000400"
        "37\r\n" +
        std::string("12345678") + longName +
        "\r\nFormula:\r\nValue:000300\r\n"
        "VarName:Short\nFormula:f\nValue:00040031";  // LF ends, no last break
    CalculationContent content;
    ASSERT_TRUE(ParseCalculation(file, content));
    EXPECT_EQ(content.ExprText, "x + 1");
    EXPECT_EQ(content.ResultValue->Text, "7");
    ASSERT_EQ(content.Variables.size(), 2u);
    EXPECT_EQ(content.Variables[0]->Name, std::string(32, 'N'));
    EXPECT_EQ(content.Variables[1]->Name, "Short");
    EXPECT_EQ(content.Variables[1]->Value->Text, "1");
}

TEST(CalcFile, NameLineAtTheVeryEndIsIgnored) {
    CalculationContent content;
    // A trailing name line with nothing after it is dropped without error. The case of a name and
    // a formula but no value line is refused in DamagedFilesAreRefused.
    ASSERT_TRUE(ParseCalculation(std::string(kExampleFile) + "VarName:Tail\r\n", content));
    EXPECT_EQ(content.Variables.size(), 1u);
}

TEST(CalcFile, UnknownTagIsShownAndReadAsPlain) {
    // While the scope object lives, shown messages go to the recorder, which lets the test check
    // that the unknown tag was shown exactly once.
    RecordingMessagePresenter recorder;
    const ScopedMessagePresenter scope(recorder);
    CalculationContent content;
    ASSERT_TRUE(ParseCalculation("VarName:\r\nFormula:\r\nValue:0005075349\r\n", content));
    EXPECT_EQ(content.ResultValue->Kind, vkPlain);
    EXPECT_EQ(content.ResultValue->Text, "SI");
    EXPECT_EQ(ShownTexts(recorder), std::vector<std::string>{"Unknown tag:\x07\r\n"});
}

// Every row is input that ParseCalculation must reject; each row parses into fresh content.
TEST(CalcFile, DamagedFilesAreRefused) {
    const struct {
        const char* why;
        std::string file;
    } rows[] = {
        {"empty file", ""},
        {"no value line", "VarName:\r\nFormula:1\r\n"},
        {"length past the data", "VarName:\r\nFormula:\r\nValue:00090035\r\n"},
        {"length below the header", "VarName:\r\nFormula:\r\nValue:000100\r\n"},
        {"variable without its value line",
         std::string(kExampleFile) + "VarName:X\r\nFormula:1\r\n"},
        {"list shorter than its count", "VarName:\r\nFormula:\r\nValue:0007020002000300\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CalculationContent content;
        EXPECT_FALSE(ParseCalculation(row.file, content));
    }
}

TEST(CalcFile, ValueTooLargeForItsPackedFormIsRefusedByName) {
    CalculationContent content = ExampleContent();
    AddVariable(content, "Big", "", std::string(65533, 'x'));
    std::string text;
    std::string message;
    // The message names the variable whose value is too large, so the user can tell which one to
    // shorten.
    EXPECT_FALSE(FormatCalculation(content, text, &message));
    EXPECT_EQ(message, "the value of the variable Big is too large to be stored");

    // 65532 bytes of text make the largest item that fits.
    content.Variables.back()->Value->Text.pop_back();
    EXPECT_TRUE(FormatCalculation(content, text, &message));
}

TEST(CalcFile, FileRoundTripAndFailedWritesKeepTheOldFile) {
    TempDirectory dir;
    const std::string path = dir.File("calc.clc");
    std::string message;
    // The message is streamed into the assertion so that a failed write reports its reason.
    ASSERT_TRUE(WriteCalculationFile(path, ExampleContent(), &message)) << message;
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);

    // A value that cannot be packed: nothing is written.
    CalculationContent tooBig = ExampleContent();
    tooBig.ResultValue->Text.assign(70000, 'x');
    EXPECT_FALSE(WriteCalculationFile(path, tooBig, &message));
    // The caller's message is "Can't save the file " and the path, followed by the reason from
    // formatting.
    EXPECT_EQ(message, "Can't save the file " + path +
                           ": the result of the expression is too large to be stored");
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);

    // The disk refuses the bytes half-way (a file size limit stands in for a full disk).
    CalculationContent large = ExampleContent();
    large.ExprText.assign(5000, '1');
    // Set to true first, so a false result can only come from the write inside the block. The
    // block ends the size limit before the file is read again.
    bool written = true;
    {
        const testing::FileSizeLimit limit(1000);
        written = WriteCalculationFile(path, large, &message);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(message, "Can't save the file " + path);
    EXPECT_EQ(ReadFileBytes(path), kExampleFile);
    // Exactly one entry must remain, the original calc.clc.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind

    CalculationContent back;
    // Between them these reads give each of the three ReadStatus results: a good file, a missing
    // file and a file that is cut short.
    EXPECT_EQ(ReadCalculationFile(path, back), ReadStatus::Read);
    EXPECT_EQ(ReadCalculationFile(dir.File("missing.clc"), back), ReadStatus::Missing);
    WriteFileBytes(dir.File("bad.clc"), "VarName:\r\n");
    EXPECT_EQ(ReadCalculationFile(dir.File("bad.clc"), back), ReadStatus::Unreadable);
}

// After the save the link is still a link, and the bytes went into the file it names.
TEST(CalcFile, SavingThroughALinkReplacesTheFileItNames) {
    TempDirectory dir;
    const std::string target = dir.File("target.clc");
    const std::string link = dir.File("link.clc");
    WriteFileBytes(target, "old");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteCalculationFile(link, ExampleContent()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), kExampleFile);
}

TEST(CalcFile, OnlyARegularFileIsReplaced) {
    TempDirectory dir;
    const std::string fifo = dir.File("pipe.clc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string message;
    // Both a directory and a FIFO get the plain save message with no reason attached.
    for (const std::string& path : {dir.Path(), fifo}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(WriteCalculationFile(path, ExampleContent(), &message));
        EXPECT_EQ(message, "Can't save the file " + path);
    }
    // The FIFO still exists afterwards, so a refused path is left as it was found.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace qv
