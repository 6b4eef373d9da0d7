#include "ccmain/TQvelMainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

#include <fstream>
#include <iterator>

#include "GuiTest/GuiTestSupport.h"
#include "ccmain/MainFormTestSupport.h"
#include "Globals/TMsgBoxDlg.h"
#include "Globals/TSettings.h"
#include "SelUnit/TSelectUnitDlg.h"
#include "ccmain/TAboutBox.h"
#include "ccmain/THelpViewer.h"
#include "ccmain/ExpressionEditor.h"

namespace qv {
namespace {

using testing::AnswerModal;

/// Records the addresses the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QStringList Opened;

public slots:
    void Open(const QUrl& url) { Opened << url.toString(); }
};

using testing::MainFormTest;

TEST_F(MainFormTest, StartsAsANewCalculationWithEveryPartInPlace) {
    EXPECT_EQ(m_form->windowTitle(), "Quorvel: New Calculation");
    auto* general = m_form->findChild<QTabWidget*>("GeneralPC");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->tabText(0), "Expression");
    EXPECT_EQ(general->tabText(1), "Variables");
    auto* functions = m_form->findChild<QTabWidget*>("FuncPC");
    ASSERT_NE(functions, nullptr);
    QStringList tabs;
    for (int i = 0; i < functions->count(); ++i) {
        tabs << functions->tabText(i);
    }
    EXPECT_EQ(tabs, (QStringList{"Math", "Units", "Time", "Strings", "Misc"}));
    EXPECT_EQ(functions->currentIndex(), 0);
    EXPECT_EQ(m_form->findChild<QComboBox*>("VarNameCB")->currentText(), "Var1");
    EXPECT_TRUE(Action("SyntaxMI")->isChecked());
    EXPECT_TRUE(m_form->TemplateMode());
    EXPECT_FALSE(m_form->Model().CalcModified());
    // The window is never smaller than its design and never cuts a key's caption.
    EXPECT_GE(m_form->centralWidget()->width(), 395);
    for (QPushButton* key : m_form->findChildren<QPushButton*>()) {
        if (!key->text().isEmpty()) {
            EXPECT_GE(key->width(),
                      key->fontMetrics().horizontalAdvance(key->text().replace("&&", "&")))
                << key->objectName().toStdString();
        }
    }
}

