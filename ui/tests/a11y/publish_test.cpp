// The tree screen readers get: nesting by region areas, roles and states, focus and row numbers, a
// reader's press, and when the bridge finds a session bus at all.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/a11y/bridge.hpp"
#include "zelto/ui/a11y/publish.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/input.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

using namespace atspi;

// Each test fills an accessibility tree, by hand through put or through the ui_a11y calls of a
// frame, flattens it with a11y_publish and checks the array that comes out. Entry 0 of that array
// is the window itself, and the other entries name their parent and children by position in the
// array, so an id must first go through index_of. The remaining tests cover a reader's press,
// which takes effect one frame later, and the search for the session bus. That last test changes
// the environment of the whole process, which EnvSet puts back.
A11yNode& put(A11yTree& t, UiId id, A11yRole role, std::string label, A11yBounds b) {
    A11yNode& n = t.node(id);
    n.role = role;
    n.label = std::move(label);
    n.bounds = b;
    return n;
}

// The window's layout: a canvas group holding the tool bar, a side pane, and nodes in and outside them.
struct Layout {
    A11yTree tree;
    Layout() {
        put(tree, 1, A11yRole::Pane, "Layers", {0, 0, 240, 800});
        // Rectangles are two corners, left, top, right, bottom, not a corner and a size. This
        // group therefore ends at x = 1000, and the popup at 1100 to 1200 lies outside it.
        put(tree, 2, A11yRole::Group, "Canvas", {240, 0, 1000, 800});
        put(tree, 3, A11yRole::Toolbar, "Tools", {400, 740, 900, 790});
        // The centre is (424, 764), which lies in both Canvas and Tools. Tools covers 500 by 50
        // and Canvas 760 by 800, so the tool bar is the smaller holder and becomes the parent.
        put(tree, 4, A11yRole::Button, "Move", {408, 748, 440, 780}).toggled = true;
        put(tree, 5, A11yRole::Button, "Frame", {452, 748, 484, 780}).toggled = false;
        put(tree, 6, A11yRole::TreeItem, "Rectangle 1", {0, 40, 240, 64});
        put(tree, 7, A11yRole::MenuItem, "Copy", {1100, 10, 1200, 36});  // a popup outside every region
        // Without a rectangle there is no centre to test against the regions, so this node is
        // expected directly under the window.
        A11yNode& loose = tree.node(8);  // made without a rectangle
        loose.role = A11yRole::Status;
        loose.label = "Saved";
    }
};

TEST(A11yPublish, NestsEachNodeInTheSmallestRegionHoldingItsCentre) {
    Layout l;
    // The last two arguments are the id of the node to publish as the canvas and the id of the
    // focused widget, 0 for none. The flag before them says whether the window is active.
    const A11yPublished p = a11y_publish(l.tree, 0, "Plan – Zelto", {0, 0, 1280, 800}, true, 2, 0);
    // The eight nodes of the layout plus the window at index 0.
    ASSERT_EQ(p.nodes.size(), 9u);
    EXPECT_EQ(p.nodes[0].role, kRoleFrame);
    EXPECT_EQ(p.nodes[0].name, "Plan – Zelto");
    EXPECT_TRUE(p.nodes[0].has(kActive));
    struct PublishCase {
        UiId id;
        UiId parent;  // 0: the window
    };
    for (const PublishCase c : {PublishCase{1, 0}, PublishCase{2, 0}, PublishCase{3, 2}, PublishCase{4, 3}, PublishCase{5, 3}, PublishCase{6, 1}, PublishCase{7, 0}, PublishCase{8, 0}}) {
        const int i = p.index_of(c.id);
        // An unknown id gives -1 and the window has index 0, so only a value above 0 is a
        // published node. The assertion stops the test before the index is used.
        ASSERT_GT(i, 0) << c.id;
        const A11yPubNode& n = p.nodes[std::size_t(i)];
        EXPECT_EQ(n.parent, c.parent == 0 ? 0 : p.index_of(c.parent)) << c.id;
        const auto& siblings = p.nodes[std::size_t(n.parent)].children;
        // The link must hold in both directions: the parent index found above and exactly one
        // entry in that parent's list of children. A reader walks the tree both ways.
        EXPECT_EQ(std::count(siblings.begin(), siblings.end(), i), 1) << c.id;
    }
    // Children keep the order their nodes were made in.
    const auto& bar = p.nodes[std::size_t(p.index_of(3))].children;
    EXPECT_EQ(bar, (std::vector<int>{p.index_of(4), p.index_of(5)}));
}

