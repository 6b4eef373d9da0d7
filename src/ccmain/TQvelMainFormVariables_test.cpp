// GUI tests of the Variables tab, the File menu with its recent files, the hand-over of a file
// from a second start, and the recovery copy: real widgets, driven by mouse, keys and dialogs.
#include "ccmain/TQvelMainForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Globals/QtText.h"
#include "ccmain/MainFormTestSupport.h"
#include "ccmain/SingleInstance.h"

namespace qv {
namespace {

using testing::AnswerModal;

std::string ReadBytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class VariablesTest : public testing::MainFormTest {
protected:
    VariablesTest() {
        m_grid = m_form->findChild<QTableView*>("VarGrid");
        m_tabs = m_form->findChild<QTabWidget*>("GeneralPC");
        m_name = m_form->findChild<QComboBox*>("VarNameCB");
        m_list = m_form->findChild<QListWidget*>("VarListBox");
    }

    /// Types text into the editor and stores it under name.
    void Store(const char* name, const QString& text) {
        SetText(text);
        m_name->setEditText(name);
        Click("StoreBtn");
    }
    void ShowVariables() { m_tabs->setCurrentIndex(1); }
    bool OnVariablesTab() const { return m_tabs->currentIndex() == 1; }
    QString Cell(int row, int column, int role = Qt::DisplayRole) const {
        return m_grid->model()->index(row, column).data(role).toString();
    }
    /// Every row of the grid as "name=value", in order.
    QStringList Rows() const {
        QStringList rows;
        for (int row = 0; row < m_grid->model()->rowCount(); ++row) {
            rows << Cell(row, 0) + "=" + Cell(row, 1);
        }
        return rows;
    }
    void SelectRow(int row) {
        const QRect cell = m_grid->visualRect(m_grid->model()->index(row, 1));
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    /// Drags the grid row at from by its header onto the row at to.
    void DragRow(int from, int to) {
        QHeaderView* header = m_grid->verticalHeader();
        const int x = header->width() / 2;
        const QPoint start(x, header->sectionViewportPosition(from) + header->sectionSize(from) / 2);
        const QPoint end(x, header->sectionViewportPosition(to) + header->sectionSize(to) / 4);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(header->viewport(), start + QPoint(0, to > from ? 5 : -5));
        QTest::mouseMove(header->viewport(), end);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, end);
    }
    /// Answers the next file dialog with path, as a person types it and presses Return; then
    /// next, if given, arms the answer to what follows.
    static void ChooseFile(const QString& path, std::function<void()> next = {}) {
        AnswerModal<QFileDialog>([path, next](QFileDialog& dialog) {
            if (next) {
                next();
            }
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    /// Answers the next question with "Yes" (OK) or "No" (Cancel) and returns its text; then
    /// next, if given, arms the answer to what follows.
    static std::shared_ptr<QString> Answer(bool yes, std::function<void()> next = {}) {
        auto text = std::make_shared<QString>();
        AnswerModal<TMsgBoxDlg>([text, yes, next](TMsgBoxDlg& box) {
            *text = box.findChild<QPlainTextEdit*>("Label1")->toPlainText();
            if (next) {
                next();
            }
            box.findChild<QPushButton*>(yes ? "OKBtn" : "CancelBtn")->click();
        });
        return text;
    }
    /// Closes the next message with OK, keeping its text in text.
    static void Capture(const std::shared_ptr<QString>& text) {
        AnswerModal<TMsgBoxDlg>([text](TMsgBoxDlg& box) {
            *text = box.findChild<QPlainTextEdit*>("Label1")->toPlainText();
            box.accept();
        });
    }
    QStringList HistoryCaptions() const {
        QStringList captions;
        for (QAction* item : m_form->findChild<QMenu*>("FileMenu")->actions()) {
            if (item->objectName().startsWith("HistoryItem")) {
                captions << item->text();
            }
        }
        return captions;
    }
    /// A calculation file holding "1" with the variable named in it.
    QString WriteFile(const QString& path, const char* variable = "v") {
        std::ofstream(path.toStdString(), std::ios::binary)
            << "VarName:\r\nFormula:1\r\nValue:00040031\r\nVarName:" << variable
            << "\r\nFormula:2\r\nValue:00040032\r\n";
        return path;
    }

    QTableView* m_grid = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_name = nullptr;
    QListWidget* m_list = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(VariablesTest, GridShowsEveryVariableOnOneLineWithItsKeys) {
    Store("a", "2 * 3");
    Store("sum", "1 +\n2");
    ShowVariables();
    ASSERT_TRUE(OnVariablesTab());
    QStringList headers;
    for (int column = 0; column < 3; ++column) {
        headers << m_grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headers, (QStringList{"Variable", "Value", "Expression"}));
    EXPECT_EQ(Rows(), (QStringList{"a=6", "sum=3"}));
    EXPECT_EQ(Cell(0, 2), "2 * 3");
    // A formula of two lines shows on one, and its tool tip holds both.
    EXPECT_EQ(Cell(1, 2), "1 + 2");
    EXPECT_EQ(Cell(1, 2, Qt::ToolTipRole), "1 +\n2");
    EXPECT_TRUE(m_grid->verticalHeader()->sectionsMovable());

    // The name column fits the names (at least 56 pixels), the value a third of the rest.
    const int nameWidth = 56 + 8;
    const int width = m_grid->viewport()->width();
    EXPECT_EQ(m_grid->columnWidth(0), nameWidth);
    EXPECT_EQ(m_grid->columnWidth(1), (width - nameWidth - 4) / 3 - 2);
    EXPECT_EQ(m_grid->columnWidth(0) + m_grid->columnWidth(1) + m_grid->columnWidth(2) + 4, width);

    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } keys[] = {
        {"RecalcBtn", "Recalculate All", "Recalculate all the variables"},
        {"EditBtn", "Edit ", "Switch to expression tab initialized with the selected variable"},
        {"SwitchBtn", "OK", "Switch to Expression tab"},
        {"ClearAllBtn", "Clear All", "Delete all the variables "},
        {"RecalcVarBtn", "Recalculate", "Recalculate the selected variable"},
        {"DeleteVarBtn", "Delete", "Delete selected variable"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        auto* button = m_form->findChild<QPushButton*>(key.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), key.caption);
        EXPECT_EQ(button->toolTip(), key.hint);
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_TRUE(m_form->findChild<QPushButton*>("SwitchBtn")->isDefault());
    Click("SwitchBtn");
    EXPECT_FALSE(OnVariablesTab());
    // Return on the tab presses the default key.
    ShowVariables();
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Return);
    EXPECT_FALSE(OnVariablesTab());
}

TEST_F(VariablesTest, EditRecalculateAndDeleteActOnTheSelectedRow) {
    Store("a", "2 * 3");
    Store("b", "a + 1");
    Store("a", "10");  // b keeps its stored value until recalculated
    ShowVariables();
    EXPECT_EQ(Rows(), (QStringList{"a=10", "b=7"}));

    SelectRow(1);
    m_form->Model().SetCalcModified(false);
    Click("RecalcVarBtn");
    EXPECT_EQ(Rows(), (QStringList{"a=10", "b=11"}));
    EXPECT_TRUE(m_form->Model().CalcModified());

    Click("EditBtn");
    EXPECT_FALSE(OnVariablesTab());
    EXPECT_EQ(Text(), "a + 1");
    EXPECT_EQ(m_result->text(), "11");
    EXPECT_EQ(m_name->currentText(), "b");

    ShowVariables();
    SelectRow(0);
    Click("DeleteVarBtn");
    EXPECT_EQ(Rows(), QStringList{"b=11"});
    EXPECT_EQ(m_list->count(), 1);
    Click("DeleteVarBtn");
    EXPECT_EQ(m_grid->model()->rowCount(), 0);
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_TRUE(OnVariablesTab()) << "the empty grid stays in view";

    // With no variable left, each key says so.
    for (const char* key : {"EditBtn", "RecalcVarBtn", "DeleteVarBtn"}) {
        SCOPED_TRACE(key);
        auto shown = ExpectMessage();
        Click(key);
        EXPECT_EQ(*shown, "Select a variable");
    }
}

TEST_F(VariablesTest, EmptyTabSaysSoAndClearAllEmptiesEverything) {
    auto shown = ExpectMessage();
    ShowVariables();
    EXPECT_EQ(*shown, "Variables aren't defined");
    EXPECT_FALSE(OnVariablesTab());

    Store("a", "1");
    Store("b", "2");
    SetText("3 + 4");
    Click("ExeBtn");
    m_name->setEditText("kept");
    ShowVariables();
    m_form->Model().SetCalcModified(false);
    Click("ClearAllBtn");
    EXPECT_FALSE(OnVariablesTab());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_result->text(), "");
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_EQ(m_name->currentText(), "kept");
    EXPECT_TRUE(m_form->Model().Variables().empty());
    EXPECT_TRUE(m_form->Model().CalcModified());
}

TEST_F(VariablesTest, DraggingRowsChangesTheOrderOfRecalculation) {
    Store("p", "1");
    Store("q", "p + 1");
    Store("r", "q + 1");
    ShowVariables();
    m_form->Model().SetCalcModified(false);
    DragRow(2, 0);  // r to the top
    EXPECT_EQ(Rows(), (QStringList{"r=3", "p=1", "q=2"}));
    DragRow(2, 1);  // q above p
    EXPECT_EQ(Rows(), (QStringList{"r=3", "q=2", "p=1"}));
    EXPECT_FALSE(m_form->Model().CalcModified()) << "moving a row changes no value";
    EXPECT_EQ(m_list->item(0)->text(), "r");
    EXPECT_EQ(m_list->item(2)->text(), "p");
    // The model holds the order the grid shows, and the grid shows it as it is.
    EXPECT_EQ(m_form->Model().Variables()[0]->Name, "r");
    EXPECT_EQ(m_grid->verticalHeader()->visualIndex(0), 0);

    Click("SwitchBtn");
    Store("p", "5");
    ShowVariables();
    Click("RecalcBtn");
    EXPECT_EQ(Rows(), (QStringList{"r=3", "q=6", "p=5"})) << "r saw q before its new value";
    Click("RecalcBtn");
    EXPECT_EQ(Rows(), (QStringList{"r=7", "q=6", "p=5"}));
}

TEST_F(VariablesTest, RoundTripThroughTheFileMenuKeepsEveryVariable) {
    Store("a", "2 * 3");
    Store("two", "1 +\n2");
    Store("d", QString::fromUtf8("2 ± 0.1 [m]"));
    SetText("a + 1");
    Click("ExeBtn");
    const QString file = m_dir.filePath("round.clc");

    ChooseFile(file);
    Action("FileSaveAsAction")->trigger();
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + file);
    EXPECT_FALSE(m_form->Model().CalcModified());
    const std::string saved = ReadBytes(file);

    // Save As over an existing file asks first; "No" leaves that file alone.
    SetText("changed");
    auto replaceAsked = std::make_shared<QString>();
    ChooseFile(file, [replaceAsked] {
        AnswerModal<QMessageBox>([replaceAsked](QMessageBox& question) {
            *replaceAsked = question.text();
            question.button(QMessageBox::No)->click();
            AnswerModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        });
    });
    Action("FileSaveAsAction")->trigger();
    EXPECT_TRUE(replaceAsked->contains("already exists")) << replaceAsked->toStdString();
    EXPECT_EQ(ReadBytes(file), saved);
    EXPECT_TRUE(m_form->Model().CalcModified());
    SetText("a + 1");

    Action("FileNewAction")->trigger();
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: New Calculation");
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_EQ(Text(), "");

    ChooseFile(file);
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + file);
    EXPECT_EQ(Text(), "a + 1");
    EXPECT_EQ(m_result->text(), "7");
    ShowVariables();
    EXPECT_EQ(Rows(), (QStringList{"a=6", "two=3", QString::fromUtf8("d=2±0.1[M]")}));
    const auto& variables = m_form->Model().Variables();
    ASSERT_EQ(variables.size(), 3u);
    EXPECT_EQ(variables[1]->Formula, "1 +\r\n2");
    EXPECT_EQ(ToQString(variables[2]->Formula), QString::fromUtf8("2 ± 0.1 [m]"));
    EXPECT_FALSE(m_form->Model().CalcModified());

    // The terminal program reads and writes the very same bytes.
    const QString copy = m_dir.filePath("copy.clc");
    EXPECT_EQ(QProcess::execute(QUORVEL_CLI, {"--open", file, "--save", copy}), 0);
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("Formula:1 +#!#2\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST_F(VariablesTest, SaveQuestionBeforeOpenAndAtClose) {
    const QString other = WriteFile(m_dir.filePath("other.clc"), "w");
    const QString mine = m_dir.filePath("mine.clc");

    // "No": the other file replaces the changes.
    SetText("1 + 1");
    auto asked = Answer(false);
    ChooseFile(other);
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(*asked, "Do you want to save current calculation?");
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + other);
    EXPECT_EQ(Text(), "1");

    // "Yes" for a calculation with a file: saved there without a dialog, then the Open dialog.
    SetText("2 + 2");
    WriteFile(mine, "m");
    Answer(true, [mine] { ChooseFile(mine); });
    Action("FileOpenAction")->trigger();
    EXPECT_NE(ReadBytes(other).find("Formula:2 + 2"), std::string::npos);
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + mine);

