/*
 * The calculator's main window: it builds the Expression and Variables tabs, the keypad and
 * function keys, the menus, the preview label and the floating steps dock, and connects each
 * control to a handler that works on the Calculation m_calc. Most handlers run inside Guarded,
 * which turns exceptions into messages and then calls KeepRecoveryCopy, so the recovery copy
 * follows the modified flag after every command. The editor's text lives in ExprEdit and reaches
 * m_calc only through SyncExprText, just before the commands that need it (Execute, Store, Save,
 * the recovery copy), which keeps the modified flag as it was. Open, history, close and requests
 * from other starts share SaveBeforeReplacing, which asks the save question only when the
 * calculation is modified.
 */
#include "ccmain/TQvelMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "Gl1/TValue.h"
#include "Globals/Messages.h"
#include "Globals/QtText.h"
#include "Globals/Regional.h"
#include "Globals/TMsgBoxDlg.h"
#include "Globals/TSettings.h"
#include "SelUnit/TSelectUnitDlg.h"
#include "ccmain/AppStartup.h"
#include "ccmain/ExprHighlighter.h"
#include "ccmain/ExpressionEditor.h"
#include "ccmain/History.h"
#include "ccmain/StepsPanel.h"
#include "ccmain/TAboutBox.h"
#include "ccmain/THelpViewer.h"
#include "ccmain/VarGridModel.h"
#include "ccmain/WindowColours.h"

