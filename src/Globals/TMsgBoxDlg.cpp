#include "Globals/TMsgBoxDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "Globals/QtText.h"

namespace qv {

namespace {

// The box's geometry in pixels of its client area.
constexpr int kDesignWidth = 467;  // the narrowest the box gets
constexpr int kBaseHeight = 128;   // picture, margins and buttons around the lines
constexpr int kPictureSize = 32;
constexpr QPoint kPicturePos{8, 8};  // both pictures take this place
constexpr QPoint kTextPos{56, 48};   // top left of the text's first character
constexpr int kTextRightMargin = 16;
constexpr int kTextBottomMargin = 8;  // between the text and the buttons
constexpr int kButtonBottomGap = 20;  // between the buttons and the bottom edge
constexpr int kButtonGap = 20;        // between "Yes" and "No"
constexpr QSize kOkSize{58, 25};      // the least a button gets; more when its caption needs it
constexpr QSize kCancelSize{57, 25};
// Room left on the screen for the frame the window manager puts around the box.
constexpr QSize kFrameAllowance{32, 64};

/// The label text as the box shows it: line breaks of any kind as one break, and no empty line
/// after the last one (every line of the message ends in a line break).
QString DisplayText(const std::string& labelText) {
    QString text = ToQString(labelText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

/// The blank the text view keeps around its text.
int TextMargin(const QPlainTextEdit& text) {
    return static_cast<int>(std::ceil(text.document()->documentMargin()));
}

QLabel* NewPicture(QWidget* parent, QStyle::StandardPixmap picture, const char* objectName,
                   const char* accessibleName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setGeometry(QRect(kPicturePos, QSize(kPictureSize, kPictureSize)));
    label->setPixmap(parent->style()->standardIcon(picture).pixmap(
        QSize(kPictureSize, kPictureSize), parent->devicePixelRatioF()));
    return label;
}

}  // namespace

TMsgBoxDlg::TMsgBoxDlg(QWidget* mainWindow)
    : QDialog(mainWindow),
      m_mainWindow(mainWindow),
      Image1(NewPicture(this, QStyle::SP_MessageBoxInformation, "Image1", "Information")),
      Image2(NewPicture(this, QStyle::SP_MessageBoxQuestion, "Image2", "Question")),
      Label1(new QPlainTextEdit(this)),
      OKBtn(new QPushButton("OK", this)),
      CancelBtn(new QPushButton("Cancel", this)) {
    setObjectName("MsgBoxDlg");
    setWindowTitle("Message Box");

    // The text looks like a plain label until it is larger than the screen allows: no frame,
    // the dialog's background. Its margin stays: the text's box is placed out by it.
    Label1->setObjectName("Label1");
    Label1->setAccessibleName("Message");
    Label1->setReadOnly(true);
    Label1->setUndoRedoEnabled(false);
    Label1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Label1->setTabChangesFocus(true);
    Label1->setFrameShape(QFrame::NoFrame);
    QPalette palette = Label1->palette();
    palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    Label1->setPalette(palette);

    OKBtn->setObjectName("OKBtn");
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, Label1);
}

int TMsgBoxDlg::LineHeight() const {
    const int textHeight = fontMetrics().size(Qt::TextSingleLine, QStringLiteral("TTT")).height();
    return static_cast<int>(std::lround(1.5 * textHeight));
}

int TMsgBoxDlg::TextWidth(const QString& text) const {
    const QFontMetrics metrics = Label1->fontMetrics();
    int widest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start)));
        start = end + 1;
    }
    // The layout keeps the document's margin on either side, and the caret needs room after
    // the end of the widest line.
    return widest + 2 * TextMargin(*Label1) + Label1->cursorWidth();
}

