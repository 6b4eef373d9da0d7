// The about box: the product's name and version and what it is.
#pragma once

#include <QDialog>

namespace qv {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent);
};

}  // namespace qv