namespace qv {
namespace {

constexpr const char* kSaveQuestion = "Do you want to save current calculation?";
constexpr const char* kNoInternet = "Can't connect to Internet";
constexpr const char* kNoVariables = "Variables aren't defined";
constexpr const char* kRecoverQuestion = "Recover the calculation that was not saved?";
constexpr const char* kUnknownFailure = "Unexpected internal failure";

using namespace colours;

/// One key of the keypad: its object name, caption, the text it inserts, its own hint (null:
/// the standard "Insert or replace selection with '…'"), its caption colour (invalid: the
/// default text colour), and where it stands (panel 1 to 4, row, column).
struct KeypadKey {
    const char* Name;
    const char* Caption;
    const char* Inserted;
    const char* Hint;
    QColor Colour;
    // Panels are numbered from 1; CreateKeyPanels places a key in grids[Panel - 1], at Row and
    // Column.
    int Panel;
    int Row;
    int Column;
};

// Panel 1: digits, point and deviation; 2: arithmetic, logical and concatenation; 3: brackets,
// comma and quote; 4: comparisons.
const KeypadKey kKeypad[] = {
    {"Digit7Btn", "7", "7", nullptr, kBlue, 1, 0, 0},
    {"Digit8Btn", "8", "8", nullptr, kBlue, 1, 0, 1},
    {"Digit9Btn", "9", "9", nullptr, kBlue, 1, 0, 2},
    {"Digit4Btn", "4", "4", nullptr, kBlue, 1, 1, 0},
    {"Digit5Btn", "5", "5", nullptr, kBlue, 1, 1, 1},
    {"Digit6Btn", "6", "6", nullptr, kBlue, 1, 1, 2},
    {"Digit1Btn", "1", "1", nullptr, kBlue, 1, 2, 0},
    {"Digit2Btn", "2", "2", nullptr, kBlue, 1, 2, 1},
    {"Digit3Btn", "3", "3", nullptr, kBlue, 1, 2, 2},
    {"Digit0Btn", "0", "0", nullptr, kBlue, 1, 3, 0},
    {"PointBtn", ".", ".", nullptr, kBlue, 1, 3, 1},
    {"DeviationBtn", "\xC2\xB1", " \xC2\xB1 ", nullptr, kBlue, 1, 3, 2},
    {"PlusBtn", "+", " + ", nullptr, kOperator, 2, 0, 0},
    {"MinusBtn", "-", " - ", nullptr, kOperator, 2, 0, 1},
    {"AsterBtn", "*", " * ", nullptr, kOperator, 2, 1, 0},
    {"SlashBtn", "/", " / ", nullptr, kOperator, 2, 1, 1},
    {"ModBtn", "MOD", " mod ", nullptr, kOperator, 2, 2, 0},
    {"DivBtn", "DIV", " div ", nullptr, kOperator, 2, 2, 1},
    {"AndBtn", "AND", " and ", nullptr, QColor(), 2, 3, 0},
    {"OrBtn", "OR", " or ", nullptr, QColor(), 2, 3, 1},
    {"NotBtn", "NOT", " not ", nullptr, QColor(), 2, 4, 0},
    {"ConcatBtn", "&&", " && ", "String Concatenation", kMaroon, 2, 4, 1},
    {"LElipBtn", "(", " ( ", nullptr, kMaroon, 3, 0, 0},
    {"RElipBtn", ")", " ) ", nullptr, kMaroon, 3, 0, 1},
    {"LBracketBtn", "[", "[ ", nullptr, kMaroon, 3, 1, 0},
    {"RBracketBtn", "]", " ]", nullptr, kMaroon, 3, 1, 1},
    {"CommaBtn", ",", " , ", nullptr, kMaroon, 3, 2, 0},
    {"ColonBtn", "'", "'", "Insert or replace selection with quotation mark", kMaroon, 3, 2, 1},
    {"LowerBtn", "<", " < ", nullptr, kGreen, 4, 0, 0},
    {"GreaterBtn", ">", " > ", nullptr, kGreen, 4, 0, 1},
    {"LowerEqualBtn", "<=", " <= ", nullptr, kGreen, 4, 1, 0},
    {"GraterEqualBtn", ">=", " >= ", nullptr, kGreen, 4, 1, 1},
    {"EqualBtn", "=", " = ", nullptr, kGreen, 4, 2, 0},
    {"NotEqualBtn", "<>", " <> ", nullptr, kGreen, 4, 2, 1},
};

/// How a function key inserts its call (see FuncKeyClick).
enum class CallTemplate { OneArgument, TwoArguments, ThreeArguments, UnitConversion, NoArguments };

// Tab indexes kFunctionTabs and the pages of FuncPC; keys fill their tab in table order, four to a
// row, so a key's place in kFunctionKeys is its place on the tab.
struct FunctionKey {
    int Tab;  ///< 0 Math, 1 Units, 2 Time, 3 Strings, 4 Misc
    const char* Name;
    const char* Caption;
    const char* Inserted;
    const char* Hint;
    // Carried through the click handler as an int and cast back in FuncKeyClick.
    CallTemplate Template;
};

// The order matches FunctionKey::Tab; index 2 is the Time tab, which FuncPCChange and the date
// picker rely on.
const char* const kFunctionTabs[] = {"Math", "Units", "Time", "Strings", "Misc"};

using CT = CallTemplate;
// Caption is what the key shows and Inserted what it types, and the two may differ: "Set Units"
// types SetUnits.
const FunctionKey kFunctionKeys[] = {
    {0, "SinBtn", "SIN", "SIN", "sin x", CT::OneArgument},
    {0, "CosBtn", "COS", "COS", "cos x", CT::OneArgument},
    {0, "TanBtn", "TAN", "TAN", "tg x", CT::OneArgument},
    {0, "CotanBtn", "COTAN", "COTAN", "ctg x", CT::OneArgument},
    {0, "PowerBtn", "POWER", "POWER",
     "power(x,y) = x ^ y. Use RPower function for numeric with units (see Units tab).",
     CT::TwoArguments},
    {0, "LogBtn", "LOG", "LOGN", "log(x,y) is the log of x to base y", CT::TwoArguments},
    {0, "LnBtn", "LN", "LN", "ln x", CT::OneArgument},
    {0, "ExpBtn", "EXP", "EXP", "exp(x) is exponent of x", CT::OneArgument},
    {0, "ArcsinBtn", "ARCSIN", "ARCSIN", "arcsin(x) returns arcsine of x", CT::OneArgument},
    {0, "ArccosBtn", "ARCCOS", "ARCCOS", "arccos(x) returns arccosine of x", CT::OneArgument},
    {0, "ArctanBtn", "ARCTAN", "ARCTAN", "arctan(x) returns arctangentof x", CT::OneArgument},
    {0, "TanhBtn", "TANH", "TANH", "tanh(x) returns hyperbolic tangent of x", CT::OneArgument},
    {0, "CoshBtn", "COSH", "COSH", "cosh(x) returns hyperbolic cosine of x", CT::OneArgument},
    {0, "SinhBtn", "SINH", "SINH", "sinh(x) returns hyperbolic sine of x", CT::OneArgument},
    {0, "SignBtn", "SIGN", "SIGN", "sign(x) returns the sign of x", CT::OneArgument},
    {0, "AbsBtn", "ABS", "ABS", "abs(x) returns the absolute value of x", CT::OneArgument},
    {0, "RoundBtn", "ROUND", "ROUND", "round(x) rounds-up a real x", CT::OneArgument},
    {0, "SqrtBtn", "SQRT", "SQRT", "sqrt(x) is square root of x", CT::OneArgument},
    {0, "PiBtn", "PI", "PI", "pi constant 3.1415...", CT::NoArguments},
    {0, "TruncBtn", "TRUNC", "TRUNC", "trunc(x) returns the integer part of x", CT::OneArgument},
    {1, "SetUntBtn", "Set Units", "SetUnits", "SetUnit(x,y) converts the x to y units",
     CT::UnitConversion},
    {1, "CompareUntBtn", "Compare Units", "CompareUnits",
     "CompareUnits(x,y) compares units of x and y, true if compatible", CT::TwoArguments},
    {1, "GetUntBtn", "Get Units", "GetUnits", "GetUnits(x) returns the units of x",
     CT::OneArgument},
    {1, "GetNumberBtn", "Get Number", "GetNumber", "GetNumber(x) returns dimensionless value of x",
     CT::OneArgument},
    {1, "RPowerBtn", "RPOWER", "RPower", "Rational power (x, numerator, denoninator)",
     CT::OneArgument},
    {2, "NowBtn", "Now", "Now", "Returns current date and time", CT::NoArguments},
    {2, "DateBtn", "Date", "Date", "Returns date from date and time value", CT::OneArgument},
    {2, "TimeBtn", "Time", "Time", "Returns time from date and time value", CT::OneArgument},
    {2, "YearBtn", "Year", "Year", "Date(dt) returns the year from the date dt", CT::OneArgument},
    {2, "MonthBtn", "Month", "Month", "Month(dt) returns the month from the date dt",
     CT::OneArgument},
    {2, "DayBtn", "Day", "Day", "Day(dt) returns the day from the date dt", CT::OneArgument},
    {2, "IncDayBtn", "IncDay", "IncDay", "IncDay(dt, n) increments the day of date dt by n",
     CT::TwoArguments},
    {2, "IncMonthBtn", "IncMnth", "IncMonth",
     "IncMnth(dt, n) increments the month of date dt by n", CT::TwoArguments},
    {2, "IncYearBtn", "IncYear", "IncYear", "IncYear(dt, n) increments the year of date dt by n",
     CT::TwoArguments},
    {3, "LenBtn", "Len", "Len", "Len(s) returns the length of strng s", CT::OneArgument},
    {3, "SubstrBtn", "SubStr", "SubStr",
     "SubStr(s,start,count) returns the copy of cont symbols from string s starting with start "
     "(index of the first symbol is 1)",
     CT::ThreeArguments},
    {3, "UpperBtn", "Upper", "Upper", "Upper(s) converts the string s to upper case",
     CT::OneArgument},
    {3, "LowerFnBtn", "Lower", "Lower", "Lower(s) converts the string s to lower case",
     CT::OneArgument},
    {3, "RTrimBtn", "RTrim", "RTrim", "Trims trailing spaces and control characters from a string",
     CT::OneArgument},
    {3, "LTrimBtn", "LTrim", "LTrim", "Trims leading spaces and control characters from a string",
     CT::OneArgument},
    {3, "TrimBtn", "Trim", "Trim",
     "Trims leading and trailing spaces and control characters from a string ", CT::OneArgument},
    {3, "AtBtn", "At", "At", "At(substr,s) returns the position of substr in s; 0 if not found",
     CT::TwoArguments},
    {3, "LineCountBtn", "LineCount", "LineCount", "Returns the number of lines in text",
     CT::OneArgument},
    {3, "AddLinesBtn", "AddLines", "AddLines", "Adds string to a text as a new line",
     CT::TwoArguments},
    {3, "DeleteLinesBtn", "DeleteLines", "DeleteLines",
     "Deletes the line with the specified index (index of the first line is 0)",
     CT::TwoArguments},
    {3, "InsertLinesBtn", "InsertLines", "InsertLines",
     "Inserts the string before the first line of the text", CT::TwoArguments},
    {4, "IffBtn", "IFF", "Iff",
     "iff(cond,a,b) returns the a value, if the cond is true, b otherwise", CT::ThreeArguments},
    {4, "SumBtn", "Sum", "Sum", "sum(a,b,c,..) returns the cumulative sum of arguments",
     CT::OneArgument},
    {4, "MinBtn", "Min", "Min", "Min(a,b,c,..) returns the minimum of arguments", CT::OneArgument},
    {4, "MaxBtn", "Max", "Max", "Max(a,b,c,..) returns the maximum of arguments", CT::OneArgument},
    {4, "MeanBtn", "Mean", "Mean",
     "Mean(a,b,c,..) returns the average of distribution of arguments", CT::OneArgument},
};

/// Shows nothing and answers "No": the preview must never open a message box.
class SilentPresenter : public MessagePresenter {
public:
    void ShowMessage(const MessageContent&) override {}
    bool AskQuestion(const MessageContent&) override { return false; }
};

/// A key's caption colour, kept through style changes.
void SetCaptionColour(QPushButton* button, const QColor& colour) {
    // An invalid colour leaves the palette alone, so AND, OR and NOT keep the style's text colour.
    if (!colour.isValid()) {
        return;
    }
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

QPushButton* MakeKey(QWidget* parent, const QString& name, const QString& caption,
                     const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Screen readers hear the caption and the hint together, such as "Store: Click to assign the
    // expression to the selected variable".
    button->setAccessibleName(caption + ": " + hint);
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Compact keys keep the whole window on a small or scaled screen.
    button->setFixedHeight(QFontMetrics(font).height() + 8);
    return button;
}

QString FileDialogDirectory(const std::string& calcDir) {
    // An empty calcDir gives a null string, so the file dialog starts in its own default place.
    return calcDir.empty() ? QString() : QString::fromStdString(calcDir);
}

}  // namespace

TQvelMainForm::TQvelMainForm() {
    setObjectName("QvelMainForm");
    // A fixed-size window with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Quorvel");
    QFont windowFont = font();
    windowFont.setFamilies({"Verdana", "DejaVu Sans", windowFont.family()});
    setFont(windowFont);

    // The message box exists first: it shows whatever starting up has to say.
    MsgBoxDlg = new TMsgBoxDlg(this);
    // Settings are read here, before FormCreate, which takes the highlight switch and the window
    // position from them.
    StartApplication(StartOptions{.Presenter = MsgBoxDlg, .ReadSettings = true});
    AboutBox = new TAboutBox(this);
    SelectUnitDlg = new TSelectUnitDlg(this);

    // The dialogs exist before the window's controls, which may use them.
    FormCreate();
}

TQvelMainForm::~TQvelMainForm() {
    // Unsaved work keeps its copy until a normal close: only the close question may drop it.
    if (!m_calc.CalcModified()) {
        m_recovery.Remove();
    }
    // The message box goes with the window: nothing may be shown through it afterwards.
    if (&CurrentMessagePresenter() == MsgBoxDlg) {
        SetMessagePresenter(nullptr);
    }
}

void TQvelMainForm::FormCreate() {
    GeneralPC = new QTabWidget(this);
    GeneralPC->setObjectName("GeneralPC");
    ExprTab = CreateExpressionTab();
    VarTab = CreateVariablesTab();
    GeneralPC->addTab(ExprTab, "Expression");
    GeneralPC->addTab(VarTab, "Variables");
    setCentralWidget(GeneralPC);
    // Connected only after both tabs are added, so adding them runs no handler.
    connect(GeneralPC, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([&] { GeneralPCChange(index); }); });
    CreateMenus();

    m_preview = new QLabel(this);
    m_preview->setObjectName("PreviewLabel");
    m_preview->setStyleSheet("color: gray");
    // The label may shrink below its text; UpdatePreview elides the text to the label's width.
    m_preview->setMinimumWidth(1);
    statusBar()->addWidget(m_preview, 1);
    statusBar()->setSizeGripEnabled(false);
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    // Single shot and restarted by every edit in ExprEditChange, so the preview runs kPreviewDelay
    // after the last change, not after each one.
    m_previewTimer->setInterval(kPreviewDelay);
    connect(m_previewTimer, &QTimer::timeout, this, [this] { Guarded([this] { UpdatePreview(); }); });
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    // Started by KeepRecoveryCopy only when not already running, never restarted by edits.
    m_recoveryTimer->setInterval(kRecoveryDelay);
    connect(m_recoveryTimer, &QTimer::timeout, this,
            [this] { Guarded([this] { WriteRecoveryCopy(); }); });

