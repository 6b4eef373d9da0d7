// Colours the expression editor lexeme by lexeme. Each line is read on its own (no lexeme spans
// a line); the bracket depth and whether an earlier line held a lexical error carry from line to
// line in the block state, so an edit re-colours only the lines whose colours can change, and
// colours never enter the undo history.
#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

#include <array>

#include "LexAnGl/TCustomCode.h"

namespace qv {

class ExprHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    /// Bracket colours by depth modulo 5: green, fuchsia, blue, lime, yellow. The outermost
    /// pair (depth 1) is fuchsia.
    static const std::array<QColor, 5> kNest;
    /// The colour of a "(" at depth (after counting it) or of a ")" at depth (before
    /// uncounting it): kNest by the depth modulo 5, counted from below for a negative depth
    /// (so -1 is yellow); a ")" at depth 0 or below is red.
    static QColor OpenColor(int depth);
    static QColor CloseColor(int depth);

    explicit ExprHighlighter(QTextDocument* document);

    /// Off: every character keeps the editor's plain style (black, bold).
    void SetEnabled(bool enabled);
    bool Enabled() const { return m_enabled; }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool m_enabled = true;
    TCustomCode m_lexer;
};

}  // namespace qv
