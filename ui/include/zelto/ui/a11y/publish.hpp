#pragma once
// The shape a window's accessibility tree takes for screen readers on the desktop's accessibility bus:
// the frame's flat node list nested by the areas of the regions that hold them, with the bus's role and
// state numbers. Pure; the bridge serves it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/window_ids.hpp"

namespace zelto {

// The frame's records (a11y/node.hpp), read only by the publishing.
struct A11yTree;

// Role and state numbers of the accessibility bus protocol.
namespace atspi {
inline constexpr std::uint32_t kRoleCanvas = 6, kRoleCheckBox = 7, kRoleCheckMenuItem = 8, kRoleComboBox = 11,
                               kRoleDialog = 16,
                               kRoleFrame = 23, kRoleLabel = 29, kRoleListItem = 32, kRoleMenuItem = 35, kRolePageTab = 37,
                               kRolePanel = 39, kRolePushButton = 43, kRoleRadioButton = 44, kRoleSlider = 51, kRoleSpinButton = 52,
                               kRoleStatusBar = 54, kRoleToggleButton = 62, kRoleToolBar = 63, kRoleApplication = 75,
                               kRoleEntry = 79, kRoleHeading = 83, kRoleLink = 88, kRoleTreeItem = 91, kRoleGrouping = 99,
                               kRoleLandmark = 110;
enum State : std::uint32_t {
    kActive = 1,
    kChecked = 4,
    kEditable = 7,
    kEnabled = 8,
    kExpandable = 9,
    kExpanded = 10,
    kFocusable = 11,
    kFocused = 12,
    kPressed = 20,
    kSelectable = 22,
    kSelected = 23,
    kSensitive = 24,
    kShowing = 25,
    kSingleLine = 26,
    kVisible = 30,
    kCheckable = 41,
    kHasPopup = 42,
};
}  // namespace atspi

struct A11yPubNode {
    UiId id = 0;        // the widget's id; 0 for the window's own node
    int parent = -1;    // index in the list; -1 for the window's node
    std::vector<int> children;
    std::uint32_t role = 0;
    std::string name, description, value, shortcut;
    std::array<std::uint32_t, 2> states{};
    bool has_bounds = false;
    UiRect bounds;        // window points
    bool actionable = false;  // pressed from the keyboard: focus, then Enter
    bool has_number = false;
    double number = 0;
    double minimum = -1e300, maximum = 1e300;
    bool text = false;  // its value is editable text
    unsigned level = 0;  // a tree row's depth from 1; 0 for nodes without one
    // A tree row's place among the rows of its parent, from 1, and their count; 0 for nodes without one.
    unsigned position = 0, set_size = 0;
    UiId active_descendant = 0;  // the row a focused field or list highlights; 0 for none

    bool has(atspi::State s) const { return (states[s / 32] >> (s % 32) & 1u) != 0; }
    void set(atspi::State s) { states[s / 32] |= 1u << (s % 32); }
};

// A window's published tree; node 0 is the window itself.
struct A11yPublished {
    SystemWindowId window = 0;
    std::vector<A11yPubNode> nodes;
    std::vector<std::string> announcements;  // said this frame, politely
    // The index of a widget's node, -1 when it has none.
    int index_of(UiId id) const;
};

// Nests `tree` by area: a node belongs to the smallest region (toolbar, pane, navigation, group) whose
// rectangle holds its centre; nodes outside every region, or without a rectangle, belong to the window.
// A dialog belongs to the window and holds every node drawn inside it, whatever their rectangles.
// The canvas's node takes the canvas role; `focus` is the widget holding the keyboard.
A11yPublished a11y_publish(const A11yTree& tree, SystemWindowId window, std::string_view title, UiRect window_rect,
                           bool window_focused, UiId canvas, UiId focus);

}  // namespace zelto
