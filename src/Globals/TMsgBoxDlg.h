// The message box: every message and yes/no question of the program, shown modally and centred
// on the main window. What it shows (the "Error!" heading, the lines) is decided by the message
// routines; this dialog only lays it out.
#pragma once

#include <QDialog>

#include "Globals/Messages.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace qv {

class TMsgBoxDlg : public QDialog, public MessagePresenter {
    Q_OBJECT

public:
    /// mainWindow: the window the box is centred on (may be null).
    explicit TMsgBoxDlg(QWidget* mainWindow);

    void ShowMessage(const MessageContent& content) override;
    bool AskQuestion(const MessageContent& content) override;

private:
    /// Lays the box out for content; buttons are set up by the callers.
    void Prepare(const MessageContent& content);

    QWidget* m_mainWindow;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Label1;
    QScrollArea* m_scroll;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

}  // namespace qv