TEST_F(MainFormTest, KeypadKeysTypeTheirTextWithHintsAndColours) {
    const struct {
        const char* key;
        const char* typed;
        const char* hint;
    } rows[] = {
        {"Digit7Btn", "7", "Insert or replace selection with '7'"},
        {"PointBtn", ".", "Insert or replace selection with '.'"},
        {"DeviationBtn", " \xC2\xB1 ", "Insert or replace selection with '\xC2\xB1'"},
        {"ModBtn", " mod ", "Insert or replace selection with 'MOD'"},
        {"NotBtn", " not ", "Insert or replace selection with 'NOT'"},
        {"ConcatBtn", " && ", "String Concatenation"},
        {"LBracketBtn", "[ ", "Insert or replace selection with '['"},
        {"RBracketBtn", " ]", "Insert or replace selection with ']'"},
        {"ColonBtn", "'", "Insert or replace selection with quotation mark"},
        {"NotEqualBtn", " <> ", "Insert or replace selection with '<>'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        SetText("ab");
        Select(1, 0);
        Click(row.key);
        const QString typed = QString::fromUtf8(row.typed);
        EXPECT_EQ(Text(), "a" + typed + "b");
        EXPECT_EQ(Caret(), 1 + typed.size());
        EXPECT_TRUE(m_editor->hasFocus());
        auto* key = m_form->findChild<QPushButton*>(row.key);
        EXPECT_EQ(key->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_TRUE(key->accessibleName().contains(QString::fromUtf8(row.hint)));
    }
    // A key replaces the selection.
    SetText("1 + 2");
    Select(2, 1);
    Click("AsterBtn");
    EXPECT_EQ(Text(), "1  *  2");

    const struct {
        const char* key;
        QColor colour;
    } colours[] = {{"Digit0Btn", QColor(0, 0, 255)},  {"PlusBtn", QColor(191, 63, 0)},
                   {"LElipBtn", QColor(128, 0, 0)},   {"EqualBtn", QColor(0, 128, 0)},
                   {"SinBtn", QColor(0, 128, 128)},   {"LenBtn", QColor(57, 128, 115)},
                   {"SetUntBtn", QColor(0, 128, 128)}, {"IffBtn", QColor(57, 128, 115)}};
    for (const auto& row : colours) {
        SCOPED_TRACE(row.key);
        auto* key = m_form->findChild<QPushButton*>(row.key);
        EXPECT_EQ(key->palette().color(QPalette::ButtonText), row.colour);
        EXPECT_TRUE(key->font().bold());
    }
}

TEST_F(MainFormTest, FunctionKeysInsertTemplatesOrWrapTheSelectionWithCtrl) {
    const struct {
        const char* key;
        bool ctrl;
        const char* before;
        int start;   // the selection in before
        int length;
        const char* after;  // "|" marks the caret
    } rows[] = {
        {"PowerBtn", true, "( 3 + 4", 0, 7, "POWER(( 3 + 4 , |)"},
        {"PowerBtn", false, "x", 1, 0, "xPOWER( |, )"},
        {"SetUntBtn", false, "", 0, 0, "SetUnits( |, '[]')"},
        {"SetUntBtn", true, "5 [km]", 0, 6, "SetUnits(5 [km] , '[|]')"},
        {"SubstrBtn", false, "", 0, 0, "SubStr( |, , )"},
        {"IffBtn", true, "a > b", 0, 5, "Iff(a > b,| , )"},
        {"PiBtn", false, "1 + x", 4, 1, "1 + PI|"},
        {"NowBtn", true, "x", 0, 1, "Now|"},
        {"SinBtn", false, "", 0, 0, "SIN(|)"},
        {"SinBtn", true, "x + 1", 0, 5, "SIN(x + 1|)"},
        {"LogBtn", false, "", 0, 0, "LOGN( |, )"},
        {"IncMonthBtn", false, "", 0, 0, "IncMonth( |, )"},
        {"AddLinesBtn", true, "t", 0, 1, "AddLines(t , |)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + (row.ctrl ? " with Ctrl on " : " on ") + row.before);
        SetText(row.before);
        Select(row.start, row.length);
        row.ctrl ? CtrlClick(row.key) : Click(row.key);
        EXPECT_EQ(m_form->TemplateMode(), !row.ctrl);
        QString expected = QString::fromUtf8(row.after);
        const int caret = static_cast<int>(expected.indexOf('|'));
        expected.remove('|');
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(Caret(), caret);
    }
    // Keyboard activation keeps the mode of the last press.
    SetText("y");
    Select(0, 1);
    CtrlClick("SqrtBtn");
    SetText("z");
    Select(0, 1);
    auto* cos = m_form->findChild<QPushButton*>("CosBtn");
    cos->setFocus();
    QTest::keyClick(cos, Qt::Key_Space);
    EXPECT_EQ(Text(), "COS(z)");
}

TEST_F(MainFormTest, TypedPlusSlashMinusBecomesTheDeviationSign) {
    m_editor->setFocus();
    TypeSlowly("2 +/-");
    EXPECT_EQ(Text(), QString::fromUtf8("2 ±"));
    EXPECT_EQ(Caret(), 3);
    TypeSlowly(" 0.1");
    EXPECT_EQ(Text(), QString::fromUtf8("2 ± 0.1"));
    // Undo takes back the typed "-" together with its replacement: no "+/-" ever comes back.
    for (int step = 0; step < 3 && m_editor->document()->isUndoAvailable(); ++step) {
        m_editor->undo();
        QApplication::processEvents();
        EXPECT_FALSE(Text().contains("+/-")) << Text().toStdString();
    }
    // Pasted text is replaced all through, the caret after the last sign.
    QApplication::clipboard()->setText("a +/- b +/- c");
    SetText("");
    m_editor->paste();
    QApplication::processEvents();
    EXPECT_EQ(Text(), QString::fromUtf8("a ± b ± c"));
    EXPECT_EQ(Caret(), 7);
}

TEST_F(MainFormTest, ExecuteShowsTheResultAndAnErrorFirstInTheMessageBox) {
    SetText("2 + 3");
    Click("ExeBtn");
    EXPECT_EQ(m_result->text(), "5");
    EXPECT_EQ(m_result->toolTip(), "5");
    EXPECT_EQ(Text(), "2 + 3");

    SetText("1 +\n(2");
    auto shown = ExpectMessage();
    Click("ExeBtn");
    EXPECT_TRUE(shown->contains("Error!")) << shown->toStdString();
    EXPECT_TRUE(m_result->text().startsWith("#Error# ")) << m_result->text().toStdString();
    EXPECT_FALSE(m_result->text().contains('\n'));
    EXPECT_EQ(Text(), "1 +\n(2");

    // Ctrl+Return executes from the editor; Return alone breaks the line.
    SetText("6 * 7");
    QTest::keyClick(m_editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(m_result->text(), "42");
    EXPECT_EQ(Text(), "6 * 7");
}

TEST_F(MainFormTest, ClearDeletesTheSelectionOrEverything) {
    SetText("2 + 3");
    Click("ExeBtn");
    Select(1, 2);
    Click("ClearBtn");
    EXPECT_EQ(Text(), "2 3");
    EXPECT_EQ(m_result->text(), "5");
    Click("ClearBtn");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().ResultValue().IsNull());
    m_editor->undo();  // an accidental Clear can be taken back
    EXPECT_EQ(Text(), "2 3");
}

TEST_F(MainFormTest, StoreKeepsTheVariableAndTheListInsertsItsName) {
    auto* name = m_form->findChild<QComboBox*>("VarNameCB");
    auto* list = m_form->findChild<QListWidget*>("VarListBox");
    SetText("2 * 3");
    Click("StoreBtn");
    EXPECT_EQ(m_form->Model().Variables().size(), 1u);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Var1");
    EXPECT_EQ(name->currentText(), "Var2");
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().CalcModified());

    name->setEditText("1x");
    auto shown = ExpectMessage();
    Click("StoreBtn");
    EXPECT_TRUE(shown->contains("Variable name should be an identifier"));
    EXPECT_EQ(list->count(), 1);

    // A double-click on a name types it at the caret; with nothing selected nothing happens.
    SetText("1 + ");
    Select(4, 0);
    list->setCurrentRow(0);
    const QPoint onItem = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onItem);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_TRUE(list->currentItem()->isSelected());
    EXPECT_EQ(Text(), "1 + Var1");
    list->clearSelection();
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(Text(), "1 + Var1");
}

TEST_F(MainFormTest, TheEditorRefusesCharactersOutsideWindows1251) {
    SetText("1 + ");
    Select(4, 0);
    QApplication::clipboard()->setText(QString::fromUtf8("'中'"));
    auto shown = ExpectMessage();
    m_editor->paste();
    EXPECT_TRUE(shown->contains("U+4E2D")) << shown->toStdString();
    EXPECT_EQ(Text(), "1 + ");

    // Cyrillic and the deviation sign are welcome.
    QApplication::clipboard()->setText(QString::fromUtf8("'Привет' ± 1"));
    m_editor->paste();
    EXPECT_EQ(Text(), QString::fromUtf8("1 + 'Привет' ± 1"));
}

TEST_F(MainFormTest, PreviewShowsWhatExecuteWouldGiveAndTouchesNothing) {
    SetText("");
    m_form->Model().SetCalcModified(false);
    QTest::keyClicks(m_editor, "2 + 3");
    // QTRY_* only return from the test when they fail: GoogleTest must see the failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form->PreviewText() == "5"; }, 3000))
        << m_form->PreviewText().toStdString();
    EXPECT_EQ(m_result->text(), "");
    EXPECT_TRUE(m_form->Model().ResultValue().IsNull());

    // An error shows on one line, and no message box opens.
    QTest::keyClicks(m_editor, " +");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_form->PreviewText().startsWith("#Error# "); }, 3000));
    EXPECT_FALSE(m_form->PreviewText().contains('\n'));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A very long text is not evaluated while typing.
    SetText(QString("1 + ").repeated(TQvelMainForm::kPreviewLimit / 4 + 1) + "1");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_form->PreviewText().startsWith("No preview"); }, 3000));
}

