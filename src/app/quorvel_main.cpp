// The desktop program: one window per user. A second start hands its request (come to the
// front, open the file it was given) to the running window and ends.
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "Globals/TMsgBoxDlg.h"
#include "ccmain/QvelApplication.h"
#include "ccmain/SingleInstance.h"
#include "ccmain/TQvelMainForm.h"

namespace {

/// Without a display Qt would abort with a long message; one line says what to do instead.
bool HaveDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    // The version needs no window, nor a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::fputs("Quorvel " QUORVEL_VERSION "\n", stdout);
            return 0;
        }
    }
    if (!HaveDisplay()) {
        std::fputs("quorvel: no display to show the window on; for the terminal use quorvel-cli\n",
                   stderr);
        return 1;
    }
    qv::QvelApplication app(argc, argv);
    QApplication::setApplicationName("Quorvel");
    QApplication::setApplicationVersion(QUORVEL_VERSION);
    QApplication::setDesktopFileName("quorvel");

    QCommandLineParser parser;
    parser.setApplicationDescription("General purpose expression calculator");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("file", "A calculation file (.clc) to open.", "[file]");
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    const QString fileName = files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();

    qv::SingleInstance instance;
    if (instance.HandOver(fileName)) {
        return 0;
    }
    qv::TQvelMainForm form;
    form.show();
    instance.Listen([&form](const QString& requested) { form.HandleRequest(requested); });
    // Work left by a window that did not close normally comes first; a file asked for then
    // asks whether to save it, as Open does.
    form.OfferRecovery();
    if (!fileName.isEmpty()) {
        form.OpenRequestedFile(fileName);
    }
    return QApplication::exec();
}
