// The application object. Its event dispatch is the last boundary for exceptions: Qt does not let
// one cross its event loop, so whatever a handler did not catch itself ends here.
#pragma once

#include <QApplication>

namespace qv {

class QvelApplication : public QApplication {
    Q_OBJECT

public:
    QvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// How many exceptions reached the event loop (every handler should have caught its own).
    static long EscapedExceptions() { return s_escaped; }

private:
    static inline long s_escaped = 0;
};

}  // namespace qv
