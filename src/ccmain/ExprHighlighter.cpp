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

QColor ClassColour(std::uint8_t lexemeClass) {
    switch (lexemeClass) {
        case lcIdentifier:
            return kBlack;
        case lcReserved:
            return kRed;
        case lcArithmetic:
        case lcLogical:
            return kOperator;
        case lcComparison:
        case lcFunction:
        case lcString:
            return kTeal;
        case lcNumber:
            return kBlue;
        case lcConstant:
            return kNavy;
        default:
            return kRed;
    }
}

}  // namespace

const std::array<QColor, 5> ExprHighlighter::kNest = {
    colours::kGreen, QColor(255, 0, 255), colours::kBlue, QColor(0, 255, 0),
    QColor(255, 255, 0)};

QColor ExprHighlighter::OpenColor(int depth) {
    return kNest[static_cast<std::size_t>(((depth % 5) + 5) % 5)];
}

QColor ExprHighlighter::CloseColor(int depth) {
    return depth > 0 ? OpenColor(depth) : kRed;
}

ExprHighlighter::ExprHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ExprHighlighter::SetEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        rehighlight();
    }
}

void ExprHighlighter::highlightBlock(const QString& text) {
    const int previous = currentBlock().blockNumber() == 0 ? 0 : previousBlockState();
    if (previous == kStopped || !m_enabled) {
        setCurrentBlockState(previous);
        return;
    }
    int depth = previous;
    m_lexer.SetLine(ToWin1251Positional(text));
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    // Each lexeme is coloured together with the blanks before it.
    int start = 0;
    for (m_lexer.NextLexeme();
         m_lexer.LexemeClass != lcEnd && m_lexer.LexemeClass != lcError;
         m_lexer.NextLexeme()) {
        const int end =
            m_lexer.LineIndex > 0 ? static_cast<int>(text.size()) : m_lexer.Column - 1;
        QColor colour;
        if (m_lexer.LexemeClass == lcPunctuation) {
            if (m_lexer.LexemeText == "(") {
                colour = OpenColor(++depth);
            } else if (m_lexer.LexemeText == ")") {
                colour = CloseColor(depth--);
            } else {
                colour = kMaroon;
            }
        } else {
            colour = ClassColour(m_lexer.LexemeClass);
        }
        format.setForeground(colour);
        format.setFontItalic(m_lexer.LexemeClass == lcString);
        setFormat(start, end - start, format);
        start = end;
    }
    setCurrentBlockState(m_lexer.LexemeClass == lcError ? kStopped : depth);
}

}  // namespace qv
