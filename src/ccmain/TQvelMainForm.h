// The main window: the expression workspace (editor, keypad, function keys, Execute), the
// variables, the File menu with its recent files, and the preview of the result while typing.
// The window holds no calculation logic of its own: it hands every command to the Calculation
// and shows what the model then holds.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "ccmain/Calculation.h"
#include "ccmain/RecoveryCopy.h"

class QAction;
class QComboBox;
class QDateTimeEdit;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace qv {

class ExpressionEditor;
class ExprHighlighter;
class StepsPanel;
class TAboutBox;
class THelpViewer;
class TMsgBoxDlg;
class TSelectUnitDlg;
class VarGridModel;

class TQvelMainForm : public QMainWindow {
    Q_OBJECT

public:
    /// The product's home page, opened by Help > "Home Page".
    static constexpr const char* kHomePage = "https://quorvel.org/";
    /// Longer expressions get no preview while typing: a pathological text must never slow
    /// typing down.
    static constexpr int kPreviewLimit = 20000;
    /// The pause after the last keystroke before the preview is evaluated, in milliseconds.
    static constexpr int kPreviewDelay = 150;
    /// The longest a change waits before the recovery copy holds it, in milliseconds.
    static constexpr int kRecoveryDelay = 1000;

    TQvelMainForm();
    ~TQvelMainForm() override;

    Calculation& Model() { return m_calc; }
    TMsgBoxDlg& MessageBox() { return *MsgBoxDlg; }
    TSelectUnitDlg& UnitDialog() { return *SelectUnitDlg; }
    /// How function keys insert: a call template (true) or a call around the selection.
    bool TemplateMode() const { return m_templateMode; }
    /// The greyed one-line preview in the status bar.
    QString PreviewText() const;

    /// Brings the window to the front (a second start of the program asks for it).
    void BringToFront();
    /// At start-up: a recovery copy left by a window that did not close normally is offered
    /// back ("Yes" takes it as a modified calculation, "No" deletes it).
    void OfferRecovery();
    /// This window's recovery copy, kept while the calculation has unsaved changes.
    const RecoveryCopy& Recovery() const { return m_recovery; }

    // Commands of the window, also reachable from tests and the single-instance channel.
    void CheckBtnClick();
    void ClearBtnClick();
    void StoreBtnClick();
    void FileNewExecute();
    void FileOpenExecute();
    /// Opens fileName as the Open command does after its dialog.
    void OpenCalculationFile(const QString& fileName);
    /// A file handed over by a later start of the program: asks the save question first, as
    /// Open does, then opens it.
    void OpenRequestedFile(const QString& fileName);
    /// A request of a later start: come to the front, and open fileName unless it is empty.
    void HandleRequest(const QString& fileName);
    bool FileSaveExecute();
    bool FileSaveAsExecute();

    // The Variables tab. The selected variable is the one in the grid's current row.
    void RecalcBtnClick();
    void RecalcVarBtnClick();
    /// Recalculates only the stale variables, each after those it names.
    void RecalcStaleBtnClick();
    void EditBtnClick();
    void SwitchBtnClick();
    void ClearAllBtnClick();
    void DeleteVarBtnClick();
    /// The user dragged the grid row at fromIndex to toIndex (rows counted from 0).
    void VarGridRowMoved(int fromIndex, int toIndex);
    /// The index of the variable in the grid's current row; -1 when no row is current.
    int SelectedVariable() const;