TEST(A11yPublish, RegionsOfOneRectangleNestInTheOrderMadeAndNonFiniteBoundsCountAsNone) {
    A11yTree t;
    put(t, 1, A11yRole::Pane, "Outer", {0, 0, 100, 100});
    put(t, 2, A11yRole::Group, "Inner", {0, 0, 100, 100});
    // The centre (15, 15) lies in both regions and their areas are equal, so size can't decide.
    // The region made later counts as the inner one.
    put(t, 3, A11yRole::Button, "OK", {10, 10, 20, 20});
    // A single NaN edge is enough to drop the whole rectangle, and the node then falls to the
    // window like one made without bounds.
    put(t, 4, A11yRole::Button, "Far", {std::nan(""), 0, 10, 10});
    const A11yPublished p = a11y_publish(t, 0, "w", {0, 0, 100, 100}, false, 0, 0);
    EXPECT_EQ(p.nodes[std::size_t(p.index_of(2))].parent, p.index_of(1));
    EXPECT_EQ(p.nodes[std::size_t(p.index_of(3))].parent, p.index_of(2));
    const A11yPubNode& far = p.nodes[std::size_t(p.index_of(4))];
    EXPECT_FALSE(far.has_bounds);
    EXPECT_EQ(far.parent, 0);
    EXPECT_FALSE(p.nodes[0].has(kActive));
}

TEST(A11yPublish, RolesAndStatesFollowTheDescriptions) {
    A11yTree t;
    put(t, 1, A11yRole::Group, "Canvas", {0, 0, 10, 10});
    put(t, 2, A11yRole::Button, "Move", {0, 0, 1, 1}).toggled = true;
    // False is not the same as unset. A button whose toggled was given, even as false, is
    // published as a checkable toggle button, while node 4, which never sets it, stays a plain
    // push button.
    put(t, 3, A11yRole::Button, "Frame", {0, 0, 1, 1}).toggled = false;
    A11yNode& plain = put(t, 4, A11yRole::Button, "Share", {0, 0, 1, 1});
    plain.shortcut = "Ctrl+S";
    put(t, 5, A11yRole::CheckBox, "Clip", {0, 0, 1, 1}).selected = true;
    put(t, 6, A11yRole::TextInput, "Name", {0, 0, 1, 1}).value = "Plan";
    A11yNode& row = put(t, 7, A11yRole::TreeItem, "Frame 1", {0, 0, 1, 1});
    // A closed row still has to be expandable, so an explicit false gives kExpandable without
    // kExpanded.
    row.expanded = false;
    row.level = 3;
    A11yNode& off = put(t, 8, A11yRole::Button, "Publish", {0, 0, 1, 1});
    off.disabled = true;
    A11yNode& menu = put(t, 9, A11yRole::Button, "Help", {0, 0, 1, 1});
    menu.has_popup_menu = true;
    menu.expanded = true;
    put(t, 10, A11yRole::SpinButton, "X", {0, 0, 1, 1}).numeric_value = 12.5;
    // This is a group like node 1, but its id isn't the one passed as the canvas. It is published
    // as a plain grouping that can't take the focus.
    put(t, 11, A11yRole::Group, "Fill", {0, 0, 1, 1});
    const A11yPublished p = a11y_publish(t, 0, "w", {0, 0, 100, 100}, true, 1, 4);
    // The id must be in the tree: index_of returns -1 for others, which the cast would turn into a
    // huge index.
    auto at = [&](UiId id) -> const A11yPubNode& { return p.nodes[std::size_t(p.index_of(id))]; };

    struct PublishCase {
        UiId id;
        std::uint32_t role;
        // States that must be set and states that must not be. A state in neither list is not
        // checked, so a new state on a role doesn't break the table.
        std::vector<State> has, lacks;
    };
    const std::vector<PublishCase> cases{
        {1, kRoleCanvas, {kFocusable}, {kPressed}},
        {2, kRoleToggleButton, {kCheckable, kPressed, kChecked, kEnabled, kSensitive, kFocusable}, {}},
        {3, kRoleToggleButton, {kCheckable}, {kPressed, kChecked}},
        {4, kRolePushButton, {kFocused, kFocusable, kShowing, kVisible}, {kCheckable}},
        {5, kRoleCheckBox, {kSelectable, kSelected, kChecked}, {}},
        {6, kRoleEntry, {kEditable, kSingleLine, kFocusable}, {}},
        {7, kRoleTreeItem, {kExpandable}, {kExpanded}},
        {8, kRolePushButton, {kVisible}, {kEnabled, kSensitive, kFocusable}},
        {9, kRolePushButton, {kHasPopup, kExpandable, kExpanded}, {}},
        {10, kRoleSpinButton, {}, {}},
        {11, kRoleGrouping, {}, {kFocusable}},
    };
    for (const PublishCase& c : cases) {
        const A11yPubNode& n = at(c.id);
        EXPECT_EQ(n.role, c.role) << c.id;
        for (State s : c.has) EXPECT_TRUE(n.has(s)) << c.id << " lacks state " << s;
        for (State s : c.lacks) EXPECT_FALSE(n.has(s)) << c.id << " has state " << s;
    }
    EXPECT_EQ(at(7).level, 3u) << "a tree row carries its level";
    // Level 0 stands for a node that is not a tree row.
    EXPECT_EQ(at(4).level, 0u);
    EXPECT_EQ(at(4).shortcut, "Ctrl+S");
    EXPECT_TRUE(at(4).actionable);
    EXPECT_FALSE(at(8).actionable);  // a disabled button can't be pressed by a reader
    EXPECT_TRUE(at(6).text);
    EXPECT_EQ(at(6).value, "Plan");
    EXPECT_TRUE(at(10).has_number);
    EXPECT_EQ(at(10).number, 12.5);
}

