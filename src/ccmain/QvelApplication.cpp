/*
 * Every event dispatch runs inside a try block. An exception a handler left uncaught is counted in
 * s_escaped and, unless it is an ErrorException, shown with ShowError; the event is then reported
 * as not handled.
 */
#include "ccmain/QvelApplication.h"

#include <exception>

#include "Globals/Messages.h"

namespace qv {

QvelApplication::QvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // An ErrorException's message has already been shown, so it is only counted.
        return QApplication::notify(receiver, event);
    } catch (const ErrorException&) {
        // Shown where it was raised; the operation has ended.
        ++s_escaped;
    } catch (const std::exception& failure) {
        ++s_escaped;
        ShowError(failure.what());
    } catch (...) {
        ++s_escaped;
        ShowError("Unexpected internal failure");
    }
    return false;
}

}  // namespace qv
