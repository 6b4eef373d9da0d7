// Colours the expression editor lexeme by lexeme. Each line is read on its own (no lexeme spans
// a line); the bracket depth and whether an earlier line held a lexical error carry from line to
// line in the block state, so an edit re-colours only the lines whose colours can change, and
// colours never enter the undo history.
#pragma once

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

#include "LexAnGl/TCustomCode.h"

namespace qv {

class ExprHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    /// Bracket colours by depth modulo 5: green, fuchsia, blue, lime, yellow. A "(" takes the
    /// colour of the depth it opens, a ")" that of the depth it closes, so the outermost pair
    /// (depth 1) is fuchsia; a ")" with no "(" open is red. After more ")" than "(" the depth
    /// is negative and counts down the table from its end (a "(" opening depth -1 is yellow).
    static const std::array<QColor, 5> kNest;

    explicit ExprHighlighter(QTextDocument* document);

    /// Off: every character keeps the editor's plain style (black, bold).
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }

protected:
    void highlightBlock(const QString& text) override;

private:
    const QTextCharFormat& NestFormat(int depth) const;
    const QTextCharFormat& ClassFormat(std::uint8_t lexemeClass) const;

    // The formats in use, one per colour and style.
    static constexpr std::size_t kFirstNestFormat = 0;  // five: kNest's colours
    static constexpr std::size_t kRedFormat = 5;
    static constexpr std::size_t kBlackFormat = 6;
    static constexpr std::size_t kOperatorFormat = 7;
    static constexpr std::size_t kTealFormat = 8;
    static constexpr std::size_t kBlueFormat = 9;
    static constexpr std::size_t kNavyFormat = 10;
    static constexpr std::size_t kMaroonFormat = 11;
    static constexpr std::size_t kStringFormat = 12;

    bool m_enabled = true;
    TCustomCode m_lexer;
    std::array<QTextCharFormat, 13> m_formats;
};

}  // namespace qv
