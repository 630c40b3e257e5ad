// The signals readers follow, from two frames' trees: focus moves, activation, the focused node's
// changes (text by whole characters), dialogs and menus that open and close, the highlighted row,
// announcements; nothing when nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/events.hpp"
#include "zelto/ui/a11y/publish.hpp"

namespace zelto {
namespace {

using namespace atspi;
using T = A11yEventType;

// Appends a node and links it under its parent. `parent` is an index into the node list, not an
// id, and 0 is the root, so the root must exist first.
A11yPubNode& add(A11yPublished& t, UiId id, std::uint32_t role, std::string name, int parent = 0) {
    A11yPubNode& n = t.nodes.emplace_back();
    n.id = id;
    n.role = role;
    n.name = std::move(name);
    n.parent = parent;
    t.nodes[std::size_t(parent)].children.push_back(static_cast<int>(t.nodes.size() - 1));
    return t.nodes.back();
}

// A window with a button (1), an entry (2), a spin button (3) and a list (4) with rows 5 and 6.
A11yPublished window(bool active = true) {
    A11yPublished t;
    A11yPubNode& root = t.nodes.emplace_back();
    root.role = kRoleFrame;
    root.name = "Plan – Zelto";
    if (active) root.set(kActive);
    add(t, 1, kRolePushButton, "Share");
    add(t, 2, kRoleEntry, "Fill colour").text = true;
    A11yPubNode& spin = add(t, 3, kRoleSpinButton, "Opacity");
    // Each returned reference is finished with before the next add, so nothing depends on nodes
    // staying in place as the list grows.
    spin.has_number = true;
    spin.number = 100;
    add(t, 4, kRolePanel, "Results");
    // The 4 is the list's index, which equals its id because the root takes index 0 and ids 1 to 3
    // follow it.
    add(t, 5, kRoleListItem, "Rectangle", 4);
    add(t, 6, kRoleListItem, "Ellipse", 4);
    return t;
}

// The id must be present in the tree, since the index is used unchecked.
A11yPubNode& node(A11yPublished& t, UiId id) { return t.nodes[std::size_t(t.index_of(id))]; }

// Leaves the node and number fields at their defaults; with_node and with_number fill them for the
// events that carry one.
A11yEvent ev(T type, UiId source, std::string detail, std::int32_t d1 = 0, std::int32_t d2 = 0, std::string text = {}) {
    return {type, source, std::move(detail), d1, d2, {}, {}, std::move(text)};
}
A11yEvent with_node(A11yEvent e, UiId n) {
    e.node = n;
    return e;
}
A11yEvent with_number(A11yEvent e, double v) {
    e.number = v;
    return e;
}

// `before` and `after` each edit their own fresh window(), so the only differences between the
// trees are the ones a case makes. `expected` is the complete list, in order.
struct EventCase {
    const char* what;
    std::function<void(A11yPublished&)> before, after;
    std::vector<A11yEvent> expected;
};

TEST(A11yEvents, FollowWhatAReaderHears) {
    auto focus = [](UiId id) { return [id](A11yPublished& t) { node(t, id).set(kFocused); }; };
    // Returns a pair of edits that focus the entry in both trees, so the text change is not mixed
    // with focus events.
    auto text = [](std::string was, std::string now) {
        return std::pair<std::function<void(A11yPublished&)>, std::function<void(A11yPublished&)>>{
            [was](A11yPublished& t) {
                node(t, 2).set(kFocused);
                node(t, 2).value = was;
            },
            [now](A11yPublished& t) {
                node(t, 2).set(kFocused);
                node(t, 2).value = now;
            }};
    };
    // In UTF-8 "ñ" and "ü" start with the same byte, so a bytewise comparison would cut a
    // character in half. Offsets and lengths count characters: emptying "日本" deletes 2, not 6.
    const auto typed = text("ab", "abc"), erased = text("abc", "ac"), swapped = text("añb", "aüb"),
               cleared = text("日本", "");
    // Unless a case moves the focus, both trees focus the same node, or none, to keep focus events
    // out of the expected list.
    const std::vector<EventCase> cases = {
        {"an unchanged tree says nothing", focus(1), focus(1), {}},
        {"a name change away from the focus says nothing", focus(1),
         [&](A11yPublished& t) {
             focus(1)(t);
             // Node 3 is not focused, so its new name produces no event.
             node(t, 3).name = "Layer opacity";
         },
         {}},
        {"focus moves", focus(1), focus(2),
         {ev(T::StateChanged, 1, "focused", 0), ev(T::StateChanged, 2, "focused", 1), ev(T::Focus, 2, "")}},
        {"focus leaves for a widget without a node", focus(1), [](A11yPublished&) {},
         {ev(T::StateChanged, 1, "focused", 0)}},
        {"a typed letter", typed.first, typed.second, {ev(T::TextChanged, 2, "insert", 2, 1, "c")}},
        {"an erased letter", erased.first, erased.second, {ev(T::TextChanged, 2, "delete", 1, 1, "b")}},
        {"a letter replaced by one sharing its first byte", swapped.first, swapped.second,
         {ev(T::TextChanged, 2, "delete", 1, 1, "ñ"), ev(T::TextChanged, 2, "insert", 1, 1, "ü")}},
        {"a field emptied", cleared.first, cleared.second, {ev(T::TextChanged, 2, "delete", 0, 2, "日本")}},
        {"the focused node renamed", focus(1),
         [&](A11yPublished& t) {
             focus(1)(t);
             node(t, 1).name = "Share file";
         },
         {ev(T::PropertyChange, 1, "accessible-name", 0, 0, "Share file")}},
        {"a number changed", focus(3),
         [&](A11yPublished& t) {
             focus(3)(t);
             node(t, 3).number = 50;
             // The number and its text both change, yet one event carrying the number is expected.
             node(t, 3).value = "50 %";
         },
         {with_number(ev(T::PropertyChange, 3, "accessible-value"), 50)}},
        {"the focused node pressed", focus(1),
         [&](A11yPublished& t) {
             focus(1)(t);
             node(t, 1).set(kPressed);
         },
         {ev(T::StateChanged, 1, "pressed", 1)}},
        {"the highlighted row moves", 
         [&](A11yPublished& t) {
             focus(2)(t);
             // The entry keeps the keyboard focus while the highlighted row changes, so the event
             // comes from the entry and names row 6 as its node.
             node(t, 2).active_descendant = 5;
         },
         [&](A11yPublished& t) {
             focus(2)(t);
             node(t, 2).active_descendant = 6;
         },
         {with_node(ev(T::ActiveDescendantChanged, 2, ""), 6)}},
        {"a dialog opens and takes the keyboard", focus(1),
         [&](A11yPublished& t) {
             add(t, 7, kRoleDialog, "Preferences");
             // The check box goes inside the dialog, so the root gains one child, at position 4
             // after its existing four. Its arrival shows up only as a focus move, told after the
             // dialog's own event.
             add(t, 8, kRoleCheckBox, "Snap to pixel grid", t.index_of(7)).set(kFocused);
         },
         {with_node(ev(T::ChildrenChanged, 0, "add", 4), 7), ev(T::StateChanged, 1, "focused", 0),
          ev(T::StateChanged, 8, "focused", 1), ev(T::Focus, 8, "")}},
        {"a menu closes", [&](A11yPublished& t) { add(t, 9, kRoleMenuItem, "Copy"); }, [](A11yPublished&) {},
         {with_node(ev(T::ChildrenChanged, 0, "remove", 4), 9)}},
        {"a row of a list goes", [](A11yPublished&) {},
         [](A11yPublished& t) {
             // The link is removed along with the node, and Ellipse is last in both lists, so the
             // other indices stay valid. The event gives its old position, 1, among the rows.
             t.nodes[std::size_t(t.index_of(4))].children.pop_back();
             t.nodes.pop_back();
         },
         {with_node(ev(T::ChildrenChanged, 4, "remove", 1), 6)}},
        {"something said", [](A11yPublished&) {}, [](A11yPublished& t) { t.announcements = {"Copied", ""}; },
         {ev(T::Announcement, 0, "", kA11yPolite, 0, "Copied")}},
    };
    for (const EventCase& c : cases) {
        A11yPublished before = window(), after = window();
        c.before(before);
        c.after(after);
        EXPECT_EQ(a11y_events(&before, after), c.expected) << c.what;
    }
}

TEST(A11yEvents, AWindowThatComesToTheFrontSaysWhereItsKeyboardIs) {
    // Focus is on the same button in both trees, so the Focus event expected below comes from the
    // window's activation, not from a focus move.
    A11yPublished before = window(false), after = window(true);
    node(before, 1).set(kFocused);
    node(after, 1).set(kFocused);
    const std::vector<A11yEvent> expected{ev(T::WindowActivate, 0, "", 0, 0, "Plan – Zelto"),
                                          ev(T::StateChanged, 0, "active", 1), ev(T::Focus, 1, "")};
    EXPECT_EQ(a11y_events(&before, after), expected);
    const std::vector<A11yEvent> back{ev(T::WindowDeactivate, 0, "", 0, 0, "Plan – Zelto"),
                                      ev(T::StateChanged, 0, "active", 0)};
    // Swapping the trees tests deactivation, which repeats no focus event.
    EXPECT_EQ(a11y_events(&after, before), back);
    // The first tree of a window: its popups are new, its focus is told.
    const std::vector<A11yEvent> first = a11y_events(nullptr, after);
    // Stops the test before back() could be called on an empty list.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.back(), ev(T::Focus, 1, ""));
}

TEST(A11yLineAt, TheCaretsLineWithoutItsBreak) {
    struct LineCase {
        std::string_view text;
        std::size_t offset;
        std::string_view line;
    };
    // An offset on a break belongs to the line it ends: in "one\ntwo\nthree", 3 gives "one" and 4
    // gives "two". An offset past the end gives the last line, and one after a final break gives
    // an empty line.
    for (const LineCase c : {LineCase{"", 0, ""}, LineCase{"Hello", 5, "Hello"}, LineCase{"one\ntwo\nthree", 0, "one"},
                         LineCase{"one\ntwo\nthree", 3, "one"}, LineCase{"one\ntwo\nthree", 4, "two"},
                         LineCase{"one\ntwo\nthree", 99, "three"}, LineCase{"one\n", 4, ""}})
        EXPECT_EQ(ui_a11y_line_at(c.text, c.offset), c.line) << c.text << " at " << c.offset;
}

TEST(A11yAnnounce, TheLatestFewWaitForTheNextTree) {
    (void)ui_a11y_announcements_take();
    // Forty messages exceed what the queue keeps: the latest 16 remain, "24" to "39". The empty
    // message after them is not queued, or it would be the last one.
    for (int i = 0; i < 40; ++i) ui_a11y_announce(std::to_string(i));
    ui_a11y_announce("");
    const std::vector<std::string> said = ui_a11y_announcements_take();
    ASSERT_EQ(said.size(), 16u);
    EXPECT_EQ(said.front(), "24");
    EXPECT_EQ(said.back(), "39");
    // Taking the messages empties the queue, so none is told twice.
    EXPECT_TRUE(ui_a11y_announcements_take().empty());
}

}  // namespace
}  // namespace zelto
