/*
 * Drives the unit dialog through its modal loop. Each test builds a dialog, gives AnswerModal a
 * callback that works on the shown dialog, then calls Execute and checks the returned flag, the
 * answered flag and SelectedUnit. Inside the callback, helpers find widgets by object name, walk
 * nodes by caption path and send real clicks and keys through QTest. Dump renders the tree as
 * text, which is compared with Expected, built from the catalogue's category list.
 */
#include "SelUnit/TSelectUnitDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>

#include "Globals/QtText.h"
#include "GuiTest/GuiTestSupport.h"
#include "UnitsDef/UnitCatalogue.h"

namespace qv {
namespace {

using testing::AnswerModal;

/// The tree as the user sees it, one node a line, indented by level: " +" marks a node that
/// can open, " -" an open one.
void DumpNode(const QTreeWidgetItem& item, int level, QString& out) {
    // Two spaces per level: a unit at level 2 gets four, matching the indentation that Expected
    // writes.
    out += QString(2 * level, ' ') + item.text(0);
    // Open is tested first: the open root shows " -", a closed category shows " +" through its
    // indicator, and a unit shows neither.
    if (item.isExpanded()) {
        out += " -";
    } else if (item.childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
               item.childCount() > 0) {
        out += " +";
    }
    out += '\n';
    for (int i = 0; i < item.childCount(); ++i) {
        DumpNode(*item.child(i), level + 1, out);
    }
}

QString Dump(const QTreeWidget& tree) {
    QString out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        DumpNode(*tree.topLevelItem(i), 0, out);
    }
    return out;
}

/// The dump of a tree whose root is open with the catalogue's categories, the given ones open
/// with the given units.
QString Expected(const std::map<QString, QStringList>& open = {}) {
    // Assumes the root is open and the categories are in catalogue order; a category missing from
    // the map is listed closed with no children, since the dialog keeps closed categories empty.
    QString out = "Units -\n";
    for (const std::string& name : Catalogue().Categories) {
        const QString category = ToQString(name);
        const auto units = open.find(category);
        if (units == open.end()) {
            out += "  " + category + " +\n";
            continue;
        }
        out += "  " + category + " -\n";
        for (const QString& unit : units->second) {
            out += "    " + unit + "\n";
        }
    }
    return out;
}

QTreeWidget& Tree(QDialog& dialog) {
    return *dialog.findChild<QTreeWidget*>("UnitsTV");
}

QPushButton& Button(QDialog& dialog, const char* name) {
    return *dialog.findChild<QPushButton*>(name);
}

/// The node at path from the root ("Units", "Distance", "meter"); null when there is none.
QTreeWidgetItem* Node(QTreeWidget& tree, const QStringList& path) {
    // A null node stands for the tree itself, so the first path element is matched against
    // top-level items.
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = node == nullptr ? tree.topLevelItemCount() : node->childCount();
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* candidate = node == nullptr ? tree.topLevelItem(i) : node->child(i);
            if (candidate->text(0) == text) {
                next = candidate;
            }
        }
        if (next == nullptr) {
            // The failure is non-fatal; the null return is caught by the ASSERT_NE in DoubleClick
            // and Key, or by a crash when dereferenced directly.
            ADD_FAILURE() << "no node " << path.join('/').toStdString();
            return nullptr;
        }
        node = next;
    }
    return node;
}

void DoubleClick(QTreeWidget& tree, QTreeWidgetItem* item) {
    // ASSERT_NE inside a void helper returns only from this helper; the test goes on.
    ASSERT_NE(item, nullptr);
    // Scrolling first makes the item's rectangle lie inside the viewport, so the clicks land on
    // it.
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    // The view takes a double-click only on the node that the first click pressed.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    // Releases the button pressed by the double-click, so the view ends with no press pending.
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);
}

void Key(QTreeWidget& tree, QTreeWidgetItem* item, Qt::Key key) {
    ASSERT_NE(item, nullptr);
    // The key acts on the current item: Right opens a closed node and Left closes an open one.
    tree.setCurrentItem(item);
    QTest::keyClick(&tree, key);
}

