// A seeded monkey for the window: random typing, keypad and function keys, menu items, tab
// switches, the Variables tab's keys and rows dragged in its grid, with every modal dialog answered or cancelled at random, for a given time. It looks
// for crashes, sanitizer reports and exceptions that reach the event loop; file dialogs stay
// inside a temporary folder.
//
//   gui_monkey [--seconds N] [--seed S]     (defaults: 30 seconds, seed 1)
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "Gl1/Startup.h"
#include "Globals/TMsgBoxDlg.h"
#include "Globals/TSettings.h"
#include "SelUnit/TSelectUnitDlg.h"
#include "ccmain/ExpressionEditor.h"
#include "ccmain/QvelApplication.h"
#include "ccmain/TAboutBox.h"
#include "ccmain/TQvelMainForm.h"

namespace {

/// Swallows the home page address: the monkey opens no browser.
class NoBrowser : public QObject {
    Q_OBJECT

public slots:
    // Must be a slot, because setUrlHandler calls it by the name "Open". Doing nothing keeps any
    // https link from leaving the process.
    void Open(const QUrl&) {}
};

// Drives the main window from two timers, making every random choice through one generator seeded
// from the command line. Widgets are found by their object names when it is built.
class Monkey : public QObject {
    Q_OBJECT

public:
    // Every button counts as a key. Only actions with an object name are used, which leaves out
    // those with no name.
    Monkey(qv::TQvelMainForm& form, unsigned seed, int seconds, const QString& folder)
        : m_form(form), m_random(seed), m_seconds(seconds), m_folder(folder) {
        for (QPushButton* key : form.findChildren<QPushButton*>()) {
            m_keys << key;
        }
        for (QAction* action : form.findChildren<QAction*>()) {
            // Exit would end the run; the rest is fair game.
            if (!action->objectName().isEmpty() && action->objectName() != "FileExitAction") {
                m_actions << action;
            }
        }
        m_editor = form.findChild<qv::ExpressionEditor*>("ExprEdit");
        m_grid = form.findChild<QTableView*>("VarGrid");
        m_store = form.findChild<QPushButton*>("StoreBtn");
        for (const char* name : {"RecalcBtn", "EditBtn", "SwitchBtn", "ClearAllBtn",
                                 "RecalcVarBtn", "DeleteVarBtn"}) {
            m_gridKeys << form.findChild<QPushButton*>(name);
        }
        m_tabs << form.findChild<QTabWidget*>("GeneralPC") << form.findChild<QTabWidget*>("FuncPC");
    }

    // Step fires every 2 ms but does nothing while a modal is up. AnswerModal fires every 5 ms and
    // deals with that modal, so the two never act at once.
    void Start() {
        m_clock.start();
        auto* step = new QTimer(this);
        connect(step, &QTimer::timeout, this, [this] { Step(); });
        step->start(2);
        auto* answer = new QTimer(this);
        connect(answer, &QTimer::timeout, this, [this] { AnswerModal(); });
        answer->start(5);
    }

