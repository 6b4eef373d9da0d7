// The message box: every message and yes/no question of the program, shown modally and centred
// on the main window. What it shows (the "Error!" heading, the lines) is decided by the message
// routines; this dialog only lays it out.
#pragma once

#include <QDialog>

#include "Globals/Messages.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv {

/// The box is as tall as the message's line count asks and grows wider for a long line; what
/// the screen cannot hold scrolls. The text can be selected and copied; Ctrl+C on the buttons
/// copies all of it.
class TMsgBoxDlg : public QDialog, public MessagePresenter {
    Q_OBJECT

public:
    /// mainWindow: the window the box is centred on (may be null).
    explicit TMsgBoxDlg(QWidget* mainWindow);

    void ShowMessage(const MessageContent& content) override;
    bool AskQuestion(const MessageContent& content) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Lays the box out for content: text, picture, size, place; buttons are set up by the
    /// callers.
    void Prepare(const MessageContent& content);
    /// Line height of the box: 1.5 times the height of a line of text, rounded.
    int LineHeight() const;
    /// The width the text takes unscrolled: its widest line with the view's margins.
    int TextWidth(const QString& text) const;
    /// The screen area the box must stay within.
    QRect ScreenArea() const;
    void CentreOnMainWindow();
    /// Makes button the default one and the one that has the focus when the box opens.
    void SetDefaultButton(QPushButton* button);

    QWidget* m_mainWindow;
    QLabel* Image1;
    QLabel* Image2;
    /// Read-only text rather than a label: it selects, copies and scrolls, and lays out a
    /// line of a hundred thousand characters a few times faster than a selectable label.
    QPlainTextEdit* Label1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace qv
