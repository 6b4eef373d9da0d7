#include "SelUnit/TSelectUnitDlg.h"

#include <QPushButton>
#include <QTreeWidget>

namespace qv {

TSelectUnitDlg::TSelectUnitDlg(QWidget* parent)
    : QDialog(parent),
      UnitsTV(new QTreeWidget(this)),
      OKBtn(new QPushButton("OK", this)),
      CancelBtn(new QPushButton("Cancel", this)) {
    setWindowTitle("Select Unit");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSelectUnitDlg::Execute() {
    m_selectedUnit.clear();
    RebuildTree();
    return exec() == QDialog::Accepted && !m_selectedUnit.empty();
}

void TSelectUnitDlg::RebuildTree() {}
void TSelectUnitDlg::UnitsTVExpanding(QTreeWidgetItem*) {}
void TSelectUnitDlg::UnitsTVCollapsed(QTreeWidgetItem*) {}
void TSelectUnitDlg::UnitsTVDblClick() {}

}  // namespace qv
