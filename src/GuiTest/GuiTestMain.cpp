// The main function of every GUI test executable. Listing the cases (CTest does it at build
// time) needs no display; running them needs a QApplication, on the X server of $DISPLAY when
// there is one (focus, clipboard and activation are then real), else offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "Gl1/Startup.h"
#include "Globals/TSettings.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", haveDisplay ? "xcb" : "offscreen");
    }
    // Settings, recovery copies and the single-instance socket of a test stay in its own folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath("state").toUtf8());
    const QString runtime = QDir(home.path()).filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

    QApplication app(argc, argv);
    std::fprintf(stderr, "GUI tests on the Qt platform \"%s\"%s\n",
                 QGuiApplication::platformName().toUtf8().constData(),
                 QGuiApplication::platformName() == "xcb"
                     ? (" (X server " + qgetenv("DISPLAY").toStdString() + ")").c_str()
                     : "");
    qv::StartUp();
    qv::SetSettingsPath(QDir(home.path()).filePath("config.qvd").toStdString());
    return RUN_ALL_TESTS();
}
