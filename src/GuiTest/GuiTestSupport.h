// Helpers of the GUI tests: readable QStrings in failure messages, and answering modal dialogs
// from the test without ever hanging it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qv::testing {

/// Answers the next modal dialog of type Dialog with answer, once it is the active modal widget.
/// A dialog still open after timeoutMs is rejected and the test fails, so no test hangs.
/// Returns a flag that becomes true once the answer was given.
template <typename Dialog>
std::shared_ptr<bool> AnswerModal(std::function<void(Dialog&)> answer, int timeoutMs = 5000) {
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog != nullptr && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *answered = true;
            answer(*dialog);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className() << " within "
                          << timeoutMs << " ms";
            if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
        }
    });
    timer->start();
    return answered;
}

/// Shows the window and waits until it is active (under Xvfb there is no window manager to
/// activate it).
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    window.raise();
    return QTest::qWaitForWindowExposed(&window) &&
           (QGuiApplication::platformName() != "xcb" || QTest::qWaitForWindowActive(&window));
}

}  // namespace qv::testing