    // View > "Evaluation Steps": a dock beside the window with the steps and the deviation
    // budget of the last Execute. Steps are recorded only while the dock is shown.
    /// Selects the operation of step index of the panel in the editor; a step inside a
    /// formula selects the variable of the text it stands under.
    void SelectStep(int index);
    /// Selects budget input index of the panel in the editor: a literal with its deviation, or
    /// a variable's name.
    void SelectBudgetInput(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    QWidget* CreateExpressionTab();
    QWidget* CreateVariablesTab();
    QWidget* CreateKeyPanels();
    QWidget* CreateFunctionKeys();
    void CreateMenus();

    /// Replaces the editor's selection by text; the caret then stands caretFromEnd characters
    /// before the end of the inserted text, and the editor has the focus.
    void InsertText(const QString& text, int caretFromEnd = 0);
    void KeyButtonClick(const QString& inserted);
    void FuncKeyClick(const QString& name, int group);
    void UnitNameBtnClick();
    void InsDateBtnClick();
    void FuncPCChange(int index);
    void ExprEditChange(int position, int removed, int added);
    void SyntaxMIClick(bool checked);
    /// The steps dock was shown or hidden: record steps only while it is shown.
    void StepsDockToggled(bool shown);
    /// After Execute or Store: the panel shows its steps and the budget of the same text.
    void RefreshStepsPanel(bool executed);
    /// Selects length characters of the editor from line and column (1-based, in characters).
    void SelectInEditor(int line, int column, int length);
    void AboutActionExecute();
    /// Help > "&Contents" and F1: the guide, at the section of the tab in use.
    void HelpContentsExecute();
    void HomePageActionExecute();
    void VarListBoxDblClick();
    void HistoryItemClick(int slot);
    /// The active tab changed: showing the Variables tab rebuilds its grid.
    void GeneralPCChange(int index);
    /// Copy, Cut or Paste on the focused editor, line or combo box.
    void ClipboardAction(const char* slot);

    /// Replaces every "+/-" in the range changed since the last call by "±", the caret after
    /// the last one.
    void ReplaceTypedDeviation();
    void UpdatePreview();
    /// Hands the editor text to the model before a command that reads it.
    void SyncExprText();
    /// Shows what the model holds: result box, variable lists, caption.
    void RefreshResult();
    void RefreshVarLists();
    /// Reads the variables into the grid again and sizes its columns; the current row stays
    /// where it was, within the rows there are.
    void RefreshVarGrid(int currentRow = -1);
    void RefreshCaption();
    void BuildHistoryMenu();
    /// Asks whether to save a modified calculation and saves it on "Yes". False when the user
    /// answered "Yes" but the calculation was not saved (dialog cancelled, write failed).
    bool SaveBeforeReplacing();
    /// After a command: a modified calculation gets its recovery copy within kRecoveryDelay;
    /// an unmodified one needs none.
    void KeepRecoveryCopy();
    void WriteRecoveryCopy();
    /// Shows the calculation the model now holds in every control.
    void ShowWholeCalculation();
    /// Writes the settings; a failure is shown and the window goes on.
    void SaveSettingsShowingFailure();
    /// Runs a command; an exception that escapes it ends it here and is shown once.
    template <typename Command>
    void Guarded(Command&& command);

    Calculation m_calc;
    bool m_templateMode = true;
    bool m_replacingDeviation = false;
    int m_deviationFrom = -1;  // the range to look for "+/-" in; -1: nothing changed
    int m_deviationTo = -1;
    bool m_previewPending = false;
    bool m_undoingRowMove = false;
    RecoveryCopy m_recovery;
    QTimer* m_recoveryTimer = nullptr;
    bool m_recoveryFailureShown = false;

    // Controls, named as the window's parts are known.
    QTabWidget* GeneralPC = nullptr;
    QWidget* ExprTab = nullptr;
    QWidget* VarTab = nullptr;
    ExpressionEditor* ExprEdit = nullptr;
    ExprHighlighter* m_highlighter = nullptr;
    QLineEdit* ResultEdit = nullptr;
    QListWidget* VarListBox = nullptr;
    QComboBox* VarNameCB = nullptr;
    QPushButton* StoreBtn = nullptr;
    QTabWidget* FuncPC = nullptr;
    QDateTimeEdit* DateDT = nullptr;
    QPushButton* InsDateBtn = nullptr;
    QPushButton* UnitNameBtn = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* ExeBtn = nullptr;
    QTableView* VarGrid = nullptr;
    VarGridModel* m_varGridModel = nullptr;
    QLabel* m_preview = nullptr;
    QTimer* m_previewTimer = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_historyStart = nullptr;
    QAction* HistorySeparator = nullptr;
    QAction* SyntaxMI = nullptr;
    QDockWidget* StepsDock = nullptr;
    StepsPanel* m_stepsPanel = nullptr;
    bool m_stepsDockPlaced = false;

    TMsgBoxDlg* MsgBoxDlg = nullptr;
    TAboutBox* AboutBox = nullptr;
    THelpViewer* HelpViewer = nullptr;  // made when help is first asked for
    TSelectUnitDlg* SelectUnitDlg = nullptr;
};

}  // namespace qv