// A dialog drawn over the panels: its controls are its own whatever region their rectangles fall in,
// and what is drawn outside its body keeps nesting by area even where the dialog covers it.
TEST(A11yPublish, ADialogIsNamedByItsTitleAndHoldsWhatIsDrawnInIt) {
    // The dialog test goes through the real frame calls rather than put, because what belongs to a
    // dialog is decided by being drawn between its begin and end calls, which a rectangle can't
    // tell.
    UiContext ctx;
    ui_frame_begin(ctx, 0, 0, true);
    ui_a11y_node(ctx, 1, {0, 0, 240, 800}, A11yRole::Pane, "Layers");
    ui_a11y_node(ctx, 2, {240, 0, 1280, 800}, A11yRole::Group, "Canvas");
    ui_a11y_dialog_begin(ctx, 3, {100, 200, 500, 600}, "Preferences");
    ui_a11y_button(ctx, 4, {110, 210, 200, 230}, "Close  Esc");            // over the layers pane
    ui_a11y_node(ctx, 5, {300, 300, 480, 500}, A11yRole::Group, "Nudge");  // a region inside the dialog
    // The centre (360, 330) lies in the Nudge group, yet the expected parent is the dialog: its
    // controls hang directly from it and are not nested further by area.
    ui_a11y_spin_button(ctx, 6, {320, 320, 400, 340}, "Small nudge", 1, "", "");
    ui_a11y_dialog_end(ctx);
    // Drawn after the dialog's end. Its centre (120, 312) lies in the dialog's rectangle as well
    // as in the layers pane, and the pane must win.
    ui_a11y_tree_item(ctx, 7, {0, 300, 240, 324}, "Frame 1", "", 1, std::nullopt, false, false, false);
    ui_a11y_button(ctx, 8, {380, 400, 420, 420}, "Zoom");  // the canvas under the dialog's region
    const A11yPublished p = a11y_publish(*ctx.current().a11y, 0, "w", {0, 0, 1280, 800}, true, 2, 0);

    const int dialog = p.index_of(3);
    ASSERT_GT(dialog, 0);
    EXPECT_EQ(p.nodes[std::size_t(dialog)].role, kRoleDialog);
    EXPECT_EQ(p.nodes[std::size_t(dialog)].name, "Preferences");
    EXPECT_FALSE(p.nodes[std::size_t(dialog)].actionable);
    struct PublishCase {
        UiId id;
        int parent;
    };
    for (const PublishCase c : {PublishCase{3, 0}, PublishCase{4, dialog}, PublishCase{5, dialog}, PublishCase{6, dialog}, PublishCase{7, p.index_of(1)},
                         PublishCase{8, p.index_of(2)}}) {
        const int i = p.index_of(c.id);
        ASSERT_GT(i, 0) << c.id;
        EXPECT_EQ(p.nodes[std::size_t(i)].parent, c.parent) << c.id;
    }
    // The shortcut hint after the label is not part of the published name.
    EXPECT_EQ(p.nodes[std::size_t(p.index_of(4))].name, "Close");

    // The next frame without the dialog: nothing is held by it any more.
    ui_frame_begin(ctx, 0, 1, true);
    ui_a11y_node(ctx, 1, {0, 0, 240, 800}, A11yRole::Pane, "Layers");
    // The same id and rectangle as before, now nested by area: the centre (155, 220) falls in the
    // layers pane. Membership left over from the last frame would show up here.
    ui_a11y_button(ctx, 4, {110, 210, 200, 230}, "Close");
    const A11yPublished next = a11y_publish(*ctx.current().a11y, 0, "w", {0, 0, 1280, 800}, true, 0, 0);
    EXPECT_EQ(next.index_of(3), -1);
    EXPECT_EQ(next.nodes[std::size_t(next.index_of(4))].parent, next.index_of(1));
}