    long Steps() const { return m_steps; }

private:
    // Uniform over 0 to count - 1; count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    void Step() {
        // Once time is up, each tick closes one modal until none is left, and only then quits.
        if (m_clock.elapsed() > m_seconds * 1000L) {
            // Close what is open, then leave without a question.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modal->reject();
                return;
            }
            // Clearing the modified flag keeps closing the window from asking about saving.
            m_form.Model().SetCalcModified(false);
            QApplication::quit();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr) {
            return;
        }
        ++m_steps;
        // Out of 13 equal outcomes: typing 3, keys 3, menu action 1, tab switch 1, selection 1,
        // grid keys 2, row drag 1. Outcome 9 falls to the default, an editor shortcut.
        switch (Pick(13)) {
            case 0:
            case 1:
            case 2:
                Type();
                break;
            case 3:
            case 4:
            case 5: {
                // One click in four holds Ctrl, which reaches buttons that act differently under
                // it.
                QPushButton* key = m_keys[Pick(static_cast<int>(m_keys.size()))];
                if (key->isVisible() && key->isEnabled()) {
                    QTest::mouseClick(key, Qt::LeftButton,
                                      Pick(4) == 0 ? Qt::ControlModifier : Qt::NoModifier);
                }
                break;
            }
            case 6: {
                QAction* action = m_actions[Pick(static_cast<int>(m_actions.size()))];
                if (action->isEnabled()) {
                    action->trigger();
                }
                break;
            }
            case 7: {
                QTabWidget* tabs = m_tabs[Pick(static_cast<int>(m_tabs.size()))];
                // Any index of the tab widget may be picked, including the one already shown.
                tabs->setCurrentIndex(Pick(tabs->count()));
                break;
            }
            case 8:
                Select();
                break;
            case 10:
            case 11:
                GridKey();
                break;
            case 12:
                DragRow();
                break;
            default:
                // Ctrl+Z, Ctrl+Return, plain Z or plain Return, each with equal chance.
                QTest::keyClick(m_editor, Pick(2) ? Qt::Key_Z : Qt::Key_Return,
                                Pick(2) ? Qt::ControlModifier : Qt::NoModifier);
                break;
        }
    }

    void Type() {
        // Mixes expression fragments with non-ASCII letters, a CJK character and an emoji. This
        // tests how the editor handles text that may not be kept.
        static const QStringList pieces = {
            "1",   "2.5", "+",   "-",    "*",   "/",     "(",   ")",     "[km]", "[",   "]",
            "'",   "\"",  " ",   "+/-",  ",",   "x",     "Var1", "SIN(", "sum(", "mod", "div",
            "<>",  "=",   "&&",  "TRUE", "Да",  "Привет", "±",   "1E400", "NOT", "\n",  "中",
            "😀",  "#",   "$",   "10.01.2024", "SetUnits(", "'[m]')", "y := 1"};
        m_editor->setFocus();
        const QString piece = pieces[Pick(static_cast<int>(pieces.size()))];
        for (qsizetype i = 0; i < piece.size(); ++i) {
            // QTest types only ASCII by key code; other characters go as key events with text.
            const bool pair = piece[i].isHighSurrogate() && i + 1 < piece.size();
            const QString text = piece.mid(i, pair ? 2 : 1);
            i += pair ? 1 : 0;
            // A newline is sent as the Return key, which breaks the line in the editor.
            if (text == "\n") {
                QTest::keyClick(m_editor, Qt::Key_Return);
            } else if (text[0].unicode() < 0x80) {
                // ASCII goes by key code, so the editor sees a real key press.
                QTest::keyClick(m_editor, text[0].toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, text,
                                    Qt::NoModifier);
            }
        }
        // One piece in eight is followed by a backspace.
        if (Pick(8) == 0) {
            QTest::keyClick(m_editor, Qt::Key_Backspace);
        }
    }

    /// Shows the Variables tab (when there are variables), picks a row and clicks one of its keys.
    void GridKey() {
        // m_tabs[0] is "GeneralPC", and index 1 of it is the Variables tab.
        auto* tabs = m_tabs[0];
        // Without variables the tab will not stay: store one first, by the keys.
        if (m_form.Model().Variables().empty()) {
            tabs->setCurrentIndex(0);
            m_editor->setPlainText(QString::number(Pick(100)));
            QTest::mouseClick(m_store, Qt::LeftButton);
            return;
        }
        if (tabs->currentIndex() != 1) {
            tabs->setCurrentIndex(1);
        }
        const int rows = m_grid->model()->rowCount();
        // Half the time a random cell in the first three columns is clicked first, so the key acts
        // on a chosen row.
        if (rows > 0 && Pick(2) == 0) {
            const QRect cell = m_grid->visualRect(m_grid->model()->index(Pick(rows), Pick(3)));
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QPushButton* key = m_gridKeys[Pick(static_cast<int>(m_gridKeys.size()))];
        // Hidden keys are skipped, but disabled ones are still clicked.
        if (key->isVisible()) {
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    /// Drags a row of the grid by its header to another visible row, or off the rows' end.
    void DragRow() {
        // Without the Variables tab shown or any rows, this falls back to GridKey, which may store
        // a variable or switch tabs.
        if (m_tabs[0]->currentIndex() != 1 || m_grid->model()->rowCount() == 0) {
            GridKey();
            return;
        }
        QHeaderView* header = m_grid->verticalHeader();
        const int rows = header->count();
        const int from = Pick(rows);
        // Picking rows means past the last row: the drop then goes to the bottom of the header
        // viewport.
        const int to = Pick(rows + 1);
        const int x = header->width() / 2;
        // The press lands 3 pixels inside the section, so it hits that section and not its border.
        const QPoint start(x, header->sectionViewportPosition(from) + 3);
        const QPoint end(x, to < rows ? header->sectionViewportPosition(to) + 2
                                      : header->viewport()->height() - 1);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
        // A short first move of 6 pixels starts the drag from the pressed section before the
        // pointer jumps to the target.
        QTest::mouseMove(header->viewport(), start + QPoint(0, 6));
        QTest::mouseMove(header->viewport(), end);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, end);
    }

    void Select() {
        // characterCount includes the final paragraph separator, so Pick(length) yields 0 to count
        // - 1, which are all valid cursor positions.
        const int length = m_editor->document()->characterCount();
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(Pick(length));
        // Anchor and position are chosen separately, so the selection may run backwards or be
        // empty.
        cursor.setPosition(Pick(length), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }

    void AnswerModal() {
        QWidget* modal = QApplication::activeModalWidget();
        // m_answering keeps a second answer from being scheduled while one is still waiting.
        if (modal == nullptr || !modal->isVisible() || m_answering) {
            return;
        }
        // Answered from the event loop, not from here: an answer may open the next dialog
        // (a file that exists, a file that cannot be read), whose own loop must not run
        // inside this timer's slot.
        m_answering = true;
        // The modal is the context object, so the queued answer is dropped if the dialog is gone
        // before it runs.
        QTimer::singleShot(0, modal, [this, modal] {
            m_answering = false;
            Answer(modal);
        });
    }

    void Answer(QWidget* modal) {
        // File dialogs are cancelled half the time.
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (Pick(2) == 0) {
                files->reject();
                return;
            }
            // Any name, always inside the monkey's own folder.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            if (name != nullptr) {
                // Only four names, calc0.clc to calc3.clc, are used, so saves often meet existing
                // files and loads often find them.
                name->setText(QDir(m_folder).filePath(QString("calc%1.clc").arg(Pick(4))));
                QTest::keyClick(name, Qt::Key_Return);
            }
            // A question about replacing a file, or a missing one, is answered next time.
            return;
        }
        // Half the time a random unit is picked, two levels under the first root item. The dialog
        // is then accepted two times in three.
        if (auto* units = qobject_cast<qv::TSelectUnitDlg*>(modal)) {
            auto* tree = units->findChild<QTreeWidget*>();
            if (tree != nullptr && tree->topLevelItemCount() > 0 && Pick(2) == 0) {
                QTreeWidgetItem* root = tree->topLevelItem(0);
                if (root->childCount() > 0) {
                    QTreeWidgetItem* category = root->child(Pick(root->childCount()));
                    category->setExpanded(true);
                    if (category->childCount() > 0) {
                        tree->setCurrentItem(category->child(Pick(category->childCount())));
                    }
                }
            }
            Pick(3) == 0 ? units->reject() : units->accept();
            return;
        }
        // Any other dialog is accepted or rejected with equal chance.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            Pick(2) == 0 ? dialog->reject() : dialog->accept();
        }
    }

    qv::TQvelMainForm& m_form;
    // Seeded once in the constructor; each random choice of the run draws from it.
    std::mt19937 m_random;
    int m_seconds;
    QString m_folder;
    QList<QPushButton*> m_keys;
    QList<QAction*> m_actions;
    QList<QTabWidget*> m_tabs;
    qv::ExpressionEditor* m_editor = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_store = nullptr;
    QList<QPushButton*> m_gridKeys;
    // Set while an answer is queued, cleared when that answer runs.
    bool m_answering = false;
    QElapsedTimer m_clock;
    // Counts only the steps taken while no modal was up.
    long m_steps = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int seconds = 30;
    unsigned seed = 1;
    // Options are read in pairs. An unknown option is skipped with its value, and a trailing
    // option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds") {
            seconds = std::atoi(argv[i + 1]);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    // With no platform chosen and no X display, the window runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The temporary folder becomes the current directory and XDG_STATE_HOME before the application
    // starts, so relative paths and the recovery folder stay inside it.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    qputenv("XDG_STATE_HOME", QDir(folder.path()).filePath("state").toUtf8());
    qv::QvelApplication app(argc, argv);
    qv::StartUp();
    // The settings file is also placed in the folder, set after StartUp.
    qv::SetSettingsPath(QDir(folder.path()).filePath("config.qvd").toStdString());
    NoBrowser browser;
    // https links go to the do-nothing slot. The handler is removed after the event loop ends,
    // while the browser object still exists.
    QDesktopServices::setUrlHandler("https", &browser, "Open");

    qv::TQvelMainForm form;
    form.show();
    Monkey monkey(form, seed, seconds, folder.path());
    monkey.Start();
    QApplication::exec();
    QDesktopServices::unsetUrlHandler("https");

    // A nonzero exit status means at least one exception reached the event loop.
    const long escaped = qv::QvelApplication::EscapedExceptions();
    std::printf("monkey: seed %u, %d s, %ld steps, %ld exceptions reached the event loop\n", seed,
                seconds, monkey.Steps(), escaped);
    return escaped == 0 ? 0 : 1;
}

#include "MainFormMonkey.moc"
