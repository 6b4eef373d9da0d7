// The expression editor: a plain-text editor that takes in only characters the calculation can
// keep. Everything typed, pasted or dropped is checked where it enters; a character outside
// Windows-1251 is refused with a message naming it, so it never reaches a value or a file.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace qv {

class ExpressionEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ExpressionEditor(QWidget* parent);

    /// The text as the calculation keeps it: Windows-1251, lines ended by CR LF.
    std::string CoreText() const;
    /// Shows text from the calculation (Windows-1251, CR LF or LF between lines).
    void SetCoreText(std::string_view text);

signals:
    /// Ctrl+Return (or Ctrl+Enter): run the expression. Return alone breaks the line.
    void ExecuteRequested();
    /// text held a character that cannot be kept; message says which.
    void Refused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    /// False, after saying so, when text holds a character that cannot be kept.
    bool Accepts(const QString& text);
};

}  // namespace qv