    // "Yes" for a new calculation and a cancelled Save As: on to the Open dialog, nothing saved.
    Action("FileNewAction")->trigger();
    SetText("3 + 3");
    auto titles = std::make_shared<QStringList>();
    Answer(true, [titles] {
        AnswerModal<QFileDialog>([titles](QFileDialog& saveAs) {
            *titles << saveAs.windowTitle();
            AnswerModal<QFileDialog>([titles](QFileDialog& open) {
                *titles << open.windowTitle();
                open.reject();
            });
            saveAs.reject();
        });
    });
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(*titles, (QStringList{"Save Calculation As", "Open Calculation"}));
    EXPECT_EQ(Text(), "3 + 3");
    EXPECT_TRUE(m_form->Model().CalcModified());

    // At close, "Yes" saves under a chosen name and the window closes.
    const QString closing = m_dir.filePath("closing.clc");
    Answer(true, [closing] { ChooseFile(closing); });
    EXPECT_TRUE(m_form->close());
    EXPECT_NE(ReadBytes(closing).find("Formula:3 + 3"), std::string::npos);
}

TEST_F(VariablesTest, FailedSaveAndUnreadableFileLoseNothing) {
    // A file in a folder that is not there cannot be written.
    const QString nowhere = m_dir.filePath("missing-folder/x.clc");
    SetText("5 * 5");
    ChooseFile(nowhere);
    auto shown = ExpectMessage();
    Action("FileSaveAsAction")->trigger();
    EXPECT_TRUE(shown->startsWith("Can't save the file ")) << shown->toStdString();
    EXPECT_TRUE(m_form->Model().CalcModified());
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: New Calculation");
    // Closing: "Yes", the save fails again, the window stays with the work.
    auto again = std::make_shared<QString>();
    Answer(true, [nowhere, again] { ChooseFile(nowhere, [again] { Capture(again); }); });
    EXPECT_FALSE(m_form->close());
    EXPECT_TRUE(again->startsWith("Can't save the file ")) << again->toStdString();
    EXPECT_EQ(Text(), "5 * 5");

    // A damaged file: message, and the calculation, its name and the history stay.
    const QString damaged = m_dir.filePath("damaged.clc");
    std::ofstream(damaged.toStdString(), std::ios::binary) << "VarName:\r\nFormula:1\r\nValue:0\r\n";
    Answer(false, [damaged, shown] { ChooseFile(damaged, [shown] { Capture(shown); }); });
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(*shown, "Can't open the file " + damaged);
    EXPECT_EQ(Text(), "5 * 5");
    EXPECT_TRUE(m_form->Model().CalcModified());
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: New Calculation");
    EXPECT_TRUE(HistoryCaptions().isEmpty());

    // A missing file becomes the current file for a later Save; the work is still unsaved.
    const QString fresh = m_dir.filePath("fresh.clc");
    Answer(false, [fresh, shown] { ChooseFile(fresh, [shown] { Capture(shown); }); });
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(*shown, "Can't open the file " + fresh);
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + fresh);
    EXPECT_EQ(Text(), "5 * 5");
    EXPECT_TRUE(m_form->Model().CalcModified());
    Action("FileSaveAction")->trigger();
    EXPECT_NE(ReadBytes(fresh).find("Formula:5 * 5"), std::string::npos);
    EXPECT_FALSE(m_form->Model().CalcModified());
}