    GeneralPC->setCurrentWidget(ExprTab);
    FuncPC->setCurrentIndex(0);
    ExprEdit->setFocus();
    BuildHistoryMenu();
    // Runs through Guarded, so the recovery timer must exist by now.
    FileNewExecute();
    VarNameCB->setEditText(ToQString(m_calc.DefaultVarName()));
    SyntaxMI->setChecked(Settings().SyntaxHighlight);
    m_highlighter->SetEnabled(Settings().SyntaxHighlight);
    DateDT->setDateTime(QDateTime::currentDateTime());

    // The client area is at least 395 x 540 pixels and never cut: the size follows the fonts.
    setFixedSize(minimumSizeHint().expandedTo(QSize(395, 540)));

    // The steps dock floats beside the window: docked, it would take room from a window
    // whose size is fixed. It never docks, and it is hidden until View asks for it.
    StepsDock = new QDockWidget("Evaluation Steps", this);
    StepsDock->setObjectName("StepsDock");
    StepsDock->setAllowedAreas(Qt::NoDockWidgetArea);
    // Without the floatable feature the user cannot dock or undock it; the code floats it below.
    StepsDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_stepsPanel = new StepsPanel(StepsDock);
    StepsDock->setWidget(m_stepsPanel);
    addDockWidget(Qt::RightDockWidgetArea, StepsDock);
    StepsDock->setFloating(true);
    StepsDock->hide();
    connect(m_stepsPanel, &StepsPanel::StepChosen, this,
            [this](int index) { Guarded([&] { SelectStep(index); }); });
    connect(m_stepsPanel, &StepsPanel::InputChosen, this,
            [this](int index) { Guarded([&] { SelectBudgetInput(index); }); });
    // The action's check mark follows the dock's visibility, and its toggled signal turns step
    // recording on and off through StepsDockToggled.
    QAction* stepsItem = StepsDock->toggleViewAction();
    stepsItem->setText("Evaluation Steps");
    stepsItem->setObjectName("StepsMI");
    stepsItem->setStatusTip("Shows the steps and the deviation budget of each Execute");
    connect(stepsItem, &QAction::toggled, this,
            [this](bool shown) { Guarded([&] { StepsDockToggled(shown); }); });
    // Found by the object name CreateMenus gave the View menu, so CreateMenus must have run first.
    menuBar()->findChild<QMenu*>("ViewMenu")->addAction(stepsItem);

    // Back where the window was last, unless no screen shows that place any more.
    const QPoint saved(Settings().WindowLeft, Settings().WindowTop);
    // A point 20 pixels inside the saved top-left corner: when no screen holds it, the window
    // stays where the window system placed it.
    if (QGuiApplication::screenAt(saved + QPoint(20, 20)) != nullptr) {
        move(saved);
    }
}

QWidget* TQvelMainForm::CreateExpressionTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("ExprTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* exprLabel = new QLabel("Expression:", tab);
    ExprEdit = new ExpressionEditor(tab);
    ExprEdit->setObjectName("ExprEdit");
    ExprEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    ExprEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ExprEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of typing a tab character.
    ExprEdit->setTabChangesFocus(true);
    ExprEdit->setAccessibleName("Expression");
    exprLabel->setBuddy(ExprEdit);
    // Fixed colours read well only on a light background, whatever the desktop theme.
    QPalette light = ExprEdit->palette();
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    ExprEdit->setPalette(light);
    QFont editorFont = ExprEdit->font();
    editorFont.setBold(true);
    ExprEdit->setFont(editorFont);
    // Room for six lines of the bold font, plus 24 pixels for frame and scroll bar.
    ExprEdit->setMinimumHeight(QFontMetrics(editorFont).lineSpacing() * 6 + 24);
    m_highlighter = new ExprHighlighter(ExprEdit->document());
    // contentsChange reports where the text changed and how much, which ExprEditChange needs to
    // look for a typed "+/-" in that range only.
    connect(ExprEdit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                Guarded([&] { ExprEditChange(position, removed, added); });
            });
    connect(ExprEdit, &ExpressionEditor::Refused, this,
            [](const QString& message) { ShowError(ToWin1251Positional(message)); });
    // The editor's own execute request does what the Execute key does.
    connect(ExprEdit, &ExpressionEditor::ExecuteRequested, this, [this] { CheckBtnClick(); });

    auto* resultLabel = new QLabel("Result:", tab);
    ResultEdit = new QLineEdit(tab);
    ResultEdit->setObjectName("ResultEdit");
    ResultEdit->setReadOnly(true);
    ResultEdit->setPalette(light);
    ResultEdit->setFont(editorFont);
    ResultEdit->setAccessibleName("Result");
    resultLabel->setBuddy(ResultEdit);

    layout->addWidget(exprLabel);
    layout->addWidget(ExprEdit, 1);
    layout->addWidget(resultLabel);
    layout->addWidget(ResultEdit);
    layout->addWidget(CreateKeyPanels());

    // Variables: the list of names and the name box with Store.
    auto* variables = new QGridLayout();
    variables->setHorizontalSpacing(8);
    variables->setVerticalSpacing(2);
    auto* listLabel = new QLabel("Variables:", tab);
    VarListBox = new QListWidget(tab);
    VarListBox->setObjectName("VarListBox");
    VarListBox->setToolTip("Double-click to insert a variable");
    VarListBox->setAccessibleName("Variables");
    VarListBox->setFixedHeight(fontMetrics().lineSpacing() * 3 + 6);
    listLabel->setBuddy(VarListBox);
    connect(VarListBox, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { VarListBoxDblClick(); }); });
    auto* nameLabel = new QLabel("Variable Name:", tab);
    VarNameCB = new QComboBox(tab);
    VarNameCB->setObjectName("VarNameCB");
    VarNameCB->setEditable(true);
    // NoInsert: a typed name never joins the list, which only RefreshVarLists fills from the
    // calculation's variables.
    VarNameCB->setInsertPolicy(QComboBox::NoInsert);
    VarNameCB->setToolTip("Input or select variable name to assign the expession to");
    VarNameCB->setAccessibleName("Variable Name");
    nameLabel->setBuddy(VarNameCB);
    StoreBtn = MakeKey(tab, "StoreBtn", "Store",
                       "Click to assign the expression to the selected variable");
    connect(StoreBtn, &QPushButton::clicked, this, [this] { StoreBtnClick(); });
    variables->addWidget(listLabel, 0, 0);
    // The list takes rows 1 to 3 of the left column, beside the name box and Store.
    variables->addWidget(VarListBox, 1, 0, 3, 1);
    variables->addWidget(nameLabel, 0, 1);
    variables->addWidget(VarNameCB, 1, 1);
    variables->addWidget(StoreBtn, 2, 1, Qt::AlignLeft);
    variables->setColumnStretch(0, 1);
    variables->setColumnStretch(1, 1);
    layout->addLayout(variables);

    layout->addWidget(CreateFunctionKeys());

    auto* bottom = new QHBoxLayout();
    UnitNameBtn = MakeKey(tab, "UnitNameBtn", "Units", "Select unit");
    ClearBtn = MakeKey(tab, "ClearBtn", "Clear", "Clear expression and result boxes");
    ExeBtn = MakeKey(tab, "ExeBtn", "Execute", "Execute the expression");
    connect(UnitNameBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { UnitNameBtnClick(); }); });
    // ClearBtnClick, CheckBtnClick and StoreBtnClick each run inside Guarded themselves, so they
    // are connected directly.
    connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
    connect(ExeBtn, &QPushButton::clicked, this, [this] { CheckBtnClick(); });
    bottom->addWidget(UnitNameBtn);
    bottom->addStretch(1);
    bottom->addWidget(ClearBtn);
    bottom->addWidget(ExeBtn);
    layout->addLayout(bottom);
    return tab;
}