TEST_F(MainFormTest, SyntaxHighlightSwitchIsStoredInTheSettings) {
    SetText("(1)");
    QAction* item = Action("SyntaxMI");
    m_form->Model().SetCalcModified(false);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(Settings().SyntaxHighlight);
    EXPECT_TRUE(m_form->Model().CalcModified());
    std::ifstream file(SettingsPath(), std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    ASSERT_EQ(record.size(), kSettingsRecordSize);
    EXPECT_FALSE(TSettings::FromRecord(record).SyntaxHighlight);
    EXPECT_TRUE(m_editor->document()->firstBlock().layout()->formats().isEmpty());
    item->trigger();
    EXPECT_TRUE(Settings().SyntaxHighlight);
    EXPECT_FALSE(m_editor->document()->firstBlock().layout()->formats().isEmpty());
}

TEST_F(MainFormTest, UnitsKeyInsertsTheChosenUnitInBracketsUnlessOneIsOpen) {
    const auto chooseMeter = [](TSelectUnitDlg& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>("UnitsTV");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == "Distance") {
                root->child(i)->setExpanded(true);
                for (int j = 0; j < root->child(i)->childCount(); ++j) {
                    if (root->child(i)->child(j)->text(0) == "meter") {
                        tree->setCurrentItem(root->child(i)->child(j));
                    }
                }
            }
        }
        dialog.accept();
    };
    const struct {
        const char* before;
        int caret;
        const char* after;
    } rows[] = {{"", 0, "[meter]"}, {"5 ", 2, "5 [meter]"}, {"5 [", 3, "5 [meter"},
                {"[x", 2, "[x[meter]"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        SetText(row.before);
        Select(row.caret, 0);
        AnswerModal<TSelectUnitDlg>(chooseMeter);
        Click("UnitNameBtn");
        EXPECT_EQ(Text(), row.after);
        EXPECT_EQ(Caret(), static_cast<int>(QString(row.after).size()));
    }
    // Cancelled: nothing is inserted.
    SetText("5 ");
    AnswerModal<TSelectUnitDlg>([](TSelectUnitDlg& dialog) { dialog.reject(); });
    Click("UnitNameBtn");
    EXPECT_EQ(Text(), "5 ");
}