TEST_F(VariablesTest, RecentFilesAfterEightOpens) {
    // Names of exactly 30 and 43 characters, one with "&", and five plain ones.
    QTemporaryDir shortDir("/tmp/qv-XXXXXX");
    const QString dir = shortDir.path() + "/";
    const auto named = [&](int length) {
        return dir + QString(length - dir.size() - 4, 'n') + ".clc";
    };
    const QString thirty = named(30);
    const QString fortyThree = named(43);
    const QString ampersand = dir + "R&D.clc";
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        files << dir + QString("f%1.clc").arg(i);
    }
    files << thirty << fortyThree << ampersand;
    for (const QString& file : files) {
        WriteFile(file);
        ChooseFile(file);
        Action("FileOpenAction")->trigger();
    }
    ASSERT_EQ(thirty.size(), 30);
    ASSERT_EQ(fortyThree.size(), 43);
    const QStringList expected = {
        "&1 " + dir + "R&&D.clc",
        "&2 " + fortyThree.left(3) + "..." + fortyThree.right(23),
        "&3 " + thirty.left(29),
        "&4 " + dir + "f5.clc",
        "&5 " + dir + "f4.clc",
        "&6 " + dir + "f3.clc",
        "&7 " + dir + "f2.clc",
    };
    EXPECT_EQ(HistoryCaptions(), expected);
    EXPECT_EQ(ToQString(Settings().HistorySlot(8)), dir + "f1.clc") << "kept, not shown";

    // An entry opened moves to the top; the pushed-out file comes back from slot 8 when opened.
    m_form->findChild<QAction*>("HistoryItem4")->trigger();
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + dir + "f5.clc");
    EXPECT_EQ(HistoryCaptions().first(), "&1 " + dir + "f5.clc");
    ChooseFile(dir + "f1.clc");
    Action("FileOpenAction")->trigger();
    EXPECT_EQ(HistoryCaptions().size(), 7);
    EXPECT_EQ(HistoryCaptions().first(), "&1 " + dir + "f1.clc");

    // Unsaved changes are asked about before an entry replaces them.
    SetText("changed");
    auto asked = Answer(false);
    m_form->findChild<QAction*>("HistoryItem2")->trigger();
    EXPECT_EQ(*asked, "Do you want to save current calculation?");
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + dir + "f5.clc");
}