QWidget* TQvelMainForm::CreateKeyPanels() {
    auto* panels = new QWidget(this);
    auto* row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // One grid per panel, indexed by KeypadKey::Panel - 1.
    QGridLayout* grids[4];
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QFrame(panels);
        panel->setObjectName(QString("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        grids[i] = new QGridLayout(panel);
        grids[i]->setContentsMargins(3, 3, 3, 3);
        grids[i]->setSpacing(2);
        row->addWidget(panel);
    }
    for (const KeypadKey& key : kKeypad) {
        const QString caption = QString::fromUtf8(key.Caption);
        // A key without a hint of its own gets the standard one built from its caption.
        const QString hint = key.Hint != nullptr
                                 ? QString(key.Hint)
                                 : "Insert or replace selection with '" + caption + "'";
        QPushButton* button = MakeKey(panels, key.Name, caption, hint);
        // "&&" shows as "&" in a caption; the key types the two characters.
        if (caption == "&&") {
            // Each "&&" pair in a caption shows as one "&", so four characters show the two the
            // key types.
            button->setText("&&&&");
        }
        SetCaptionColour(button, key.Colour);
        // Keys as narrow as their widest caption, so the four panels fit the window's width.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance("MOD") + 14);
        const QString inserted = QString::fromUtf8(key.Inserted);
        connect(button, &QPushButton::clicked, this,
                [this, inserted] { Guarded([&] { KeyButtonClick(inserted); }); });
        grids[key.Panel - 1]->addWidget(button, key.Row, key.Column);
    }
    return panels;
}

QWidget* TQvelMainForm::CreateFunctionKeys() {
    FuncPC = new QTabWidget(this);
    FuncPC->setObjectName("FuncPC");
    constexpr int kColumns = 4;
    QGridLayout* grids[5];
    // placed counts the keys already put on each tab and gives the next key's grid position.
    int placed[5] = {};
    for (int tab = 0; tab < 5; ++tab) {
        auto* page = new QWidget(FuncPC);
        page->setObjectName(QString(kFunctionTabs[tab]) + "Tab");
        grids[tab] = new QGridLayout(page);
        grids[tab]->setContentsMargins(4, 4, 4, 4);
        grids[tab]->setSpacing(2);
        FuncPC->addTab(page, kFunctionTabs[tab]);
    }
    // Every function key as wide as the widest caption: the columns line up on every tab.
    int keyWidth = 0;
    for (const FunctionKey& key : kFunctionKeys) {
        QFont bold = font();
        bold.setBold(true);
        // Measured in bold, the font MakeKey gives every key.
        keyWidth = std::max(keyWidth, QFontMetrics(bold).horizontalAdvance(key.Caption) + 14);
    }
    for (const FunctionKey& key : kFunctionKeys) {
        QPushButton* button = MakeKey(FuncPC->widget(key.Tab), key.Name, key.Caption, key.Hint);
        button->setFixedWidth(keyWidth);
        // Tabs 0 to 2 (Math, Units, Time) use teal, Strings and Misc kStringKeys.
        SetCaptionColour(button, key.Tab <= 2 ? kTeal : kStringKeys);
        // The filter sees the mouse press before the click, so eventFilter sets m_templateMode
        // before FuncKeyClick runs.
        button->installEventFilter(this);
        const QString name = key.Inserted;
        const int group = static_cast<int>(key.Template);
        connect(button, &QPushButton::clicked, this,
                [this, name, group] { Guarded([&] { FuncKeyClick(name, group); }); });
        const int at = placed[key.Tab]++;
        // The sixth key of a tab (at 5) goes to row 1, column 1.
        grids[key.Tab]->addWidget(button, at / kColumns, at % kColumns);
    }
    // The date picker and its key share the "Time" tab.
    QWidget* timeTab = FuncPC->widget(2);
    // The first row below the keys: the Time tab's nine keys fill rows 0 to 2, (9 + 3) / 4 gives
    // row 3; eight keys would give row 2.
    const int dateRow = (placed[2] + kColumns - 1) / kColumns;
    auto* dateLabel = new QLabel("Date:", timeTab);
    DateDT = new QDateTimeEdit(timeTab);
    DateDT->setObjectName("DateDT");
    DateDT->setCalendarPopup(true);
    DateDT->setDisplayFormat("dd.MM.yyyy");
    DateDT->setToolTip("Select the date");
    DateDT->setAccessibleName("Date");
    dateLabel->setBuddy(DateDT);
    InsDateBtn = MakeKey(timeTab, "InsDateBtn", "Insert", "Insert the selected date");
    connect(InsDateBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { InsDateBtnClick(); }); });
    grids[2]->addWidget(dateLabel, dateRow, 0, Qt::AlignRight);
    grids[2]->addWidget(DateDT, dateRow, 1, 1, 2);
    grids[2]->addWidget(InsDateBtn, dateRow, 3);
    for (QGridLayout* grid : grids) {
        // An empty stretching row under each grid keeps the keys at the top of their tab.
        grid->setRowStretch(grid->rowCount(), 1);
    }
    connect(FuncPC, &QTabWidget::currentChanged, this,
            [this](int index) { Guarded([&] { FuncPCChange(index); }); });
    return FuncPC;
}

QWidget* TQvelMainForm::CreateVariablesTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName("VarTab");
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // The model reads m_calc; RefreshVarGrid rebuilds it after each change to the variables.
    m_varGridModel = new VarGridModel(m_calc, this);
    VarGrid = new QTableView(tab);
    VarGrid->setObjectName("VarGrid");
    VarGrid->setAccessibleName("Variables");
    VarGrid->setModel(m_varGridModel);
    VarGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    VarGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    VarGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VarGrid->setWordWrap(false);
    VarGrid->setTextElideMode(Qt::ElideRight);
    VarGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    VarGrid->horizontalHeader()->setHighlightSections(false);
    // Rows of one fixed height: ten thousand variables cost no measuring of rows.
    QHeaderView* rows = VarGrid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(VarGrid->fontMetrics().height() + 6);
    // Row numbers can be dragged; the resulting sectionMoved goes to VarGridRowMoved.
    rows->setSectionsMovable(true);
    rows->setToolTip("Drag a row by its number to move the variable");
    connect(rows, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // VarGridRowMoved moves the section back itself; that move must not be taken for a new
        // drag.
        if (!m_undoingRowMove) {
            Guarded([&] { VarGridRowMoved(from, to); });
        }
    });
    layout->addWidget(VarGrid, 1);

    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        // Member function pointer, called on this window when the key is clicked.
        void (TQvelMainForm::*handler)();
        int row;
        int column;
        int columns;
    } buttons[] = {
        {"RecalcBtn", "Recalculate All", "Recalculate all the variables",
         &TQvelMainForm::RecalcBtnClick, 0, 0, 1},
        {"EditBtn", "Edit ", "Switch to expression tab initialized with the selected variable",
         &TQvelMainForm::EditBtnClick, 0, 1, 1},
        {"SwitchBtn", "OK", "Switch to Expression tab", &TQvelMainForm::SwitchBtnClick, 0, 2, 1},
        {"ClearAllBtn", "Clear All", "Delete all the variables ",
         &TQvelMainForm::ClearAllBtnClick, 1, 0, 1},
        {"RecalcVarBtn", "Recalculate", "Recalculate the selected variable",
         &TQvelMainForm::RecalcVarBtnClick, 1, 1, 1},
        {"DeleteVarBtn", "Delete", "Delete selected variable",
         &TQvelMainForm::DeleteVarBtnClick, 1, 2, 1},
        {"RecalcStaleBtn", "Recalculate Stale",
         "Recalculate only the variables whose inputs changed, in the order of their "
         "dependencies",
         &TQvelMainForm::RecalcStaleBtnClick, 2, 0, 2},
    };
    auto* keys = new QGridLayout();
    keys->setSpacing(4);
    for (const auto& button : buttons) {
        QPushButton* key = MakeKey(tab, button.name, button.caption, button.hint);
        QFont plain = key->font();
        plain.setBold(false);
        // These keys use the plain font, unlike the bold keys of the expression tab.
        key->setFont(plain);
        // Never narrower than its caption, even before the tab is first laid out.
        key->setMinimumWidth(key->sizeHint().width());
        const auto handler = button.handler;
        // Each handler guards itself, except SwitchBtnClick, which only changes the tab.
        connect(key, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        keys->addWidget(key, button.row, button.column, 1, button.columns);
        if (QString(button.name) == "SwitchBtn") {
            key->setDefault(true);
        }
    }
    layout->addLayout(keys);
    // OK is the tab's default key: Return anywhere on the tab presses it.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(enter), tab);
        // Active only while the focus is inside this tab, so Return on the Expression tab is not
        // taken.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { SwitchBtnClick(); });
    }
    return tab;
}