bool SamePicture(const QIcon& a, const QIcon& b) {
    // QIcon has no value equality, so the two icons are compared as rendered 16-pixel images.
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

const QStringList kTemperature = {"celsius", "fahrenheit", "kelvin", "rankine"};

TEST(TSelectUnitDlg, OpensOnTheRootWithEveryCategoryClosed) {
    // Pins the category count that the dump comparisons rest on.
    ASSERT_EQ(Catalogue().Categories.size(), 21u);
    TSelectUnitDlg dialog(nullptr);
    QString tree;
    auto answered = AnswerModal<TSelectUnitDlg>([&](TSelectUnitDlg& shown) {
        tree = Dump(Tree(shown));
        auto& units = Tree(shown);
        EXPECT_EQ(shown.windowTitle(), "Select Unit");
        EXPECT_EQ(units.toolTip(), "Doube-click to pick up unit");
        EXPECT_EQ(units.accessibleName(), "Units");
        // RebuildTree gives only categories and units an icon.
        EXPECT_TRUE(units.topLevelItem(0)->icon(0).isNull()) << "the root has no picture";
        EXPECT_FALSE(Node(units, {"Units", "Distance"})->icon(0).isNull());
        EXPECT_EQ(Button(shown, "OKBtn").text(), "OK");
        EXPECT_EQ(Button(shown, "OKBtn").accessibleName(), "OK");
        EXPECT_EQ(Button(shown, "CancelBtn").text(), "Cancel");
        EXPECT_EQ(Button(shown, "CancelBtn").accessibleName(), "Cancel");
        EXPECT_TRUE(Button(shown, "CancelBtn").isDefault());
        EXPECT_FALSE(Button(shown, "OKBtn").isDefault());
        for (const char* name : {"OKBtn", "CancelBtn"}) {
            // The minimum button size is only a floor; this checks that the layout grows each
            // button to its caption's size hint.
            EXPECT_GE(Button(shown, name).width(), Button(shown, name).sizeHint().width())
                << name << "'s caption is cut off";
        }
        // Rejecting ends exec, so Execute returns false.
        shown.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(*answered);
    EXPECT_EQ(tree, Expected());
}

TEST(TSelectUnitDlg, FillsACategoryAsItOpensAndEmptiesItAsItCloses) {
    TSelectUnitDlg dialog(nullptr);
    QStringList steps;
    bool distinctPictures = false;
    auto answered = AnswerModal<TSelectUnitDlg>([&](TSelectUnitDlg& shown) {
        auto& units = Tree(shown);
        Key(units, Node(units, {"Units", "Temperature"}), Qt::Key_Right);
        steps << Dump(units);
        distinctPictures = !SamePicture(Node(units, {"Units", "Temperature"})->icon(0),
                                        Node(units, {"Units", "Temperature", "kelvin"})->icon(0));
        // Closing deletes the units, so the second dump must equal the all-closed tree.
        Key(units, Node(units, {"Units", "Temperature"}), Qt::Key_Left);
        steps << Dump(units);
        // Reopening fills the category once more; the expected dump shows no unit twice.
        Key(units, Node(units, {"Units", "Temperature"}), Qt::Key_Right);
        steps << Dump(units);
        // Units show in alphabetical order, whatever their order in the catalogue.
        Key(units, Node(units, {"Units", "Time"}), Qt::Key_Right);
        steps << Dump(units);
        shown.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(*answered);
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps[0], Expected({{"Temperature", kTemperature}}));
    EXPECT_EQ(steps[1], Expected());
    EXPECT_EQ(steps[2], Expected({{"Temperature", kTemperature}}));
    EXPECT_EQ(steps[3], Expected({{"Temperature", kTemperature},
                                  {"Time",
                                   {"century", "day", "decade", "hour", "microsecond",
                                    "millisecond", "minute", "nanosecond", "second"}}}));
    EXPECT_TRUE(distinctPictures);
}

TEST(TSelectUnitDlg, DoubleClickOpensANodeWithAllBelowItAndPicksAUnit) {
    const QStringList distance = {"centimeter", "foot", "inch",       "kilometer", "meter",
                                  "micrometer", "mile", "millimeter", "yard"};
    TSelectUnitDlg dialog(nullptr);
    QStringList steps;
    int unitsShown = 0;
    auto answered = AnswerModal<TSelectUnitDlg>([&](TSelectUnitDlg& shown) {
        auto& units = Tree(shown);
        // A double-click on a closed category opens it through ExpandAll instead of accepting.
        DoubleClick(units, Node(units, {"Units", "Distance"}));
        steps << Dump(units);
        // Again on the open category: it stays open rather than closing.
        DoubleClick(units, Node(units, {"Units", "Distance"}));
        steps << Dump(units);
        // Opening the root this way opens every category, so the units counted equal the
        // catalogue's unit count only when each unit lands in exactly one listed category.
        DoubleClick(units, Node(units, {"Units"}));
        for (int i = 0; i < units.topLevelItem(0)->childCount(); ++i) {
            unitsShown += units.topLevelItem(0)->child(i)->childCount();
        }
        EXPECT_TRUE(shown.isVisible()) << "only a unit closes the dialog";
        // A unit at level 2 accepts the dialog; Execute then hands back "meter".
        DoubleClick(units, Node(units, {"Units", "Distance", "meter"}));
        if (shown.isVisible()) {
            ADD_FAILURE() << "double-clicking a unit left the dialog open";
            shown.reject();
        }
    });
    EXPECT_TRUE(dialog.Execute());
    ASSERT_TRUE(*answered);
    EXPECT_EQ(dialog.SelectedUnit(), "meter");
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0], Expected({{"Distance", distance}}));
    EXPECT_EQ(steps[1], Expected({{"Distance", distance}}));
    EXPECT_EQ(unitsShown, static_cast<int>(Catalogue().Units.size()));
}

TEST(TSelectUnitDlg, YieldsAUnitOnlyWhenClosedWithOkOnAUnit) {
    enum class Close { OkButton, CancelButton, CloseButton, Escape, Return };
    const struct {
        const char* name;
        QStringList selected;  // empty: nothing selected
        Close close;
        bool picked;
    } rows[] = {
        {"OK on a unit", {"Units", "Distance", "meter"}, Close::OkButton, true},
        {"OK on a category", {"Units", "Distance"}, Close::OkButton, false},
        {"OK on the root", {"Units"}, Close::OkButton, false},
        {"OK with nothing selected", {}, Close::OkButton, false},
        {"Cancel on a unit", {"Units", "Distance", "meter"}, Close::CancelButton, false},
        {"the window's close button", {"Units", "Distance", "meter"}, Close::CloseButton, false},
        {"Escape", {"Units", "Distance", "meter"}, Close::Escape, false},
        {"Return presses the default button, Cancel",
         {"Units", "Distance", "meter"},
         Close::Return,
         false},
    };
    // One dialog for all rows: each Execute starts afresh, whatever the last one picked.
    TSelectUnitDlg dialog(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto answered = AnswerModal<TSelectUnitDlg>([&](TSelectUnitDlg& shown) {
            auto& units = Tree(shown);
            if (!row.selected.isEmpty()) {
                // The first two path elements name the category to open so its unit nodes exist;
                // for the root path this opens the already open root.
                Node(units, row.selected.mid(0, 2))->setExpanded(true);
                // In single-selection mode setting the current item also selects it; with an empty
                // path nothing is selected after the rebuild.
                units.setCurrentItem(Node(units, row.selected));
            }
            // Clicks and keys reach the dialog reliably only once its window is active.
            shown.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
            switch (row.close) {
                case Close::OkButton:
                    QTest::mouseClick(&Button(shown, "OKBtn"), Qt::LeftButton);
                    break;
                case Close::CancelButton:
                    QTest::mouseClick(&Button(shown, "CancelBtn"), Qt::LeftButton);
                    break;
                case Close::CloseButton:
                    // Closing a dialog through its window rejects it, so no unit is picked.
                    shown.close();
                    break;
                case Close::Escape:
                    QTest::keyClick(&units, Qt::Key_Escape);
                    break;
                case Close::Return:
                    // The tree does not consume Return, so the dialog presses its default button,
                    // Cancel.
                    QTest::keyClick(&units, Qt::Key_Return);
                    break;
            }
            if (shown.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                shown.reject();
            }
        });
        EXPECT_EQ(dialog.Execute(), row.picked);
        ASSERT_TRUE(*answered);
        EXPECT_EQ(dialog.SelectedUnit(), row.picked ? "meter" : "");
    }
}

/// Adds rows to the process-wide catalogue for one test and builds it afresh afterwards.
class ExtraUnits {
public:
    ExtraUnits() = default;
    // Rebuilding in the destructor drops rows added by AddUnit even when the test fails early.
    ~ExtraUnits() { Catalogue().BuildUnitCatalogue(); }
    ExtraUnits(const ExtraUnits&) = delete;
    ExtraUnits& operator=(const ExtraUnits&) = delete;
};

TEST(TSelectUnitDlg, ReadsTheCatalogueAfreshAndHandsBackWindows1251) {
    // Made before AddUnit, so its destructor restores the catalogue at the end of the test.
    ExtraUnits extra;
    // "metr" in Cyrillic, in a category spelt in lower case: it belongs to "Distance".
    const std::string cyrillicName = "\xEC\xE5\xF2\xF0";
    // The category is given in lower case; the dialog's case-insensitive match still places the
    // unit under "Distance".
    Catalogue().AddUnit(cyrillicName, "mtr", "distance", false, 1.0L, "");
    TSelectUnitDlg dialog(nullptr);
    QString lastUnit;
    auto answered = AnswerModal<TSelectUnitDlg>([&](TSelectUnitDlg& shown) {
        auto& units = Tree(shown);
        QTreeWidgetItem* category = Node(units, {"Units", "Distance"});
        ASSERT_NE(category, nullptr);
        category->setExpanded(true);
        // Taken before the double-click, so it checks that the added name collates after the Latin
        // names.
        lastUnit = category->child(category->childCount() - 1)->text(0);
        DoubleClick(units, Node(units, {"Units", "Distance", QString::fromUtf8("метр")}));
        if (shown.isVisible()) {
            shown.reject();
        }
    });
    EXPECT_TRUE(dialog.Execute());
    ASSERT_TRUE(*answered);
    EXPECT_EQ(lastUnit, QString::fromUtf8("метр"));
    // The bytes handed back equal the ones given to AddUnit.
    EXPECT_EQ(dialog.SelectedUnit(), cyrillicName);
}

}  // namespace
}  // namespace qv
