// The window's costs a person feels: colouring the expression editor as it is edited, Execute
// from the key to the result box, and the Variables tab and File menu with 10,000 variables.
// Each figure stands beside a baseline measured in the same run: the same edit with colouring
// switched off, the same evaluation or file read in the model alone.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>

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

constexpr int kVariables = 10000;

/// A calculation file of 10,000 variables, each formula naming the one before, so that
/// Recalculate All evaluates a chain; written once per run.
const QString& TenThousandVariables() {
    static const QString path = [] {
        const QString file = QDir(qEnvironmentVariable("QUORVEL_BENCH_DIR")).filePath("10k.clc");
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << "VarName:\r\nFormula:1\r\nValue:00040031\r\n";
        for (int i = 0; i < kVariables; ++i) {
            const std::string formula = i == 0 ? "1" : "Var" + std::to_string(i) + " + 1";
            out << "VarName:Var" << i + 1 << "\r\nFormula:" << formula << "\r\nValue:00040030\r\n";
        }
        return file;
    }();
    return path;
}

/// The window, shown, holding the 10,000 variables.
struct BigWindow {
    BigWindow() {
        Form.show();
        Form.OpenCalculationFile(TenThousandVariables());
        Tabs = Form.findChild<QTabWidget*>("GeneralPC");
        Grid = Form.findChild<QTableView*>("VarGrid");
        QApplication::processEvents();
    }
    ~BigWindow() { Form.Model().SetCalcModified(false); }
    BigWindow(const BigWindow&) = delete;
    BigWindow& operator=(const BigWindow&) = delete;

    qv::TQvelMainForm Form;
    QTabWidget* Tabs = nullptr;
    QTableView* Grid = nullptr;
};

// The Variables tab shown and painted: the grid read again, columns sized to the names.
void VariablesTabShown(benchmark::State& state) {
    BigWindow window;
    for (auto _ : state) {
        window.Tabs->setCurrentIndex(1);
        QApplication::processEvents();
        state.PauseTiming();
        window.Tabs->setCurrentIndex(0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(VariablesTabShown)->Unit(benchmark::kMillisecond);

// "Recalculate All" from the key to the painted grid, against the model alone.
void RecalculateAllKey(benchmark::State& state) {
    BigWindow window;
    window.Tabs->setCurrentIndex(1);
    auto* key = window.Form.findChild<QPushButton*>("RecalcBtn");
    for (auto _ : state) {
        key->click();
        QApplication::processEvents();
    }
}
BENCHMARK(RecalculateAllKey)->Unit(benchmark::kMillisecond);

void RecalculateAllInTheModelAlone(benchmark::State& state) {
    qv::Calculation calc;
    calc.RecordsHistory = false;
    (void)calc.LoadCalculation(TenThousandVariables().toStdString());
    for (auto _ : state) {
        calc.RecalculateAll();
    }
}
BENCHMARK(RecalculateAllInTheModelAlone)->Unit(benchmark::kMillisecond);

// One row dragged by its header from the top to the sixth place, as the mouse does it.
void DragOneRow(benchmark::State& state) {
    BigWindow window;
    window.Tabs->setCurrentIndex(1);
    QApplication::processEvents();
    QHeaderView* header = window.Grid->verticalHeader();
    const int x = header->width() / 2;
    const QPoint from(x, header->sectionViewportPosition(0) + header->sectionSize(0) / 2);
    const QPoint to(x, header->sectionViewportPosition(5) + header->sectionSize(5) / 4);
    for (auto _ : state) {
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(0, 5));
        QTest::mouseMove(header->viewport(), to);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
}
BENCHMARK(DragOneRow)->Unit(benchmark::kMillisecond);

// File > Open Calculation: the dialog answered at once with the 10,000-variable file, until
// the window shows it; against the same file read by the model alone.
void OpenFromTheFileMenu(benchmark::State& state) {
    BigWindow window;
    QAction* open = window.Form.findChild<QAction*>("FileOpenAction");
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->setText(TenThousandVariables());
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    for (auto _ : state) {
        answer.start();
        open->trigger();
        answer.stop();
        QApplication::processEvents();
    }
}
BENCHMARK(OpenFromTheFileMenu)->Unit(benchmark::kMillisecond);

// The same file opened as Open does after its dialog.
void OpenAfterTheDialog(benchmark::State& state) {
    BigWindow window;
    for (auto _ : state) {
        window.Form.OpenCalculationFile(TenThousandVariables());
        QApplication::processEvents();
    }
}
BENCHMARK(OpenAfterTheDialog)->Unit(benchmark::kMillisecond);

void OpenInTheModelAlone(benchmark::State& state) {
    qv::Calculation calc;
    calc.RecordsHistory = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc.LoadCalculation(TenThousandVariables().toStdString()));
    }
}
BENCHMARK(OpenInTheModelAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    // Recovery copies and the benchmark's files stay in the run's own folder.
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath("state").toUtf8());
    qputenv("QUORVEL_BENCH_DIR", home.path().toUtf8());
    QApplication app(argc, argv);
    qv::StartUp();
    qv::SetSettingsPath(QDir(home.path()).filePath("config.qvd").toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
