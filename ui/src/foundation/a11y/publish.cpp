/*
 * Turns one frame's node tree into a flat list whose entry 0 stands for the window. A first pass
 * copies the nodes in the order they were made, translates roles and states, and notes which
 * entries are regions or dialogs. A second pass gives each entry a parent, from its dialog or from
 * its bounds, and fills the parents' child lists. Last, tree rows get their place and set size.
 * Entries refer to each other by index, so nothing may be inserted or reordered once the first
 * pass has run.
 */
#include "zelto/ui/a11y/publish.hpp"
#include "a11y/node.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zelto {
namespace {

using namespace atspi;

// Only these roles can become a parent by geometry, and a node without a role can't.
bool is_region(const A11yNode& n) {
    if (!n.role) return false;
    switch (*n.role) {
    case A11yRole::Toolbar:
    case A11yRole::Navigation:
    case A11yRole::Pane:
    case A11yRole::Group: return true;
    default: return false;
    }
}

// The canvas is decided by its id before the node's role is looked at. A node without a role is
// published as a plain panel.
std::uint32_t role_number(const A11yNode& n, bool canvas) {
    if (canvas) return kRoleCanvas;
    if (!n.role) return kRolePanel;
    switch (*n.role) {
    // Tests that `toggled` is set, not that it is true: a toggle that is off is still a toggle
    // button.
    case A11yRole::Button: return n.toggled ? kRoleToggleButton : kRolePushButton;
    case A11yRole::Link: return kRoleLink;
    case A11yRole::Tab: return kRolePageTab;
    case A11yRole::TextInput: return kRoleEntry;
    case A11yRole::ColorWell: return kRolePushButton;
    case A11yRole::ComboBox: return kRoleComboBox;
    case A11yRole::RadioButton: return kRoleRadioButton;
    case A11yRole::CheckBox: return kRoleCheckBox;
    case A11yRole::SpinButton: return kRoleSpinButton;
    case A11yRole::Status: return kRoleStatusBar;
    case A11yRole::MenuItem: return kRoleMenuItem;
    case A11yRole::MenuItemCheckBox: return kRoleCheckMenuItem;
    case A11yRole::ListBoxOption: return kRoleListItem;
    case A11yRole::TreeItem: return kRoleTreeItem;
    case A11yRole::Group: return kRoleGrouping;
    case A11yRole::Toolbar: return kRoleToolBar;
    case A11yRole::Navigation: return kRoleLandmark;
    case A11yRole::Pane: return kRolePanel;
    case A11yRole::Dialog: return kRoleDialog;
    case A11yRole::Slider: return kRoleSlider;
    case A11yRole::Label: return kRoleLabel;
    case A11yRole::Heading: return kRoleHeading;
    }
    return kRolePanel;
}

// A disabled node offers no action. Text inputs and sliders aren't listed because a11y_publish
// makes them focusable by its own test.
bool acts(const A11yNode& n) {
    if (!n.role || n.disabled) return false;
    switch (*n.role) {
    case A11yRole::Button:
    case A11yRole::Link:
    case A11yRole::Tab:
    case A11yRole::ColorWell:
    case A11yRole::ComboBox:
    case A11yRole::RadioButton:
    case A11yRole::CheckBox:
    case A11yRole::MenuItem:
    case A11yRole::MenuItemCheckBox:
    case A11yRole::ListBoxOption:
    case A11yRole::TreeItem: return true;
    default: return false;
    }
}

// One NaN or infinite side discards the whole rectangle. The node is then published without
// bounds, can't serve as a region, and hangs from the window unless a dialog holds it.
bool finite_rect(const A11yBounds& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// The sides are widened before they are multiplied, so the product isn't rounded to float before
// sizes are compared for equality.
double area(const UiRect& r) { return double(r.width()) * double(r.height()); }

// Only the centre counts, so a node may stick out of its region. The right and bottom edges are
// outside: with an outer span of 0 to 100, an inner one of 80 to 110 (centre 95) is held and one
// of 90 to 110 (centre 100) isn't, which keeps a centre on a shared edge out of one of two
// neighbours.
bool holds(const UiRect& outer, const UiRect& inner) {
    const float cx = (inner.x0 + inner.x1) / 2, cy = (inner.y0 + inner.y1) / 2;
    return cx >= outer.x0 && cx < outer.x1 && cy >= outer.y0 && cy < outer.y1;
}

// A tree's rows come in their tree's order, each row's children right after it: a row's place is
// counted among the rows of its level since the last shallower row.
void number_rows(A11yPublished& out) {
    // Rows at levels 1, 2, 2, 1, 2 get positions 1, 1, 2, 2, 1 and set sizes 2, 2, 2, 2, 1: the
    // second row of level 1 closes the first set of level 2, so the last row opens a new one.
    std::vector<unsigned> count;  // per level: rows so far in the current set
    std::vector<std::size_t> set_of;  // per level: the current set
    std::vector<std::size_t> row_set;  // per row: its set
    std::vector<unsigned> set_size;
    std::vector<std::size_t> rows;
    for (std::size_t i = 1; i < out.nodes.size(); ++i) {
        A11yPubNode& n = out.nodes[i];
        // Level 0 means the node gave no level, so the row is neither numbered nor counted.
        if (n.role != kRoleTreeItem || n.level == 0) continue;
        if (count.size() <= n.level) {
            count.resize(n.level + 1, 0);
            set_of.resize(n.level + 1, 0);
        }
        // A row ends every set deeper than itself; the zeroed count makes the next deeper row
        // start a new set.
        for (std::size_t deeper = n.level + 1; deeper < count.size(); ++deeper) count[deeper] = 0;
        if (count[n.level] == 0) {
            set_of[n.level] = set_size.size();
            set_size.push_back(0);
        }
        n.position = ++count[n.level];
        ++set_size[set_of[n.level]];
        rows.push_back(i);
        row_set.push_back(set_of[n.level]);
    }
    // A set's size is known only after its last row, so it is written back in a second pass.
    for (std::size_t r = 0; r < rows.size(); ++r) out.nodes[rows[r]].set_size = set_size[row_set[r]];
}

}  // namespace

// The search starts at 1, so the window's entry is never returned; -1 means the id has no entry.
int A11yPublished::index_of(UiId id) const {
    for (std::size_t i = 1; i < nodes.size(); ++i)
        if (nodes[i].id == id) return static_cast<int>(i);
    return -1;
}

A11yPublished a11y_publish(const A11yTree& tree, std::uint32_t window, std::string_view title, UiRect window_rect,
                           bool window_focused, UiId canvas, UiId focus) {
    A11yPublished out;
    out.window = window;
    // This reference dies when the vector grows, so the window's entry must be complete before the
    // loop below adds nodes.
    A11yPubNode& root = out.nodes.emplace_back();
    root.role = kRoleFrame;
    root.name = title;
    root.has_bounds = true;
    root.bounds = window_rect;
    for (State s : {kEnabled, kSensitive, kVisible, kShowing}) root.set(s);
    if (window_focused) root.set(kActive);
    // A field's editor holds the keyboard for the field's node.
    if (auto stand_in = tree.focus_stand_ins.find(focus); focus != 0 && stand_in != tree.focus_stand_ins.end())
        focus = stand_in->second;
    if (tree.focus_override != 0) focus = tree.focus_override;

    // Indices rather than pointers, since `out.nodes` may move while it grows.
    std::vector<int> regions;
    // Starts with a 0 for the window's entry, so that `containers[i]` belongs to `out.nodes[i]`.
    // The loop must add to both or to neither.
    std::vector<UiId> containers(1, 0);  // per published node, the dialog holding it
    std::vector<std::pair<UiId, int>> dialogs;  // a window has few
    // The map has no dependable order; `order` has one, and the parent search and the row numbers
    // both rest on it.
    for (UiId id : tree.order) {
        const A11yNode* n = tree.find(id);
        if (!n) continue;
        A11yPubNode p;
        p.id = id;
        p.role = role_number(*n, id == canvas);
        p.name = n->label.value_or("");
        p.description = n->description.value_or("");
        p.value = n->value.value_or("");
        p.shortcut = n->shortcut.value_or("");
        if (n->bounds && finite_rect(*n->bounds)) {
            p.has_bounds = true;
            p.bounds = UiRect{float(n->bounds->x0), float(n->bounds->y0), float(n->bounds->x1), float(n->bounds->y1)};
        }
        p.actionable = acts(*n);
        // The range is published only along with a finite value; without one, a minimum or maximum
        // is dropped too.
        if (n->numeric_value && std::isfinite(*n->numeric_value)) {
            p.has_number = true;
            p.number = *n->numeric_value;
            if (n->minimum) p.minimum = *n->minimum;
            if (n->maximum) p.maximum = *n->maximum;
        }
        p.text = n->role == A11yRole::TextInput;
        p.level = n->level.value_or(0);
        p.active_descendant = n->active_descendant;
        p.set(kVisible);
        p.set(kShowing);
        if (!n->disabled) {
            p.set(kEnabled);
            p.set(kSensitive);
        }
        // A disabled button isn't focusable, because acts() refuses it, while a disabled text
        // input or slider still is.
        if (p.actionable || p.text || id == canvas || n->role == A11yRole::Slider) p.set(kFocusable);
        if (focus != 0 && id == focus) p.set(kFocused);
        if (n->toggled) {
            p.set(kCheckable);
            // A toggled button is reported as both pressed and checked, other roles as checked
            // alone. One that is off keeps only the checkable state.
            if (*n->toggled) p.set(n->role == A11yRole::Button ? kPressed : kChecked);
            if (*n->toggled && n->role == A11yRole::Button) p.set(kChecked);
        }
        if (n->selected) {
            p.set(kSelectable);
            if (*n->selected) p.set(kSelected);
            // For these roles being selected also means being checked, so a radio button filled
            // through `selected` is read as chosen.
            if (*n->selected && (n->role == A11yRole::CheckBox || n->role == A11yRole::RadioButton ||
                                 n->role == A11yRole::MenuItemCheckBox))
                p.set(kChecked);
        }
        if (n->expanded) {
            p.set(kExpandable);
            if (*n->expanded) p.set(kExpanded);
        }
        if (n->has_popup_menu) p.set(kHasPopup);
        if (p.text) {
            p.set(kEditable);
            p.set(kSingleLine);
        }
        // The node isn't in the list yet, so the current size is the index it is about to get.
        if (is_region(*n) && p.has_bounds) regions.push_back(static_cast<int>(out.nodes.size()));
        if (p.role == kRoleDialog) dialogs.emplace_back(id, static_cast<int>(out.nodes.size()));
        out.nodes.push_back(std::move(p));
        containers.push_back(n->container);
    }

    // The parent of each node: the smallest region holding its centre that is larger than it, or made
    // before it at the same size (so two regions of one rectangle nest in the order they were made).
    // Costs nodes times regions; a window has few regions.
    // A dialog's nodes are its own: a dialog lies over the panels, and its rectangle says nothing of theirs.
    for (std::size_t i = 1; i < out.nodes.size(); ++i) {
        A11yPubNode& n = out.nodes[i];
        int best = 0;
        double best_area = std::numeric_limits<double>::infinity();
        // The dialog named by the node wins over geometry. An id that matches no published dialog
        // falls through to the cases below, where a dialog goes to the window and other nodes are
        // placed by their bounds.
        const auto dialog = std::ranges::find(dialogs, containers[i], &std::pair<UiId, int>::first);
        if (containers[i] != 0 && dialog != dialogs.end())
            best = dialog->second;
        else if (n.role == kRoleDialog)
            best = 0;
        else if (n.has_bounds)
            for (int r : regions) {
                // A region inside a dialog takes no nodes by geometry, or it could claim panel
                // nodes that merely lie beneath it.
                if (r == static_cast<int>(i) || containers[static_cast<std::size_t>(r)] != 0) continue;
                const A11yPubNode& region = out.nodes[static_cast<std::size_t>(r)];
                const double a = area(region.bounds);
                if (!holds(region.bounds, n.bounds)) continue;
                // A region must be larger, or equal and earlier, so two regions can't become each
                // other's parent. Of two equal ones made as 3 and 5, entry 5 may go into 3 but not
                // 3 into 5.
                if (a < area(n.bounds) || (a == area(n.bounds) && r > static_cast<int>(i))) continue;
                if (a <= best_area) {  // of equal regions the later one, nested in the earlier
                    best = r;
                    best_area = a;
                }
            }
        n.parent = best;
        // Entries are visited in rising order, so each child list keeps the order in which the
        // nodes were made.
        out.nodes[static_cast<std::size_t>(best)].children.push_back(static_cast<int>(i));
    }
    number_rows(out);
    return out;
}

}  // namespace zelto
