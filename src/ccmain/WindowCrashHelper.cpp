// A window that is about to be killed, for the GUI tests of the recovery copy: it stores
// x = 6 * 7, saves under the file name it is given (if any), types "x + 1", waits until its
// recovery copy is on disk, prints "ready" and runs until it is killed.
//
//   window_crash_helper [FILE]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "Gl1/Startup.h"
#include "Globals/TSettings.h"
#include "ccmain/ExpressionEditor.h"
#include "ccmain/TQvelMainForm.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir settings;
    QApplication app(argc, argv);
    qv::StartUp();
    qv::SetSettingsPath(QDir(settings.path()).filePath("config.qvd").toStdString());

    qv::TQvelMainForm form;
    form.show();
    auto* editor = form.findChild<qv::ExpressionEditor*>("ExprEdit");
    editor->setPlainText("6 * 7");
    form.findChild<QComboBox*>("VarNameCB")->setEditText("x");
    form.StoreBtnClick();
    if (argc > 1 && !form.Model().SaveFileAs(argv[1])) {
        return 1;
    }
    editor->setPlainText("x + 1");

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form.Recovery().Exists()) {
            poll.stop();
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    poll.start(20);
    return QApplication::exec();
}
