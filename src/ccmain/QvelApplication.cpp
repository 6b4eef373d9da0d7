#include "ccmain/QvelApplication.h"

#include <exception>

#include "Globals/Messages.h"

namespace qv {

QvelApplication::QvelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ErrorException&) {
        // Shown where it was raised; the operation has ended.
    } catch (const std::exception& failure) {
        ShowError(failure.what());
    } catch (...) {
        ShowError("Unexpected internal failure");
    }
    return false;
}

}  // namespace qv
