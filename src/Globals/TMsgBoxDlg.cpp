#include "Globals/TMsgBoxDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "Globals/QtText.h"

namespace qv {

TMsgBoxDlg::TMsgBoxDlg(QWidget* mainWindow)
    : QDialog(mainWindow),
      m_mainWindow(mainWindow),
      Image1(new QLabel(this)),
      Image2(new QLabel(this)),
      Label1(new QLabel(this)),
      m_scroll(new QScrollArea(this)),
      OKBtn(new QPushButton("OK", this)),
      CancelBtn(new QPushButton("Cancel", this)) {
    setWindowTitle("Message Box");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TMsgBoxDlg::Prepare(const MessageContent& content) {
    Label1->setText(ToQString(content.LabelText));
}

void TMsgBoxDlg::ShowMessage(const MessageContent& content) {
    Prepare(content);
    CancelBtn->hide();
    exec();
}

bool TMsgBoxDlg::AskQuestion(const MessageContent& content) {
    Prepare(content);
    CancelBtn->show();
    return exec() == QDialog::Accepted;
}

}  // namespace qv