void TQvelMainForm::CreateMenus() {
    // Every menu command runs inside Guarded, so its failures show as messages and the recovery
    // copy follows.
    auto action = [this](QMenu* menu, const QString& name, const QString& caption,
                         auto&& handler) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, handler] { Guarded(handler); });
        return item;
    };

    m_fileMenu = menuBar()->addMenu("&File");
    m_fileMenu->setObjectName("FileMenu");
    action(m_fileMenu, "FileNewAction", "New Calculation", [this] { FileNewExecute(); })
        ->setShortcut(QKeySequence::New);
    action(m_fileMenu, "FileOpenAction", "Open Calculation", [this] { FileOpenExecute(); })
        ->setShortcut(QKeySequence::Open);
    action(m_fileMenu, "FileSaveAction", "Save Calculation", [this] { FileSaveExecute(); })
        ->setShortcut(QKeySequence::Save);
    action(m_fileMenu, "FileSaveAsAction", "Save Calculation As",
           [this] { FileSaveAsExecute(); })
        ->setShortcut(QKeySequence::SaveAs);
    // The history entries go between m_historyStart and HistorySeparator; BuildHistoryMenu finds
    // them by these two.
    m_historyStart = m_fileMenu->addSeparator();
    HistorySeparator = m_fileMenu->addSeparator();
    HistorySeparator->setObjectName("HistorySeparator");
    // Exit closes the window, so closeEvent asks the save question as the close button does.
    QAction* exitItem = action(m_fileMenu, "FileExitAction", "E&xit", [this] { close(); });
    exitItem->setToolTip("Exit");
    exitItem->setStatusTip("Quits the application");
    exitItem->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    const struct {
        const char* name;
        const char* caption;
        QKeySequence keys;
        const char* tip;
        const char* status;
        const char* slot;
    } clipboard[] = {
        {"EditCopyAction", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "Copy",
         "Copies the selection and puts it on the Clipboard", "copy"},
        {"EditCutAction", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), "Cut",
         "Cuts the selection and puts it on the Clipboard", "cut"},
        {"EditPasteAction", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "Paste",
         "Inserts Clipboard contents", "paste"},
    };
    for (const auto& item : clipboard) {
        // The slot name is invoked by name on the focused editor in ClipboardAction.
        const char* slot = item.slot;
        QAction* added =
            action(edit, item.name, item.caption, [this, slot] { ClipboardAction(slot); });
        added->setShortcut(item.keys);
        added->setToolTip(item.tip);
        added->setStatusTip(item.status);
    }

    QMenu* view = menuBar()->addMenu("&View");
    view->setObjectName("ViewMenu");
    SyntaxMI = view->addAction("Syntax Highlight");
    SyntaxMI->setObjectName("SyntaxMI");
    // Its check state is set from the settings in FormCreate.
    SyntaxMI->setCheckable(true);
    connect(SyntaxMI, &QAction::triggered, this,
            [this](bool checked) { Guarded([&] { SyntaxMIClick(checked); }); });

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    QAction* contents = action(help, "HelpContentsAction", "&Contents", [this] { HelpContentsExecute(); });
    contents->setShortcut(QKeySequence::HelpContents);
    action(help, "AboutAction", "About", [this] { AboutActionExecute(); });
    action(help, "HomePageAction", "Home Page", [this] { HomePageActionExecute(); });
}

template <typename Command>
void TQvelMainForm::Guarded(Command&& command) {
    try {
        // An ErrorException is not shown again; any other std::exception shows its text, anything
        // else kUnknownFailure.
        command();
    } catch (const ErrorException&) {
        // Shown where it was raised.
    } catch (const std::exception& failure) {
        ShowError(failure.what());
    } catch (...) {
        ShowError(kUnknownFailure);
    }
    // Every command may have changed the calculation, or saved it.
    KeepRecoveryCopy();
}

void TQvelMainForm::KeepRecoveryCopy() {
    // Calls made before FormCreate creates the timer do nothing here.
    if (m_recoveryTimer == nullptr) {
        return;
    }
    // Saved or new work needs no copy: the timer stops and any copy already written is removed.
    if (!m_calc.CalcModified()) {
        m_recoveryTimer->stop();
        if (m_recovery.Exists()) {
            m_recovery.Remove();
        }
        return;
    }
    // Not restarted by later changes: steady typing still gets a copy every kRecoveryDelay.
    if (!m_recoveryTimer->isActive()) {
        m_recoveryTimer->start();
    }
}

void TQvelMainForm::WriteRecoveryCopy() {
    if (!m_calc.CalcModified()) {
        return;
    }
    // The editor's text goes into the model first, so the copy holds what is on screen; the
    // modified flag stays as it was.
    SyncExprText();
    std::string message;
    // Write keeps the old copy when it fails, and the failure is shown only the first time.
    if (!m_recovery.Write(m_calc.Content(), m_calc.CalcFileName(), &message) &&
        !m_recoveryFailureShown) {
        // Said once: the window works on without a copy.
        m_recoveryFailureShown = true;
        ShowError(message);
    }
}

void TQvelMainForm::OfferRecovery() {
    Guarded([this] {
        // Only a copy whose owner no longer runs is found, never this window's own.
        const std::optional<RecoveryCopy::Found> found = m_recovery.FindAbandoned();
        if (!found) {
            return;
        }
        if (AskYesNo(kRecoverQuestion, true)) {
            if (!m_calc.Recover(found->CopyPath, found->FileName)) {
                // The copy is left in place, not discarded, when it cannot be read.
                ShowError("Can't open the file " + FileNameForMessage(found->CopyPath));
                return;
            }
            ShowWholeCalculation();
            // Marked modified after ShowWholeCalculation, so the Guarded around this starts the
            // timer and this window writes its own copy of the recovered work.
            m_calc.SetCalcModified(true);
        }
        // Taken back (this window now keeps its own copy of it) or refused.
        RecoveryCopy::Discard(*found);
    });
}

void TQvelMainForm::ShowWholeCalculation() {
    ExprEdit->SetCoreText(m_calc.ExprText());
    RefreshResult();
    RefreshVarLists();
    // Row 0 becomes current, as the grid shows a different calculation now.
    RefreshVarGrid(0);
    RefreshCaption();
}

QString TQvelMainForm::PreviewText() const {
    // The tool tip holds the whole preview; the label may show it cut short.
    return m_preview->toolTip();
}

void TQvelMainForm::BringToFront() {
    if (isMinimized()) {
        // A minimised window is restored before it is raised.
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void TQvelMainForm::InsertText(const QString& text, int caretFromEnd) {
    QTextCursor cursor = ExprEdit->textCursor();
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    // The caret ends caretFromEnd characters before the end of the inserted text: "SIN()" inserted
    // at position s with 1 leaves the caret at s + 4, between the brackets.
    cursor.setPosition(start + static_cast<int>(text.size()) - caretFromEnd);
    ExprEdit->setTextCursor(cursor);
    ExprEdit->setFocus();
}

void TQvelMainForm::KeyButtonClick(const QString& inserted) {
    InsertText(inserted);
}

void TQvelMainForm::FuncKeyClick(const QString& name, int group) {
    // The selection as the editor holds it, line breaks as plain line feeds.
    QString selected = ExprEdit->textCursor().selectedText();
    // QTextCursor gives line breaks in a selection as U+2029; the call gets plain line feeds.
    selected.replace(QChar::ParagraphSeparator, '\n');
    switch (static_cast<CallTemplate>(group)) {
        case CallTemplate::TwoArguments:
            // Without Ctrl the call is inserted empty; with Ctrl it wraps the selection: x
            // selected gives "POWER(x , )" with the caret before ")", at the second argument.
            m_templateMode ? InsertText(name + "( , )", 3)
                           : InsertText(name + "(" + selected + " , )", 1);
            break;
        case CallTemplate::ThreeArguments:
            m_templateMode ? InsertText(name + "( , , )", 5)
                           : InsertText(name + "(" + selected + ", , )", 4);
            break;
        case CallTemplate::UnitConversion:
            m_templateMode ? InsertText(name + "( , '[]')", 7)
                           : InsertText(name + "(" + selected + " , '[]')", 3);
            break;
        case CallTemplate::NoArguments:
            // Functions without arguments are inserted bare, in either mode.
            InsertText(name);
            break;
        case CallTemplate::OneArgument:
            m_templateMode ? InsertText(name + "()", 1)
                           : InsertText(name + "(" + selected + ")", 1);
            break;
    }
}

bool TQvelMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A press on a function key decides how the key inserts: Ctrl held wraps the selection.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Set on every press of a function key; plain click means template mode, Ctrl-click wraps
        // the selection.
        m_templateMode = !(press->modifiers() & Qt::ControlModifier);
    }
    // The event always goes on, so the key still gets its press and click.
    return QMainWindow::eventFilter(watched, event);
}