TEST_F(MainFormTest, InsertKeyTypesThePickedDateAndTheTimeTabResetsIt) {
    auto* picker = m_form->findChild<QDateTimeEdit*>("DateDT");
    auto* functions = m_form->findChild<QTabWidget*>("FuncPC");
    functions->setCurrentIndex(2);
    EXPECT_EQ(picker->date(), QDate::currentDate());
    picker->setDate(QDate(2024, 3, 5));
    SetText("");
    Click("InsDateBtn");
    EXPECT_EQ(Text(), "'05.03.2024'");
    functions->setCurrentIndex(0);
    functions->setCurrentIndex(2);
    EXPECT_EQ(picker->date(), QDate::currentDate());
}

TEST_F(MainFormTest, AboutBoxNamesTheProgramAndItsVersion) {
    QApplication::setApplicationName("Quorvel");
    QApplication::setApplicationVersion("2.1");
    auto texts = std::make_shared<QStringList>();
    AnswerModal<TAboutBox>([texts](TAboutBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            *texts << label->text();
        }
        box.findChild<QPushButton*>("OKButton")->click();
    });
    Action("AboutAction")->trigger();
    EXPECT_TRUE(texts->contains("Quorvel"));
    EXPECT_TRUE(texts->contains("Version 2.1"));
    EXPECT_TRUE(texts->contains("General purpose expression calculator"));
}

// The guide is compiled in: help needs neither a browser nor the network.
TEST_F(MainFormTest, HelpShowsTheGuideAtTheSectionOfTheTabInUse) {
    m_form->findChild<QTabWidget*>("GeneralPC")->setCurrentIndex(0);
    QTest::keyClick(m_form.get(), Qt::Key_F1);
    auto* viewer = m_form->findChild<THelpViewer*>("HelpViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->isVisible(); }, 3000));
    QTextBrowser& browser = viewer->Browser();
    EXPECT_TRUE(browser.toPlainText().contains("Deviations"));
    EXPECT_EQ(browser.textCursor().block().text(), "The window");
    // Every picture of the guide is there.
    for (const char* picture : {"window-expression.png", "window-variables.png",
                                "dialog-units.png"}) {
        EXPECT_FALSE(
            browser.document()->resource(QTextDocument::ImageResource, QUrl(picture)).isNull())
            << picture;
    }
    viewer->hide();

    // On the Variables tab, help opens at the variables.
    SetText("1");
    Click("StoreBtn");
    m_form->findChild<QTabWidget*>("GeneralPC")->setCurrentIndex(1);
    Action("HelpContentsAction")->trigger();
    EXPECT_EQ(browser.textCursor().block().text(), "Variables");
    EXPECT_TRUE(Action("HelpContentsAction")->isEnabled());
    viewer->hide();
}

TEST_F(MainFormTest, HomePageOpensTheProductAddress) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    Action("HomePageAction")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(recorder.Opened, QStringList{TQvelMainForm::kHomePage});
}

TEST_F(MainFormTest, ClosingAsksAndStaysOpenWhenTheWantedSaveDidNotHappen) {
    SetText("1 + 1");
    ASSERT_TRUE(m_form->Model().CalcModified());
    // "Yes", then the Save As dialog is cancelled: the work stays.
    AnswerModal<TMsgBoxDlg>([](TMsgBoxDlg& box) { box.accept(); });
    AnswerModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(m_form->close());
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(Text(), "1 + 1");
    // "No" closes without saving.
    AnswerModal<TMsgBoxDlg>([](TMsgBoxDlg& box) { box.reject(); });
    EXPECT_TRUE(m_form->close());
}

}  // namespace
}  // namespace qv

#include "TQvelMainForm_test.moc"