TEST_F(VariablesTest, SettingsThatCannotBeWrittenAreReportedOnce) {
    // The settings file's folder is a file: every write fails.
    const QString blocker = m_dir.filePath("blocker");
    std::ofstream(blocker.toStdString()) << "";
    SetSettingsPath(QDir(blocker).filePath("config.qvd").toStdString());
    const QString file = WriteFile(m_dir.filePath("a.clc"));
    ChooseFile(file);
    auto shown = ExpectMessage();
    Action("FileOpenAction")->trigger();
    EXPECT_FALSE(shown->isEmpty());
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + file) << "the file is open all the same";
    EXPECT_EQ(HistoryCaptions().size(), 1);
    EXPECT_EQ(Text(), "1");
    SetSettingsPath(m_dir.filePath("config.qvd").toStdString());
}

TEST_F(VariablesTest, ASecondStartHandsItsFileToTheRunningWindow) {
    const QString channel = m_dir.filePath("channel");
    SingleInstance first(channel);
    ASSERT_TRUE(first.Listen([this](const QString& file) { m_form->HandleRequest(file); }));
    const QString file = WriteFile(m_dir.filePath("handed.clc"));
    SetText("unsaved");
    auto asked = Answer(false);
    SingleInstance second(channel);
    EXPECT_TRUE(second.HandOver(file));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form->windowTitle() == "Quorvel: " + file; }, 5000));
    EXPECT_EQ(*asked, "Do you want to save current calculation?");
    EXPECT_EQ(Text(), "1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form->isActiveWindow(); }, 3000));
}

