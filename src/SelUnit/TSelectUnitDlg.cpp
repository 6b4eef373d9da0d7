/*
 * Builds a modal unit picker over the catalogue. RebuildTree makes a root and closed category
 * nodes that show an expand indicator though they are empty. Opening a category fills it in
 * UnitsTVExpanding with its sorted unit names, and closing it deletes them in UnitsTVCollapsed, so
 * unit nodes exist only while their category is open. A double-click accepts on a unit and
 * otherwise expands the node and all below it. Execute then keeps the selected item's text only
 * when that item sits at level 2 and its text converts.
 */
#include "SelUnit/TSelectUnitDlg.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "Globals/QtText.h"
#include "Globals/Win1251.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {

namespace {

// IsCategory compares a level-1 node's parent with this text, so the root caption is also how
// categories are told apart.
const QString kRootText = QStringLiteral("Units");
constexpr QSize kClientSize{252, 395};
constexpr int kIndent = 19;
constexpr QSize kButtonSize{75, 22};  // the least a button gets; more when its caption needs it
constexpr int kButtonGap = 22;        // between OK and Cancel
constexpr int kTreeToButtons = 7;
constexpr int kBottomMargin = 5;

/// 0 for the root, 1 for a category, 2 for a unit.
int Level(const QTreeWidgetItem& item) {
    // Counts ancestors: "meter" under "Distance" under "Units" has two parents, so its level is 2.
    int level = 0;
    for (const QTreeWidgetItem* parent = item.parent(); parent != nullptr;
         parent = parent->parent()) {
        ++level;
    }
    return level;
}

bool IsCategory(const QTreeWidgetItem& item) {
    // Level 1 means parent() is non-null, so the text check never reaches a null parent.
    return Level(item) == 1 && item.parent()->text(0) == kRootText;
}

/// Opens item and every node below it; a category fills as it opens.
void ExpandAll(QTreeWidgetItem& item) {
    // Expanding comes first: for a category, the itemExpanded it raises fills the units before
    // childCount is read below.
    item.setExpanded(true);
    for (int i = 0; i < item.childCount(); ++i) {
        QTreeWidgetItem& child = *item.child(i);
        // Unit nodes have neither children nor an indicator, so the recursion stops at them.
        if (child.childCount() > 0 ||
            child.childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
            ExpandAll(child);
        }
    }
}

QPushButton* NewButton(QWidget* parent, const char* caption, QStyle::StandardPixmap picture,
                       const char* objectName) {
    auto* button = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(caption);
    // Only a floor; the layout may widen the button to fit its caption's size hint.
    button->setMinimumSize(kButtonSize);
    return button;
}

}  // namespace

// The object names set here are what the tests use to look the widgets up.
TSelectUnitDlg::TSelectUnitDlg(QWidget* parent)
    : QDialog(parent),
      UnitsTV(new QTreeWidget(this)),
      OKBtn(NewButton(this, "OK", QStyle::SP_DialogOkButton, "OKBtn")),
      CancelBtn(NewButton(this, "Cancel", QStyle::SP_DialogCancelButton, "CancelBtn")),
      m_categoryIcon(style()->standardIcon(QStyle::SP_DirIcon)),
      m_unitIcon(style()->standardIcon(QStyle::SP_FileIcon)) {
    setObjectName("SelectUnitDlg");
    setWindowTitle("Select Unit");

    UnitsTV->setObjectName("UnitsTV");
    UnitsTV->setToolTip("Doube-click to pick up unit");
    UnitsTV->setAccessibleName("Units");
    UnitsTV->setAccessibleDescription(UnitsTV->toolTip());
    UnitsTV->setHeaderHidden(true);
    UnitsTV->setColumnCount(1);
    UnitsTV->setIndentation(kIndent);
    UnitsTV->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens a node with everything below it or picks a unit; the view's own
    // toggling would close an open category instead.
    UnitsTV->setExpandsOnDoubleClick(false);
    // These signals fire however a node opens or closes (mouse, keyboard or setExpanded), so
    // filling a category on open never depends on how it was opened.
    connect(UnitsTV, &QTreeWidget::itemExpanded, this, &TSelectUnitDlg::UnitsTVExpanding);
    connect(UnitsTV, &QTreeWidget::itemCollapsed, this, &TSelectUnitDlg::UnitsTVCollapsed);
    connect(UnitsTV, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { UnitsTVDblClick(item); });

    // With Cancel as the default, Return in the dialog rejects it rather than accepting.
    CancelBtn->setDefault(true);
    // OK accepts whatever is selected; Execute decides afterwards whether that is a unit.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addSpacing(kButtonGap);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomMargin);
    layout->setSpacing(kTreeToButtons);
    layout->addWidget(UnitsTV);
    layout->addLayout(buttons);
    resize(kClientSize);
}

