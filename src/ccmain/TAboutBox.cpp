/*
 * Builds the about dialog: an icon, the product name in a larger bold font, the version and a
 * fixed description, above an OK button that accepts the dialog. The name and version labels are
 * kept as members and filled in showEvent, each time the dialog shows.
 */
#include "ccmain/TAboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    icon->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(this);
    m_product = product;
    product->setObjectName("ProductName");
    QFont large = product->font();
    // One and a half times the label's size: 10 points become 15.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    product->setFont(large);
    auto* version = new QLabel(this);
    m_version = version;
    version->setObjectName("Version");
    auto* comments = new QLabel("General purpose expression calculator", this);
    comments->setObjectName("Comments");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    for (QLabel* label : {product, version, comments}) {
        label->setAlignment(Qt::AlignCenter);
        // The text can be selected with the mouse, for copying.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    layout->addWidget(icon);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(comments);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutBox::showEvent(QShowEvent* event) {
    m_product->setText(QApplication::applicationName());
    m_version->setText("Version " + QApplication::applicationVersion());
    QDialog::showEvent(event);
}

}  // namespace qv
