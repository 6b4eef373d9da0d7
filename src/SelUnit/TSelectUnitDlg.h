// The unit selection dialog: a tree of the catalogue's categories and their units, filled as
// a category opens; the chosen unit's long name is handed back.
#pragma once

#include <QDialog>
#include <QIcon>

#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace qv {

/// The tree has three levels: the root "Units", the categories in the catalogue's order, and
/// under an open category the long names of its units, sorted in the locale's order. A
/// category's units exist only while it is open. Cancel is the default button.
class TSelectUnitDlg : public QDialog {
    Q_OBJECT

public:
    explicit TSelectUnitDlg(QWidget* parent);

    /// Shows the dialog modally. True when it closed with OK and a unit was selected;
    /// SelectedUnit then holds its long name (Windows-1251), otherwise it is empty.
    bool Execute();
    const std::string& SelectedUnit() const { return m_selectedUnit; }

private:
    /// Root and categories afresh from the catalogue, categories closed.
    void RebuildTree();
    /// Fills a category that opened with its units.
    void UnitsTVExpanding(QTreeWidgetItem* item);
    /// Empties a category that closed; it keeps its indicator, so it can open again.
    void UnitsTVCollapsed(QTreeWidgetItem* item);
    /// A unit closes the dialog with OK; any other node opens with everything below it.
    void UnitsTVDblClick(QTreeWidgetItem* item);
    /// The selected node; null when there is none.
    QTreeWidgetItem* SelectedItem() const;

    QTreeWidget* UnitsTV;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QIcon m_categoryIcon;
    QIcon m_unitIcon;
    std::string m_selectedUnit;
};

}  // namespace qv