bool TSelectUnitDlg::Execute() {
    // Cleared first, so a cancelled or failed run leaves it empty even after an earlier pick.
    m_selectedUnit.clear();
    // Rebuilt on every call, so catalogue changes between calls show up and categories left open
    // by an earlier call start closed.
    RebuildTree();
    UnitsTV->setFocus();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    const QTreeWidgetItem* selected = SelectedItem();
    // OK on the root, on a category or with nothing selected yields false.
    if (selected == nullptr || Level(*selected) != 2) {
        return false;
    }
    std::string unit;
    if (!FromQString(selected->text(0), unit)) {
        return false;
    }
    m_selectedUnit = std::move(unit);
    return true;
}

QTreeWidgetItem* TSelectUnitDlg::SelectedItem() const {
    const QList<QTreeWidgetItem*> selected = UnitsTV->selectedItems();
    // Selection is single, so the first selected item is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

void TSelectUnitDlg::RebuildTree() {
    UnitsTV->clear();
    auto* root = new QTreeWidgetItem(UnitsTV, QStringList(kRootText));
    // Categories get this indicator because they have no children until opened; without it the
    // view would offer no way to open them.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    for (const std::string& category : Catalogue().Categories) {
        auto* node = new QTreeWidgetItem(root, QStringList(ToQString(category)));
        node->setIcon(0, m_categoryIcon);
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // This raises itemExpanded for the root, which IsCategory rejects, so nothing is filled.
    root->setExpanded(true);
}

void TSelectUnitDlg::UnitsTVExpanding(QTreeWidgetItem* item) {
    // The root and unit nodes also reach this slot and are ignored.
    if (!IsCategory(*item)) {
        return;
    }
    std::string category;
    if (!FromQString(item->text(0), category)) {
        return;
    }
    QStringList names;
    for (const auto& unit : Catalogue().Units) {
        // Case is ignored, so a unit whose category text differs only in case still lands under
        // this category.
        if (SameTextIgnoringCase(unit->Category, category)) {
            names.append(ToQString(unit->Name));
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator acts as the less-than; names equal under collation keep their catalogue order.
    std::stable_sort(names.begin(), names.end(), collator);
    // Only a closed category is empty; never list its units twice.
    qDeleteAll(item->takeChildren());
    for (const QString& name : names) {
        auto* node = new QTreeWidgetItem(item, QStringList(name));
        node->setIcon(0, m_unitIcon);
    }
}

void TSelectUnitDlg::UnitsTVCollapsed(QTreeWidgetItem* item) {
    if (IsCategory(*item)) {
        // The category keeps its ShowIndicator policy, so it can be opened again and refilled.
        qDeleteAll(item->takeChildren());
    }
}

void TSelectUnitDlg::UnitsTVDblClick(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    if (Level(*item) == 2) {
        // Execute reads the selection, which the click before the double-click has already set to
        // this unit.
        accept();
    } else {
        // An open category stays open here because the view's own double-click toggling is turned
        // off.
        ExpandAll(*item);
    }
}

}  // namespace qv
