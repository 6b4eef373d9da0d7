// The unit selection dialog: a tree of the catalogue's categories and their units, filled as
// a category opens; the chosen unit's long name is handed back.
#pragma once

#include <QDialog>

#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace qv {

class TSelectUnitDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSelectUnitDlg(QWidget* parent);

    /// Shows the dialog modally. True when it closed with OK and a unit was selected;
    /// SelectedUnit then holds its long name (Windows-1251), otherwise it is empty.
    bool Execute();
    const std::string& SelectedUnit() const { return m_selectedUnit; }

private:
    void RebuildTree();
    void UnitsTVExpanding(QTreeWidgetItem* item);
    void UnitsTVCollapsed(QTreeWidgetItem* item);
    void UnitsTVDblClick();

    QTreeWidget* UnitsTV;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    std::string m_selectedUnit;
};

}  // namespace qv