QRect TMsgBoxDlg::ScreenArea() const {
    const QScreen* screen = m_mainWindow != nullptr ? m_mainWindow->screen() : this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void TMsgBoxDlg::Prepare(const MessageContent& content) {
    const QString text = DisplayText(content.LabelText);
    Label1->setPlainText(text);

    // The height is by the number of lines; the width grows to show the longest line whole.
    // Neither may pass the screen: what does not fit then scrolls.
    const QRect screenArea = ScreenArea();
    const QSize largest = screenArea.isValid() ? screenArea.size() - kFrameAllowance
                                               : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int height = LineHeight() * content.LineCount + kBaseHeight;
    // The text's box stands out by its margin, so the first character stands where it should.
    const QPoint textBoxPos = kTextPos - QPoint(TextMargin(*Label1), TextMargin(*Label1));
    int width = std::max(kDesignWidth, textBoxPos.x() + TextWidth(text) + kTextRightMargin);
    if (height > largest.height()) {
        height = largest.height();
        // Room for the vertical scroll bar, so that it does not hide the ends of the lines.
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Label1);
    }
    width = std::min(width, largest.width());
    setFixedSize(width, height);

    Image1->setVisible(!content.IsQuestion);
    Image2->setVisible(content.IsQuestion);

    // Buttons: at least their designed size, as large as their captions need.
    OKBtn->setText(content.IsQuestion ? "Yes" : "OK");
    CancelBtn->setText("No");
    OKBtn->setAccessibleName(OKBtn->text());
    CancelBtn->setAccessibleName(CancelBtn->text());
    OKBtn->resize(kOkSize.expandedTo(OKBtn->sizeHint()));
    CancelBtn->resize(kCancelSize.expandedTo(CancelBtn->sizeHint()));
    if (content.IsQuestion) {
        OKBtn->move((width - OKBtn->width() - CancelBtn->width() - kButtonGap) / 2,
                    height - OKBtn->height() - kButtonBottomGap);
        CancelBtn->move(width / 2, height - CancelBtn->height() - kButtonBottomGap);
    } else {
        OKBtn->move((width - OKBtn->width()) / 2, height - OKBtn->height() - kButtonBottomGap);
    }
    CancelBtn->setVisible(content.IsQuestion);

    const int buttonsTop = content.IsQuestion ? std::min(OKBtn->y(), CancelBtn->y()) : OKBtn->y();
    Label1->setGeometry(textBoxPos.x(), textBoxPos.y(), width - textBoxPos.x() - kTextRightMargin,
                        std::max(0, buttonsTop - kTextBottomMargin - textBoxPos.y()));
    Label1->horizontalScrollBar()->setValue(0);
    Label1->verticalScrollBar()->setValue(0);
    CentreOnMainWindow();
}

void TMsgBoxDlg::CentreOnMainWindow() {
    // Placed by the client areas: the window manager's frame is not known before the box shows.
    const QRect screenArea = ScreenArea();
    QRect box(QPoint(), size());
    box.moveCenter(m_mainWindow != nullptr ? m_mainWindow->window()->geometry().center()
                                           : screenArea.center());
    // A box wider than the main window may not leave the screen on either side; half the room
    // for the frame is kept on each side.
    if (screenArea.isValid()) {
        const int sideRoom = kFrameAllowance.width() / 2;
        const int topRoom = kFrameAllowance.height() / 2;
        const QRect room =
            screenArea.marginsRemoved(QMargins(sideRoom, topRoom, sideRoom, topRoom));
        box.moveLeft(std::max(room.left(), std::min(box.left(), room.right() + 1 - box.width())));
        box.moveTop(std::max(room.top(), std::min(box.top(), room.bottom() + 1 - box.height())));
    }
    setGeometry(box);
}

void TMsgBoxDlg::SetDefaultButton(QPushButton* button) {
    OKBtn->setDefault(button == OKBtn);
    CancelBtn->setDefault(button == CancelBtn);
    button->setFocus();
}

void TMsgBoxDlg::ShowMessage(const MessageContent& content) {
    // A message that arrives while the box is open (from a timer, say) gets a box of its own
    // rather than being lost.
    if (isVisible()) {
        TMsgBoxDlg nested(m_mainWindow);
        nested.ShowMessage(content);
        return;
    }
    Prepare(content);
    SetDefaultButton(OKBtn);
    exec();
    Label1->clear();
}

bool TMsgBoxDlg::AskQuestion(const MessageContent& content) {
    if (isVisible()) {
        TMsgBoxDlg nested(m_mainWindow);
        return nested.AskQuestion(content);
    }
    Prepare(content);
    SetDefaultButton(content.YesDefault ? OKBtn : CancelBtn);
    // "No" also when the box is closed in any other way (close button, Escape).
    const bool yes = exec() == QDialog::Accepted;
    Label1->clear();
    return yes;
}

void TMsgBoxDlg::keyPressEvent(QKeyEvent* event) {
    // Ctrl+C on the buttons copies the whole message; in the text it copies the selection.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(Label1->toPlainText());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qv