TEST(A11yPublish, AReadersPressFocusesTheWidgetAndPressesEnterInTheNextFrame) {
    UiContext ctx;
    ui_frame_begin(ctx, 0, 0, true);
    // The request is only noted here. The next ui_frame_begin moves the focus and reports Enter,
    // so the widget reacts through the same path as a key press.
    ui_a11y_activate(ctx, {0, ui_id("tool.rectangle")});
    ui_frame_begin(ctx, 0, 1, true);
    EXPECT_EQ(ui_focused_widget(ctx), ui_id("tool.rectangle"));
    EXPECT_TRUE(ui_enter_pressed(ctx));
    // The press must be used up by the frame that reported it, or the widget would be pressed
    // again in each later frame.
    ui_frame_begin(ctx, 0, 2, true);
    EXPECT_FALSE(ui_enter_pressed(ctx));  // once only
}

// Sets or removes an environment variable for one test and puts it back after.
class EnvSet {
public:
    EnvSet(const char* name, const char* value) : name_(name) {
        // The value is copied before the variable changes, because the pointer from getenv may not
        // outlive setenv. An unset variable leaves old_ empty, which the destructor takes as the
        // order to unset it again.
        if (const char* was = std::getenv(name)) old_ = was;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvSet() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(A11yPublishRows, AFieldsEditorFocusesTheFieldAndRowsKnowTheirPlace) {
    A11yTree tree;
    auto row = [&](UiId id, unsigned level) {
        A11yNode& n = tree.node(id);
        n.role = A11yRole::TreeItem;
        n.label = "row";
        n.level = level;
        n.bounds = A11yBounds{0, double(id) * 20, 200, double(id) * 20 + 20};
    };
    // Frame (1) holding a group (2) with two rows (3, 4) and a row (5); a second frame (6).
    row(1, 1);
    row(2, 2);
    row(3, 3);
    row(4, 3);
    row(5, 2);
    row(6, 1);
    A11yNode& field = tree.node(7);
    field.role = A11yRole::TextInput;
    field.label = "Fill colour";
    // The editor with id 70 has no node of its own. The entry makes the field with id 7 stand in
    // for it, so focus on 70 is published as focus on 7.
    tree.focus_stand_ins[70] = 7;
    const A11yPublished p = a11y_publish(tree, 0, "w", {0, 0, 400, 400}, true, 0, 70);
    struct Place {
        UiId id;
        unsigned position, set_size;
    };
    // Positions start at 1 and count only rows under the same parent row. Row 5 is 2 of 2 because
    // its sibling is row 2. The deeper rows 3 and 4 between them are not counted.
    for (const Place want : {Place{1, 1, 2}, Place{2, 1, 2}, Place{3, 1, 2}, Place{4, 2, 2}, Place{5, 2, 2},
                             Place{6, 2, 2}}) {
        const A11yPubNode& n = p.nodes[std::size_t(p.index_of(want.id))];
        EXPECT_EQ(n.position, want.position) << want.id;
        EXPECT_EQ(n.set_size, want.set_size) << want.id;
    }
    EXPECT_TRUE(p.nodes[std::size_t(p.index_of(7))].has(kFocused));
    EXPECT_EQ(p.index_of(70), -1);
}

TEST(A11yBridge, FindsTheSessionBusOnlyFromTheEnvironmentOrTheUsersSocket) {
    // The process id keeps test runs at the same time from sharing a directory.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("a11y_bus_" + std::to_string(::getpid()));
    const std::filesystem::path with_socket = dir / "sock", with_file = dir / "file";
    std::filesystem::create_directories(with_socket);
    std::filesystem::create_directories(with_file);
    std::ofstream(with_file / "bus") << "not a socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock = (with_socket / "bus").string();
    // The path must be strictly shorter than sun_path, which leaves room for the closing zero that
    // the zeroed addr supplies.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    // Binding creates the socket file. Nothing listens on it, so the lookup can only go by the
    // kind of file it finds.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct PublishCase {
        const char* address;
        std::string runtime;
        std::string want;
    };
    // An address in the environment wins even when the runtime directory holds a socket. A regular
    // file called bus is not taken for one.
    const std::vector<PublishCase> cases{
        {"unix:path=/run/x", with_socket.string(), "unix:path=/run/x"},
        {nullptr, with_socket.string(), "unix:path=" + sock},
        {"", with_socket.string(), "unix:path=" + sock},
        {nullptr, with_file.string(), ""},
        {nullptr, "", ""},
    };
    for (const PublishCase& c : cases) {
        EnvSet a("DBUS_SESSION_BUS_ADDRESS", c.address);
        EnvSet r("XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str());
        EXPECT_EQ(a11y_session_bus_address(), c.want) << (c.address ? c.address : "(unset)") << " " << c.runtime;
        // The bridge is started only in the cases without an address, so the test never tries to
        // reach a bus.
        if (c.want.empty()) {
            EXPECT_EQ(a11y_bridge_start("Zelto", "1"), nullptr);
        }
    }
    ::close(fd);
    // Closing the descriptor doesn't remove the socket's file, so the directory is deleted with
    // all it holds.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelto
