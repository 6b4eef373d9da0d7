/*
 * A plain-text editor that guards its input: typed keys, input-method commits and pasted or
 * dropped text all go through Accepts. Accepts refuses text that holds a character reported by
 * FirstUnmappableCharacter and emits Refused instead of inserting. Because of that guard, CoreText
 * converts the text positionally and writes line breaks as CR LF, while SetCoreText folds them
 * back. Ctrl+Return emits ExecuteRequested instead of breaking the line.
 */
#include "ccmain/ExpressionEditor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "Globals/QtText.h"

namespace qv {

ExpressionEditor::ExpressionEditor(QWidget* parent) : QPlainTextEdit(parent) {}

std::string ExpressionEditor::CoreText() const {
    const QString text = toPlainText();
    std::string core;
    core.reserve(static_cast<std::size_t>(text.size()) + 16);
    // Every character is one the editor accepted, so the positional form is the exact one.
    for (const char c : ToWin1251Positional(text)) {
        if (c == '\n') {
            core += "\r\n";
        } else {
            core += c;
        }
    }
    return core;
}

void ExpressionEditor::SetCoreText(std::string_view text) {
    QString shown = ToQString(text);
    // CR LF is replaced first, so a pair becomes one line break, not two.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    setPlainText(shown);
}

bool ExpressionEditor::Accepts(const QString& text) {
    const QString refused = FirstUnmappableCharacter(text);
    if (refused.isEmpty()) {
        return true;
    }
    emit Refused(UnmappableMessage(refused));
    return false;
}

void ExpressionEditor::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        emit ExecuteRequested();
        return;
    }
    // Keys with no text, such as arrows and shortcuts, pass through unchecked.
    if (!event->text().isEmpty() && !Accepts(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ExpressionEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool ExpressionEditor::canInsertFromMimeData(const QMimeData* source) const {
    // Only text can be dropped or pasted; other payloads are refused here.
    return source->hasText();
}

void ExpressionEditor::insertFromMimeData(const QMimeData* source) {
    // Pasted and dropped text is plain text; rich text and its formats stay out.
    if (source->hasText() && Accepts(source->text())) {
        insertPlainText(source->text());
    }
}

}  // namespace qv