void TQvelMainForm::UnitNameBtnClick() {
    if (!SelectUnitDlg->Execute() || SelectUnitDlg->SelectedUnit().empty()) {
        return;
    }
    const QString unit = ToQString(SelectUnitDlg->SelectedUnit());
    const int caret = ExprEdit->textCursor().selectionStart();
    // After a typed "[" only the unit is inserted; elsewhere it comes in brackets, as "[m]".
    const bool afterBracket = caret > 0 && ExprEdit->document()->characterAt(caret - 1) == '[';
    InsertText(afterBracket ? unit : "[" + unit + "]");
}

void TQvelMainForm::InsDateBtnClick() {
    const QDate date = DateDT->date();
    long double serial = 0;
    // A date that cannot be encoded inserts nothing.
    if (!EncodeDate(date.year(), date.month(), date.day(), serial)) {
        return;
    }
    InsertText("'" + ToQString(DateToText(serial)) + "'");
}

void TQvelMainForm::FuncPCChange(int index) {
    if (index == 2) {
        // Each visit to the Time tab resets the picker to today.
        DateDT->setDateTime(QDateTime::currentDateTime());
    }
}

void TQvelMainForm::ExprEditChange(int position, int removed, int added) {
    // Any change marks the work modified, a change made by SetCoreText included; callers that load
    // text clear the flag afterwards.
    m_calc.SetCalcModified(true);
    if (!m_replacingDeviation) {
        // Only the changed range and the two characters on either side can hold a new "+/-".
        // The replacement waits for the event loop: a change may come from Undo, which must
        // finish before the text is edited again.
        const int from = std::max(0, position - 2);
        // Typing "-" at position 10 after "+/" gives the range 8 to 13, which holds the whole
        // sign.
        const int to = position + added + 2;
        // A negative m_deviationFrom means no scan is queued yet; otherwise the queued range grows
        // to take in this change.
        if (m_deviationFrom < 0) {
            m_deviationFrom = from;
            m_deviationTo = to;
            QTimer::singleShot(0, this, [this] { Guarded([this] { ReplaceTypedDeviation(); }); });
        } else {
            m_deviationFrom = std::min(m_deviationFrom, from);
            // The queued end moves with the text this change added or removed, and reaches at
            // least the new range's end.
            m_deviationTo = std::max(m_deviationTo + added - removed, to);
        }
    }
    m_previewPending = true;
    // start() restarts a running timer, so the preview waits for a pause in typing.
    m_previewTimer->start();
}

void TQvelMainForm::ReplaceTypedDeviation() {
    static const QString kTyped = "+/-";
    QTextDocument* document = ExprEdit->document();
    const int from = m_deviationFrom;
    const int to = m_deviationTo;
    // Cleared first, so a change made while replacing queues a new scan from scratch.
    m_deviationFrom = m_deviationTo = -1;
    QTextCursor found = document->find(kTyped, from);
    // Nothing in the range: the text is left as it is.
    if (found.isNull() || found.selectionStart() > to) {
        return;
    }
    m_replacingDeviation = true;
    // One undo step with the edit that typed the sign: Undo never brings a "+/-" back.
    QTextCursor edit(document);
    edit.joinPreviousEditBlock();
    int caret = -1;
    // Every "+/-" that starts at or before the range's end becomes one "±".
    while (!found.isNull() && found.selectionStart() <= to) {
        edit.setPosition(found.selectionStart());
        edit.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
        edit.insertText(QString(QChar(0xB1)));
        caret = edit.position();
        found = document->find(kTyped, caret);
    }
    edit.endEditBlock();
    // Edits made above ran ExprEditChange with this flag set, so they queued no scan of their own.
    m_replacingDeviation = false;
    QTextCursor cursor = ExprEdit->textCursor();
    // The caret goes after the last "±" put in.
    cursor.setPosition(caret);
    ExprEdit->setTextCursor(cursor);
}

void TQvelMainForm::UpdatePreview() {
    // Nothing changed since the last preview.
    if (!m_previewPending) {
        return;
    }
    m_previewPending = false;
    QString shown;
    if (ExprEdit->document()->characterCount() > kPreviewLimit) {
        shown = QString("No preview for expressions over %1 characters").arg(kPreviewLimit);
    } else {
        const std::string source = ExprEdit->CoreText();
        // Blank text gives an empty preview, with no evaluation.
        if (source.find_first_not_of(" \t\r\n") != std::string::npos) {
            SilentPresenter silent;
            // For this scope messages go to the silent presenter, so an error in half-typed text
            // opens no box.
            ScopedMessagePresenter quiet(silent);
            ValuePtr value = NewValue("TQvelMainForm.Preview");
            m_calc.Evaluate(source, *value);
            shown = ToQString(CollapseBlanks(value->Text));
        }
    }
    m_preview->setToolTip(shown);
    m_preview->setText(
        m_preview->fontMetrics().elidedText(shown, Qt::ElideRight, m_preview->width()));
}

void TQvelMainForm::SyncExprText() {
    // SetExprText may change the modified flag; it is restored, so syncing alone never counts as a
    // change.
    const bool modified = m_calc.CalcModified();
    m_calc.SetExprText(ExprEdit->CoreText());
    m_calc.SetCalcModified(modified);
}

void TQvelMainForm::RefreshResult() {
    const QString text = ToQString(m_calc.ResultText());
    ResultEdit->setText(text);
    // The start of a long result is shown, and the whole of it in the tool tip.
    ResultEdit->setCursorPosition(0);
    ResultEdit->setToolTip(text);
}

void TQvelMainForm::RefreshVarLists() {
    VarListBox->clear();
    // The name being typed survives the clear of the combo box.
    const QString editText = VarNameCB->currentText();
    VarNameCB->clear();
    // Added in one go: item by item, ten thousand names cost the lists tens of milliseconds.
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_calc.Variables().size()));
    for (const auto& variable : m_calc.Variables()) {
        names << ToQString(variable->Name);
    }
    VarListBox->addItems(names);
    VarNameCB->addItems(names);
    VarNameCB->setEditText(editText);
}

void TQvelMainForm::RefreshVarGrid(int currentRow) {
    if (currentRow < 0) {
        // A negative row keeps the current row, or the first when there is none.
        currentRow = VarGrid->currentIndex().isValid() ? VarGrid->currentIndex().row() : 0;
    }
    m_varGridModel->Rebuild();
    // Headers and scroll bars take their new sizes now, so the columns fit the new width.
    VarGrid->doItemsLayout();
    const auto& variables = m_calc.Variables();
    // The name column fits the widest name; the value takes a third of the rest.
    const QFontMetrics metrics = VarGrid->fontMetrics();
    int nameWidth = 56;
    for (const auto& variable : variables) {
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(ToQString(variable->Name)));
    }
    nameWidth += 8;
    const int width = VarGrid->viewport()->width();
    // With a viewport of 360 and names no wider than 56 (64 with padding), the value gets (360 -
    // 64 - 4) / 3 - 2 = 95 and the third column 360 - 64 - 95 - 4 = 197.
    const int valueWidth = std::max(20, (width - nameWidth - 4) / 3 - 2);
    VarGrid->setColumnWidth(0, nameWidth);
    VarGrid->setColumnWidth(1, valueWidth);
    VarGrid->setColumnWidth(2, std::max(20, width - nameWidth - valueWidth - 4));
    if (!variables.empty()) {
        // The wanted row is clamped to the last row.
        const int row = std::min(currentRow, static_cast<int>(variables.size()) - 1);
        VarGrid->setCurrentIndex(m_varGridModel->index(row, 0));
    }
}

int TQvelMainForm::SelectedVariable() const {
    const QModelIndex current = VarGrid->currentIndex();
    // -1 when no row is current.
    return current.isValid() ? current.row() : -1;
}

void TQvelMainForm::GeneralPCChange(int index) {
    if (GeneralPC->widget(index) != VarTab) {
        return;
    }
    RefreshVarGrid();
    if (m_calc.Variables().empty()) {
        ShowError(kNoVariables);
        // The calculation has no variables: the error shows and the Expression tab comes back.
        GeneralPC->setCurrentWidget(ExprTab);
    }
}

