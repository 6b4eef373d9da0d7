/*
 * Colours one editor line per call: the constructor builds a fixed table of bold formats once, and
 * highlightBlock lexes the line and picks a format for each lexeme, either from ClassFormat or,
 * for round brackets, from NestFormat by depth. Runs of the same format are merged into one
 * setFormat call. The depth at the line's end, or kStopped after a lexical error, becomes the
 * block state that the next line starts from.
 */
#include "ccmain/ExprHighlighter.h"

#include <QTextCharFormat>
#include <QTextDocument>

#include <climits>

#include "Globals/QtText.h"
#include "ccmain/WindowColours.h"

namespace qv {
namespace {

using namespace colours;

// The block state: the bracket depth after the line, or kStopped once a lexical error ended the
// colouring (the rest of the text keeps the plain style).
constexpr int kStopped = INT_MIN;

}  // namespace

const std::array<QColor, 5> ExprHighlighter::kNest = {
    colours::kGreen, QColor(255, 0, 255), colours::kBlue, QColor(0, 255, 0),
    QColor(255, 255, 0)};

ExprHighlighter::ExprHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    // Made once: changing one shared format for every lexeme would copy it every time.
    const auto make = [](const QColor& colour, bool italic) {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(colour);
        format.setFontItalic(italic);
        return format;
    };
    // Entries 0 to 4 follow kNest in order, so NestFormat's index lines up with the table's
    // colours.
    for (std::size_t i = 0; i < kNest.size(); ++i) {
        m_formats[kFirstNestFormat + i] = make(kNest[i], false);
    }
    m_formats[kRedFormat] = make(kRed, false);
    m_formats[kBlackFormat] = make(kBlack, false);
    m_formats[kOperatorFormat] = make(kOperator, false);
    m_formats[kTealFormat] = make(kTeal, false);
    m_formats[kBlueFormat] = make(kBlue, false);
    m_formats[kNavyFormat] = make(kNavy, false);
    m_formats[kMaroonFormat] = make(kMaroon, false);
    m_formats[kStringFormat] = make(kTeal, true);
}

const QTextCharFormat& ExprHighlighter::NestFormat(int depth) const {
    // C++ keeps the dividend's sign in %, so adding 5 and taking % again maps negatives into 0..4:
    // depth -1 gives -1, then 4 (yellow), and depth 6 gives 1 (fuchsia).
    return m_formats[kFirstNestFormat + static_cast<std::size_t>(((depth % 5) + 5) % 5)];
}

// Arithmetic and logical share one entry, as do comparison and function, so neighbours of those
// classes merge into one run.
const QTextCharFormat& ExprHighlighter::ClassFormat(std::uint8_t lexemeClass) const {
    switch (lexemeClass) {
        case lcIdentifier:
            return m_formats[kBlackFormat];
        case lcArithmetic:
        case lcLogical:
            return m_formats[kOperatorFormat];
        case lcComparison:
        case lcFunction:
            return m_formats[kTealFormat];
        case lcString:
            return m_formats[kStringFormat];
        case lcNumber:
            return m_formats[kBlueFormat];
        case lcConstant:
            return m_formats[kNavyFormat];
        case lcPunctuation:
            return m_formats[kMaroonFormat];
        default:  // reserved words and any other class
            return m_formats[kRedFormat];
    }
}

void ExprHighlighter::SetEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        rehighlight();
    }
}

void ExprHighlighter::highlightBlock(const QString& text) {
    // The first block has no previous state to read, so it starts at depth 0 rather than at the
    // unset state.
    const int previous = currentBlock().blockNumber() == 0 ? 0 : previousBlockState();
    if (previous == kStopped || !m_enabled) {
        // The state is passed on unchanged, so the depth or the stop still reaches later lines
        // while nothing here is formatted.
        setCurrentBlockState(previous);
        return;
    }
    int depth = previous;
    m_lexer.SetLine(ToWin1251Positional(text));
    // Each lexeme is coloured together with the blanks before it; neighbours of one colour
    // are coloured in one go.
    int start = 0;
    int end = 0;
    const QTextCharFormat* pending = nullptr;
    for (m_lexer.NextLexeme();
         m_lexer.LexemeClass != lcEnd && m_lexer.LexemeClass != lcError;
         m_lexer.NextLexeme()) {
        const QTextCharFormat* format = nullptr;
        if (m_lexer.LexemeClass == lcPunctuation && m_lexer.LexemeText == "(") {
            // The depth is raised first, so "(" takes the colour of the level it opens.
            format = &NestFormat(++depth);
        } else if (m_lexer.LexemeClass == lcPunctuation && m_lexer.LexemeText == ")") {
            // A ")" is coloured at the level it closes; at depth 0 or below it is red, and the
            // depth still drops below zero.
            format = depth > 0 ? &NestFormat(depth) : &m_formats[kRedFormat];
            --depth;
        } else {
            format = &ClassFormat(m_lexer.LexemeClass);
        }
        // Every format is a distinct table entry, so comparing pointers is enough to tell a change
        // of colour.
        if (format != pending) {
            if (pending != nullptr) {
                setFormat(start, end - start, *pending);
            }
            // The new run starts where the last lexeme ended, so the blanks before a lexeme take
            // its format.
            start = end;
            pending = format;
        }
        end = m_lexer.LineIndex > 0 ? static_cast<int>(text.size()) : m_lexer.Column - 1;
    }
    // Text after the last accepted lexeme, including an error lexeme and everything after it,
    // keeps the plain style.
    if (pending != nullptr) {
        setFormat(start, end - start, *pending);
    }
    // Storing kStopped makes every following line return early. Mending the error changes this
    // state, so the lines after it are coloured again.
    setCurrentBlockState(m_lexer.LexemeClass == lcError ? kStopped : depth);
}

}  // namespace qv
