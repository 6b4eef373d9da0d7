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
};

}  // namespace qv