void TQvelMainForm::RecalcBtnClick() {
    Guarded([this] {
        m_calc.RecalculateAll();
        RefreshVarGrid();
    });
}

void TQvelMainForm::RecalcVarBtnClick() {
    Guarded([this] {
        m_calc.Recalculate(SelectedVariable());
        RefreshVarGrid();
    });
}

void TQvelMainForm::RecalcStaleBtnClick() {
    Guarded([this] {
        m_calc.RecalculateStale();
        RefreshVarGrid();
    });
}

void TQvelMainForm::EditBtnClick() {
    Guarded([this] {
        const int index = SelectedVariable();
        // A variable that cannot be edited changes nothing on screen.
        if (!m_calc.EditVariable(index)) {
            return;
        }
        ExprEdit->SetCoreText(m_calc.ExprText());
        RefreshResult();
        VarNameCB->setEditText(ToQString(m_calc.Variables()[static_cast<std::size_t>(index)]->Name));
        GeneralPC->setCurrentWidget(ExprTab);
    });
}

void TQvelMainForm::SwitchBtnClick() {
    GeneralPC->setCurrentWidget(ExprTab);
}

void TQvelMainForm::ClearAllBtnClick() {
    Guarded([this] {
        m_calc.ClearAll();
        ExprEdit->SetCoreText("");
        // The emptied editor has already marked it modified; this sets it again, as the cleared
        // work is a change either way.
        m_calc.SetCalcModified(true);
        RefreshResult();
        RefreshVarLists();
        RefreshVarGrid();
        GeneralPC->setCurrentWidget(ExprTab);
    });
}

void TQvelMainForm::DeleteVarBtnClick() {
    Guarded([this] {
        m_calc.Delete(SelectedVariable());
        RefreshVarGrid();
        RefreshVarLists();
    });
}

void TQvelMainForm::VarGridRowMoved(int fromIndex, int toIndex) {
    // The header only moved a picture of the row: put it back and move the variable itself,
    // then show the model's new order.
    QHeaderView* rows = VarGrid->verticalHeader();
    m_undoingRowMove = true;
    // m_undoingRowMove stops this moveSection from coming back here through sectionMoved.
    rows->moveSection(toIndex, fromIndex);
    m_undoingRowMove = false;
    if (!m_calc.MoveVariable(fromIndex, toIndex)) {
        return;
    }
    // Dragging row 3 to row 0 moves the variable and makes row 0 current.
    RefreshVarGrid(toIndex);
    RefreshVarLists();
}

void TQvelMainForm::RefreshCaption() {
    setWindowTitle(m_calc.CalcFileName().empty()
                       ? QString("Quorvel: New Calculation")
                       : "Quorvel: " + QString::fromStdString(m_calc.CalcFileName()));
}

void TQvelMainForm::CheckBtnClick() {
    Guarded([this] {
        // The model executes the text on screen, not an older copy.
        SyncExprText();
        const bool executed = m_calc.Execute();
        RefreshResult();
        RefreshStepsPanel(executed);
    });
}

void TQvelMainForm::ClearBtnClick() {
    Guarded([this] {
        QTextCursor cursor = ExprEdit->textCursor();
        if (cursor.hasSelection()) {
            // With a selection, Clear removes only the selection and keeps the result.
            cursor.removeSelectedText();
            return;
        }
        // Emptied as an edit, so the user can take it back with Undo.
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        // The model's expression is cleared too, and the result box shows the cleared result.
        m_calc.ClearExpression();
        RefreshResult();
    });
}

void TQvelMainForm::StoreBtnClick() {
    Guarded([this] {
        std::string name;
        if (!FromQString(VarNameCB->currentText(), name)) {
            // A name with a character FromQString cannot convert is refused, and the message names
            // the first such character.
            ShowError(ToWin1251Positional(
                UnmappableMessage(FirstUnmappableCharacter(VarNameCB->currentText()))));
            return;
        }
        SyncExprText();
        const bool stored = m_calc.Store(name);
        RefreshResult();
        // Store executes the expression: its steps are the last Execute's.
        RefreshStepsPanel(stored);
        if (!stored) {
            return;
        }
        RefreshVarLists();
        const std::string next = m_calc.DefaultVarName();
        if (!next.empty()) {
            // The next free default name is offered when there is one; otherwise the typed name
            // stays.
            VarNameCB->setEditText(ToQString(next));
        }
    });
}

void TQvelMainForm::VarListBoxDblClick() {
    const QListWidgetItem* item = VarListBox->currentItem();
    // A double click that leaves no item selected inserts nothing.
    if (item != nullptr && item->isSelected()) {
        InsertText(item->text());
    }
}

void TQvelMainForm::SyntaxMIClick(bool checked) {
    Settings().SyntaxHighlight = checked;
    m_highlighter->SetEnabled(checked);
    // Switching the highlight also marks the calculation modified.
    m_calc.SetCalcModified(true);
    SaveSettingsShowingFailure();
}

void TQvelMainForm::StepsDockToggled(bool shown) {
    // Steps are recorded only while the dock is shown.
    m_calc.SetRecordsSteps(shown);
    if (!shown || m_stepsDockPlaced) {
        return;
    }
    // First shown: to the right of the window, as tall as it, within the screen.
    m_stepsDockPlaced = true;
    // With the screen's right edge at 1919 and the window's frame ending at 1499, the dock would
    // run from 1500 to 1979; moveRight puts it at 1440 to 1919.
    QRect place(frameGeometry().topRight() + QPoint(1, 0), QSize(480, height()));
    if (const QScreen* screen = QGuiApplication::screenAt(pos() + QPoint(20, 20))) {
        const QRect room = screen->availableGeometry();
        if (place.right() > room.right()) {
            place.moveRight(room.right());
        }
        // Then cut to the screen's free area, such as when the window is taller than the room
        // left.
        place = place.intersected(room);
    }
    StepsDock->setGeometry(place);
}

void TQvelMainForm::RefreshStepsPanel(bool executed) {
    // Nothing is recorded while the dock is hidden, so there is nothing to show.
    if (!m_calc.RecordsSteps()) {
        return;
    }
    // The budget evaluates the same text again; an error has none, and was shown already.
    std::vector<BudgetInput> inputs;
    if (executed && !m_calc.LastResultIsError()) {
        ValuePtr result = NewValue("budget");
        m_calc.Budget(m_calc.ExprText(), *result, inputs);
    }
    m_stepsPanel->Show(m_calc.LastSteps(), std::move(inputs));
}

void TQvelMainForm::SelectInEditor(int line, int column, int length) {
    const QTextBlock block = ExprEdit->document()->findBlockByNumber(line - 1);
    // Lines and columns count from 1.
    if (!block.isValid() || column < 1) {
        return;
    }
    // The text may have been edited since: stay within the line.
    const int inLine = std::min(column - 1, block.length() - 1);
    length = std::clamp(length, 0, block.length() - 1 - inLine);
    GeneralPC->setCurrentWidget(ExprTab);
    QTextCursor cursor = ExprEdit->textCursor();
    cursor.setPosition(block.position() + inLine);
    cursor.setPosition(block.position() + inLine + length, QTextCursor::KeepAnchor);
    ExprEdit->setTextCursor(cursor);
    ExprEdit->ensureCursorVisible();
}

void TQvelMainForm::SelectStep(int index) {
    const std::vector<TraceStep>& steps = m_stepsPanel->Steps();
    if (index < 0 || index >= static_cast<int>(steps.size())) {
        return;
    }
    // A formula's steps stand in the formula's text: the editor shows the variable that read
    // it, the step before them one level up.
    while (index > 0 && steps[static_cast<std::size_t>(index)].Depth > 0) {
        --index;
    }
    const TraceStep& step = steps[static_cast<std::size_t>(index)];
    // The selection is as long as the step's action text.
    SelectInEditor(step.Line, step.Column, static_cast<int>(ToQString(step.Action).size()));
}

