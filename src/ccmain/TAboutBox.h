// The about box: the product's name and version and what it is.
#pragma once

#include <QDialog>

class QLabel;

namespace qv {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent);

protected:
    /// Name and version are read when the box shows: the application sets them after start.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_product;
    QLabel* m_version;
};

}  // namespace qv
