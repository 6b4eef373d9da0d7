// The window's costs a person feels: colouring the expression editor as it is edited, and
// Execute from the key to the result box. Each figure stands beside a baseline measured in the
// same run: the same edit with colouring switched off, and the same evaluation in the model
// alone.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

#include "Gl1/Startup.h"
#include "Globals/TSettings.h"
#include "ccmain/Calculation.h"
#include "ccmain/ExprHighlighter.h"
#include "ccmain/TQvelMainForm.h"

namespace {

constexpr int kLines = 10000;

/// A 10,000-line expression of about 32 lexemes a line, with nested brackets, strings, units
/// and deviations, as a long formula someone might paste.
QString LongExpression() {
    QString text;
    for (int i = 0; i < kLines; ++i) {
        text += QString("(SIN(%1.5 [km] / 3 [m]) + (2 \u00B1 0.1) * 'a(b)' && x%2) * MAX(1, 2, "
                        "(3 + 4)) - %1 MOD 7 +\n")
                    .arg(i)
                    .arg(i % 10);
    }
    text += "1";
    return text;
}

/// An editor holding the long expression, coloured (or not), laid out and ready.
struct Editor {
    explicit Editor(bool highlighted) : Highlighter(Widget.document()) {
        Highlighter.SetEnabled(highlighted);
        Widget.resize(600, 400);
        Widget.setPlainText(LongExpression());
        QApplication::processEvents();
    }
    /// Types one character at a position of line, as a keystroke does.
    void TypeAt(int line, int column, const QString& character) {
        QTextCursor cursor(Widget.document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column);
        cursor.insertText(character);
    }
    void UndoTyping() {
        Widget.undo();
    }

    QPlainTextEdit Widget;
    qv::ExprHighlighter Highlighter;
};

void OneCharacterInTheMiddle(benchmark::State& state) {
    Editor editor(state.range(0) != 0);
    for (auto _ : state) {
        editor.TypeAt(kLines / 2, 10, "7");
        state.PauseTiming();
        editor.UndoTyping();
        state.ResumeTiming();
    }
}
BENCHMARK(OneCharacterInTheMiddle)->Arg(0)->Arg(1)->ArgName("coloured")->Unit(benchmark::kMillisecond);

// "(" on the first line deepens every bracket below it: every line is coloured again.
void OpeningBracketOnTheFirstLine(benchmark::State& state) {
    Editor editor(state.range(0) != 0);
    for (auto _ : state) {
        editor.TypeAt(0, 0, "(");
        state.PauseTiming();
        editor.UndoTyping();
        state.ResumeTiming();
    }
}
BENCHMARK(OpeningBracketOnTheFirstLine)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("coloured")
    ->Unit(benchmark::kMillisecond);

// A paste of the whole text: the whole colouring.
void WholeTextPasted(benchmark::State& state) {
    const QString text = LongExpression();
    QPlainTextEdit widget;
    qv::ExprHighlighter highlighter(widget.document());
    highlighter.SetEnabled(state.range(0) != 0);
    widget.resize(600, 400);
    for (auto _ : state) {
        widget.setPlainText(text);
    }
}
BENCHMARK(WholeTextPasted)->Arg(0)->Arg(1)->ArgName("coloured")->Unit(benchmark::kMillisecond);

// Execute of a typical expression from the key to the result box, against the model alone.
const char* const kTypical = "2 \xB1 0.1 [km] * 3 * ((1 + 2) * 3)";

void ExecuteKeyToResultBox(benchmark::State& state) {
    qv::TQvelMainForm form;
    form.show();
    auto* editor = form.findChild<QPlainTextEdit*>("ExprEdit");
    auto* execute = form.findChild<QPushButton*>("ExeBtn");
    auto* result = form.findChild<QLineEdit*>("ResultEdit");
    editor->setPlainText(QString::fromLatin1(kTypical));
    QApplication::processEvents();
    for (auto _ : state) {
        execute->click();
        benchmark::DoNotOptimize(result->text());
    }
    form.Model().SetCalcModified(false);
}
BENCHMARK(ExecuteKeyToResultBox)->Unit(benchmark::kMicrosecond);

void ExecuteInTheModelAlone(benchmark::State& state) {
    qv::Calculation calc;
    calc.SetExprText(kTypical);
    for (auto _ : state) {
        calc.Execute();
        benchmark::DoNotOptimize(calc.ResultText());
    }
}
BENCHMARK(ExecuteInTheModelAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    QApplication app(argc, argv);
    qv::StartUp();
    qv::SetSettingsPath(QDir(home.path()).filePath("config.qvd").toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