void TQvelMainForm::SelectBudgetInput(int index) {
    const std::vector<BudgetInput>& inputs = m_stepsPanel->Inputs();
    if (index < 0 || index >= static_cast<int>(inputs.size())) {
        return;
    }
    const BudgetInput& input = inputs[static_cast<std::size_t>(index)];
    int length = static_cast<int>(ToQString(input.Name).size());
    if (input.Name.empty()) {
        // A literal as written: its number, the deviation sign and the deviation.
        static const QRegularExpression literal(
            R"([\d.,]+(?:[eE][+-]?\d+)?\s*(?:\x{B1}|\+/-)\s*)"
            R"((?:\([^)]*\)|[\d.,]+(?:[eE][+-]?\d+)?))");
        const QTextBlock block = ExprEdit->document()->findBlockByNumber(input.Line - 1);
        const QRegularExpressionMatch match =
            literal.match(block.text(), input.Column - 1, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
        // A literal such as "1.5 ± 0.2" or "3 +/- (0.1)" is selected whole when it still stands at
        // its column; otherwise the input's text length is used.
        length = match.hasMatch() ? static_cast<int>(match.capturedLength())
                                  : static_cast<int>(ToQString(input.Text).size());
    }
    SelectInEditor(input.Line, input.Column, length);
}

void TQvelMainForm::HelpContentsExecute() {
    if (HelpViewer == nullptr) {
        // Created on first use and kept for later calls.
        HelpViewer = new THelpViewer(this);
    }
    // Help for the tab in use: the Variables tab has a section of its own.
    HelpViewer->ShowSection(GeneralPC->currentWidget() == VarTab ? "Variables" : "The window");
}

void TQvelMainForm::AboutActionExecute() {
    AboutBox->exec();
}

void TQvelMainForm::HomePageActionExecute() {
    if (!QDesktopServices::openUrl(QUrl(kHomePage))) {
        // openUrl failing is reported as having no Internet connection.
        ShowError(kNoInternet);
    }
}

void TQvelMainForm::ClipboardAction(const char* slot) {
    QWidget* focused = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focused); combo != nullptr) {
        // A combo box forwards to its line edit, which owns the clipboard slots.
        focused = combo->lineEdit();
    }
    // Both editors name their clipboard slots alike.
    if (qobject_cast<QPlainTextEdit*>(focused) != nullptr ||
        qobject_cast<QLineEdit*>(focused) != nullptr) {
        // Other widgets with focus are left alone.
        QMetaObject::invokeMethod(focused, slot);
    }
}

void TQvelMainForm::SaveSettingsShowingFailure() {
    try {
        SaveSettings();
    } catch (const SettingsIoError& failure) {
        // Only a settings write failure is caught here; anything else goes to the caller's
        // Guarded.
        ShowError(failure.what());
    }
}

void TQvelMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Moves before the window shows, such as the one to the saved position in FormCreate, are not
    // saved.
    if (!isVisible()) {
        return;
    }
    // Written only when the place really changed.
    if (x() != Settings().WindowLeft || y() != Settings().WindowTop) {
        Settings().WindowLeft = x();
        Settings().WindowTop = y();
        SaveSettingsShowingFailure();
    }
}

void TQvelMainForm::BuildHistoryMenu() {
    // The entries stand between the two separators; every rebuild starts from none.
    const QList<QAction*> actions = m_fileMenu->actions();
    const qsizetype first = actions.indexOf(m_historyStart) + 1;
    const qsizetype last = actions.indexOf(HistorySeparator);
    for (qsizetype i = first; i < last; ++i) {
        m_fileMenu->removeAction(actions[i]);
        // deleteLater, as a removed entry may be the action whose trigger is still running.
        actions[i]->deleteLater();
    }
    const std::vector<std::string> captions = HistoryCaptions(Settings());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* item = new QAction(QString::fromStdString(captions[i]), m_fileMenu);
        // Entries are numbered from 1, the slot OpenHistoryEntry takes.
        const int slot = static_cast<int>(i) + 1;
        item->setObjectName(QString("HistoryItem%1").arg(slot));
        connect(item, &QAction::triggered, this,
                [this, slot] { Guarded([&] { HistoryItemClick(slot); }); });
        m_fileMenu->insertAction(HistorySeparator, item);
    }
    // The separator shows only when there is history to close off.
    HistorySeparator->setVisible(!captions.empty());
}

void TQvelMainForm::FileNewExecute() {
    Guarded([this] {
        m_calc.New();
        ShowWholeCalculation();
        // Cleared after ShowWholeCalculation, whose SetCoreText marked the work modified.
        m_calc.SetCalcModified(false);
    });
}

bool TQvelMainForm::SaveBeforeReplacing() {
    // True when nothing needs saving or the answer is No; false only when Yes was answered and the
    // save did not happen.
    if (!m_calc.CalcModified() || !AskYesNo(kSaveQuestion, true)) {
        return true;
    }
    return FileSaveExecute();
}

void TQvelMainForm::FileOpenExecute() {
    Guarded([this] {
        // A "Yes" whose save did not happen still goes on to the Open dialog, as it always has.
        SaveBeforeReplacing();
        QFileDialog dialog(this, "Open Calculation", FileDialogDirectory(m_calc.CalcDir()));
        dialog.setObjectName("OpenDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile lets a name that does not exist through; OpenCalculationFile handles that case.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({"All Files (*)", "Calculations (*.clc)"});
        dialog.selectNameFilter("Calculations (*.clc)");
        dialog.setDefaultSuffix("clc");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return;
        }
        OpenCalculationFile(dialog.selectedFiles().constFirst());
    });
}

void TQvelMainForm::OpenCalculationFile(const QString& fileName) {
    Guarded([&] {
        // The model keeps the editor's text too: a file that is not read leaves it as it is.
        SyncExprText();
        const bool wasModified = m_calc.CalcModified();
        const std::string name = fileName.toStdString();
        // Read: the new calculation is shown as unmodified.
        if (m_calc.OpenFile(name)) {
            ShowWholeCalculation();
            m_calc.SetCalcModified(false);
        } else if (m_calc.CalcFileName() == name) {
            // A missing file becomes the current file, for a later Save; the work shown is
            // still unsaved, so closing still asks about it.
            RefreshCaption();
            m_calc.SetCalcModified(wasModified);
        } else {
            return;  // unreadable: the calculation, its name and the history stay
        }
        // The history menu is rebuilt for both outcomes that reach here.
        BuildHistoryMenu();
    });
}

void TQvelMainForm::OpenRequestedFile(const QString& fileName) {
    Guarded([&] {
        // Answering Yes and then failing to save keeps the current work and skips the open.
        if (SaveBeforeReplacing()) {
            OpenCalculationFile(fileName);
        }
    });
}

void TQvelMainForm::HandleRequest(const QString& fileName) {
    BringToFront();
    // An empty name only brings the window forward.
    if (!fileName.isEmpty()) {
        OpenRequestedFile(fileName);
        // The save question may have taken the activation: the window comes forward again.
        BringToFront();
    }
}

void TQvelMainForm::HistoryItemClick(int slot) {
    // Unsaved work is never replaced without the question Open asks.
    if (!SaveBeforeReplacing()) {
        return;
    }
    if (!m_calc.OpenHistoryEntry(slot)) {
        return;
    }
    ShowWholeCalculation();
    m_calc.SetCalcModified(false);
    BuildHistoryMenu();
}

bool TQvelMainForm::FileSaveExecute() {
    if (m_calc.CalcFileName().empty()) {
        // A calculation without a file name saves through the Save As dialog.
        return FileSaveAsExecute();
    }
    bool saved = false;
    Guarded([&] {
        SyncExprText();
        saved = m_calc.SaveFile();
    });
    // False when the save failed or threw.
    return saved;
}

bool TQvelMainForm::FileSaveAsExecute() {
    bool saved = false;
    Guarded([&] {
        QFileDialog dialog(this, "Save Calculation As", FileDialogDirectory(m_calc.CalcDir()));
        dialog.setObjectName("SaveDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({"AllFiles (*)", "Calculatons (*.clc)"});
        dialog.selectNameFilter("Calculatons (*.clc)");
        dialog.setDefaultSuffix("clc");
        if (!m_calc.CalcFileName().empty()) {
            // The dialog starts on the current file name, if any.
            dialog.selectFile(QString::fromStdString(m_calc.CalcFileName()));
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return;
        }
        SyncExprText();
        saved = m_calc.SaveFileAs(dialog.selectedFiles().constFirst().toStdString());
        // The caption and history menu are refreshed after the attempt.
        RefreshCaption();
        BuildHistoryMenu();
    });
    return saved;
}

void TQvelMainForm::closeEvent(QCloseEvent* event) {
    bool close = true;
    Guarded([&] { close = SaveBeforeReplacing(); });
    // "Yes" followed by a cancelled dialog or a failed write keeps the window and the work.
    if (close) {
        // When the answer was No the work is still modified and Guarded has just restarted the
        // timer; it is stopped before the copy is removed, so nothing is written after a chosen
        // close.
        m_recoveryTimer->stop();
        m_recovery.Remove();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace qv