TEST_F(VariablesTest, RecoveryCopyFollowsUnsavedChanges) {
    const RecoveryCopy& copy = m_form->Recovery();
    EXPECT_FALSE(copy.Exists());
    Store("x", "6 * 7");
    SetText("x + 1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.Exists(); }, 3000));
    CalculationContent kept;
    ASSERT_EQ(ReadCalculationFile(copy.CopyPath(), kept), ReadStatus::Read);
    EXPECT_EQ(kept.ExprText, "x + 1");
    ASSERT_EQ(kept.Variables.size(), 1u);
    EXPECT_EQ(kept.Variables[0]->Value->Text, "42");

    ChooseFile(m_dir.filePath("saved.clc"));
    Action("FileSaveAsAction")->trigger();
    EXPECT_FALSE(copy.Exists()) << "saved: nothing to recover";
    SetText("x + 2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.Exists(); }, 3000));
    Action("FileNewAction")->trigger();
    EXPECT_FALSE(copy.Exists());
    SetText("x + 3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.Exists(); }, 3000));
    Answer(false);
    EXPECT_TRUE(m_form->close());
    EXPECT_FALSE(copy.Exists()) << "a normal close leaves nothing behind";
}

/// A window in a process of its own, killed while its calculation holds unsaved work.
class KilledWindow {
public:
    /// Starts the helper window, which stores x = 6 * 7 under fileName, types "x + 1" and
    /// waits until its recovery copy is written.
    explicit KilledWindow(const QString& fileName) {
        m_process.setProgram(WINDOW_CRASH_HELPER);
        if (!fileName.isEmpty()) {
            m_process.setArguments({fileName});
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    bool WaitUntilReady() {
        return m_process.waitForStarted(5000) && m_process.waitForReadyRead(20000) &&
               m_process.readAll().startsWith("ready");
    }
    /// SIGKILL: nothing of the window's own clean-up runs.
    void Kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

TEST_F(VariablesTest, WorkOfAKilledWindowIsOfferedBack) {
    const QString named = m_dir.filePath("plan.clc");
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        KilledWindow other(yes ? named : QString());
        ASSERT_TRUE(other.WaitUntilReady());
        // While the other window runs, its copy is its own.
        m_form->OfferRecovery();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        other.Kill();

        auto asked = Answer(yes);
        m_form->OfferRecovery();
        EXPECT_EQ(*asked, "Recover the calculation that was not saved?");
        if (yes) {
            EXPECT_EQ(Text(), "x + 1");
            EXPECT_EQ(m_list->count(), 1);
            EXPECT_EQ(m_form->windowTitle(), "Quorvel: " + named);
            EXPECT_TRUE(m_form->Model().CalcModified());
            ASSERT_EQ(m_form->Model().Variables().size(), 1u);
            EXPECT_EQ(m_form->Model().Variables()[0]->Value->Text, "42");
        }
        // Taken back or refused, the copy is gone: the next start asks nothing.
        m_form->OfferRecovery();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        Action("FileNewAction")->trigger();
    }
}

// Rows r (q + 1), q (p + 1), p: the list order leaves r stale after one Recalculate All.
TEST_F(VariablesTest, StaleRowsAreItalicMarkedAndSayWhatChanged) {
    Store("p", "1");
    Store("q", "p + 1");
    Store("r", "q + 1");
    Calculation& calc = m_form->Model();
    ASSERT_TRUE(calc.MoveVariable(2, 0));
    ASSERT_TRUE(calc.MoveVariable(2, 1));
    Store("p", "5");
    ShowVariables();
    auto* button = m_form->findChild<QPushButton*>("RecalcStaleBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Recalculate Stale");
    EXPECT_EQ(button->toolTip(),
              "Recalculate only the variables whose inputs changed, in the order of their "
              "dependencies");

    // Each row as "name=value", "(stale<cause)" when it is stale, checked in every column.
    const auto look = [this] {
        QStringList rows;
        for (int row = 0; row < m_grid->model()->rowCount(); ++row) {
            QString text = Cell(row, 0) + "=" + Cell(row, 1);
            const QModelIndex name = m_grid->model()->index(row, 0);
            const bool italic = name.data(Qt::FontRole).value<QFont>().italic();
            const bool marked = !name.data(Qt::DecorationRole).value<QPixmap>().isNull();
            EXPECT_EQ(italic, marked) << text.toStdString();
            for (int column = 0; column < 3; ++column) {
                const QModelIndex cell = m_grid->model()->index(row, column);
                EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().italic(), italic);
                EXPECT_EQ(cell.data(Qt::ToolTipRole).toString().contains("Stale: "), italic);
            }
            if (italic) {
                const QString tip = Cell(row, 0, Qt::ToolTipRole);
                const QString cause = tip.section("Stale: ", 1).section(' ', 0, 0);
                EXPECT_TRUE(tip.endsWith(cause + " changed since this value was computed"))
                    << tip.toStdString();
                text += " (stale<" + cause + ")";
            }
            rows << text;
        }
        return rows;
    };
    EXPECT_EQ(look(), (QStringList{"r=3 (stale<p)", "q=2 (stale<p)", "p=5"}));
    Click("RecalcBtn");
    EXPECT_EQ(look(), (QStringList{"r=3 (stale<q)", "q=6", "p=5"}));
    Click("RecalcStaleBtn");
    EXPECT_EQ(look(), (QStringList{"r=7", "q=6", "p=5"}));
    EXPECT_TRUE(calc.CalcModified());

    // A cycle is named, and nothing is recalculated.
    Store("a", "1");
    Store("b", "a + 1");
    Store("a", "b + 1");
    ShowVariables();
    const QStringList before = look();
    EXPECT_TRUE(before.contains("b=2 (stale<a)")) << before.join(", ").toStdString();
    auto shown = ExpectMessage();
    Click("RecalcStaleBtn");
    EXPECT_TRUE(shown->contains("Dependency cycle")) << shown->toStdString();
    EXPECT_EQ(look(), before);
}

}  // namespace
}  // namespace qv
