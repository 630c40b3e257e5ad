/*
 * Compares two snapshots of the accessible tree and returns the changes as a list of events for a
 * screen reader. Nodes are matched by id because their indices may shift between snapshots; index
 * 0 is handled apart as the window, with 0 as its event source. Popup changes come first, then
 * window activation, focus, changes within the focused widget, its highlighted row, and
 * announcements. Names, values and states are compared just for a widget that holds the focus in
 * both snapshots.
 */
#include "a11y/events.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace zelto {
namespace {

using namespace atspi;

// Nodes whose coming and going readers hear as a popup, menu or dialog opening or closing.
bool opens_popup(const A11yPubNode& n) {
    return n.role == kRoleDialog || n.role == kRoleMenuItem || n.role == kRoleCheckMenuItem ||
           n.role == kRoleListItem;
}

// Returns the first focused index, or -1 for none. The search starts at 1, so the window node
// itself is never the answer.
int focused_at(const A11yPublished& t) {
    for (std::size_t i = 1; i < t.nodes.size(); ++i)
        if (t.nodes[i].has(kFocused)) return static_cast<int>(i);
    return -1;
}

// The children lists hold node indices, so index and t must belong to the same snapshot. A node
// without a parent is placed at 0.
std::int32_t place_in_parent(const A11yPublished& t, int index) {
    const A11yPubNode& n = t.nodes[std::size_t(index)];
    if (n.parent < 0) return 0;
    const auto& sib = t.nodes[std::size_t(n.parent)].children;
    return static_cast<std::int32_t>(std::find(sib.begin(), sib.end(), index) - sib.begin());
}

// Gives 0, the window's event source, both for a direct child of node 0 and for a node with no
// parent.
UiId parent_widget(const A11yPublished& t, int index) {
    const int p = t.nodes[std::size_t(index)].parent;
    return p > 0 ? t.nodes[std::size_t(p)].id : 0;
}

// Offsets and lengths count characters, as the bus's text interface does.
std::int32_t a11y_chars(std::string_view s) {
    std::int32_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The end of the text does not count as a continuation, so a cut there is a whole-character
// boundary.
bool a11y_continues(std::string_view s, std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Where two texts part: the common start and end, kept to whole characters.
void text_events(std::vector<A11yEvent>& out, UiId source, std::string_view was, std::string_view now) {
    // "é" and "è" share their first byte, so the byte scan stops at 1, inside a character;
    // stepping back to 0 reports the whole letter as replaced.
    std::size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
    while (head > 0 && (a11y_continues(was, head) || a11y_continues(now, head))) --head;
    std::size_t tail = 0;
    // The bounds keep the common end from overlapping the common start. From "aa" to "aaa" the
    // head is 2 and the tail must stay 0, leaving one "a" inserted at 2.
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    while (tail > 0 && (a11y_continues(was, was.size() - tail) || a11y_continues(now, now.size() - tail))) --tail;
    const std::string_view removed = was.substr(head, was.size() - head - tail);
    const std::string_view added = now.substr(head, now.size() - head - tail);
    // The prefix is the same in both texts, so one offset serves both events. "cat" to "cart" has
    // head 2 and tail 1, and yields a single insert of "r" at 2.
    const std::int32_t at = a11y_chars(now.substr(0, head));
    // The deletion goes first, so a listener applying the events in order has the old characters
    // gone before the new ones arrive at the same offset. Equal texts produce nothing.
    if (!removed.empty())
        out.push_back({A11yEventType::TextChanged, source, "delete", at, a11y_chars(removed), {}, {}, std::string(removed)});
    if (!added.empty())
        out.push_back({A11yEventType::TextChanged, source, "insert", at, a11y_chars(added), {}, {}, std::string(added)});
}

// Emits nothing unless the flag differs; the number sent is the new state, 1 for set and 0 for
// cleared.
void state_event(std::vector<A11yEvent>& out, UiId source, const A11yPubNode& was, const A11yPubNode& now,
                  State s, const char* name) {
    if (was.has(s) != now.has(s))
        out.push_back({A11yEventType::StateChanged, source, name, now.has(s) ? 1 : 0, 0, {}, {}, {}});
}

}  // namespace

// A null before counts as an empty tree, so the first snapshot reports its popup nodes as added,
// an active window as activated and a focused widget as newly focused.
std::vector<A11yEvent> a11y_events(const A11yPublished* before, const A11yPublished& after) {
    std::vector<A11yEvent> out;
    // Static, so the reference below has something lasting to bind to and neither snapshot is
    // copied.
    static const A11yPublished kNone{};
    const A11yPublished& was = before ? *before : kNone;
    std::unordered_map<UiId, int> was_at, now_at;
    // Index 0 is left out, which means a lookup of id 0 does not find the window. For a repeated
    // id the first node is kept.
    for (std::size_t i = 1; i < was.nodes.size(); ++i) was_at.emplace(was.nodes[i].id, static_cast<int>(i));
    for (std::size_t i = 1; i < after.nodes.size(); ++i) now_at.emplace(after.nodes[i].id, static_cast<int>(i));

    // Popups, menus and dialogs that closed, then those that opened.
    for (std::size_t i = 1; i < was.nodes.size(); ++i)
        if (opens_popup(was.nodes[i]) && !now_at.contains(was.nodes[i].id)) {
            const UiId parent = parent_widget(was, static_cast<int>(i));
            // The place comes from the old tree, the only one that still has the node. If the
            // parent went away too, the event is sent from the window, as its old id no longer
            // names a live widget.
            out.push_back({A11yEventType::ChildrenChanged, now_at.contains(parent) ? parent : 0, "remove",
                           place_in_parent(was, static_cast<int>(i)), 0, was.nodes[i].id, {}, {}});
        }
    for (std::size_t i = 1; i < after.nodes.size(); ++i)
        if (opens_popup(after.nodes[i]) && !was_at.contains(after.nodes[i].id))
            out.push_back({A11yEventType::ChildrenChanged, parent_widget(after, static_cast<int>(i)), "add",
                           place_in_parent(after, static_cast<int>(i)), 0, after.nodes[i].id, {}, {}});

    // A snapshot without nodes counts as inactive, so losing the whole tree of an active window
    // reports a deactivation with an empty title.
    const bool active_was = !was.nodes.empty() && was.nodes[0].has(kActive);
    const bool active_now = !after.nodes.empty() && after.nodes[0].has(kActive);
    if (active_was != active_now) {
        const std::string title = after.nodes.empty() ? std::string() : after.nodes[0].name;
        out.push_back({active_now ? A11yEventType::WindowActivate : A11yEventType::WindowDeactivate, 0, "", 0, 0, {},
                       {}, title});
        out.push_back({A11yEventType::StateChanged, 0, "active", active_now ? 1 : 0, 0, {}, {}, {}});
    }

    const int fw = focused_at(was), fn = focused_at(after);
    // Here 0 stands for no focus. Comparing ids and not indices keeps a focused widget quiet when
    // nodes inserted before it shift its position.
    const UiId focus_was = fw > 0 ? was.nodes[std::size_t(fw)].id : 0;
    const UiId focus_now = fn > 0 ? after.nodes[std::size_t(fn)].id : 0;
    if (focus_was != focus_now) {
        // A widget that has vanished gets no loss event, since there is nothing left to carry the
        // state.
        if (focus_was != 0 && now_at.contains(focus_was))
            out.push_back({A11yEventType::StateChanged, focus_was, "focused", 0, 0, {}, {}, {}});
        if (focus_now != 0) {
            out.push_back({A11yEventType::StateChanged, focus_now, "focused", 1, 0, {}, {}, {}});
            out.push_back({A11yEventType::Focus, focus_now, "", 0, 0, {}, {}, {}});
        }
    } else if (focus_now != 0) {
        // A window that comes back to the front says where its keyboard is.
        if (active_now && !active_was) out.push_back({A11yEventType::Focus, focus_now, "", 0, 0, {}, {}, {}});
        // Both indices are valid here: the two focus ids are equal and nonzero, so each search
        // found a node.
        const A11yPubNode& o = was.nodes[std::size_t(fw)];
        const A11yPubNode& n = after.nodes[std::size_t(fn)];
        if (o.name != n.name) out.push_back({A11yEventType::PropertyChange, focus_now, "accessible-name", 0, 0, {}, {}, n.name});
        if (o.description != n.description)
            out.push_back({A11yEventType::PropertyChange, focus_now, "accessible-description", 0, 0, {}, {}, n.description});
        if (o.value != n.value || o.number != n.number) {
            // A text node reports edits as deletions and insertions, even if it also has a number.
            // Otherwise a number takes precedence over the value string.
            if (n.text) text_events(out, focus_now, o.value, n.value);
            else if (n.has_number)
                out.push_back({A11yEventType::PropertyChange, focus_now, "accessible-value", 0, 0, {}, n.number, {}});
            else out.push_back({A11yEventType::PropertyChange, focus_now, "accessible-value", 0, 0, {}, {}, n.value});
        }
        state_event(out, focus_now, o, n, kSelected, "selected");
        state_event(out, focus_now, o, n, kChecked, "checked");
        state_event(out, focus_now, o, n, kPressed, "pressed");
        state_event(out, focus_now, o, n, kExpanded, "expanded");
        state_event(out, focus_now, o, n, kEnabled, "enabled");
    }
    // The row a focused field highlights, told whenever it moves or the field takes the keyboard.
    if (focus_now != 0) {
        const UiId row = after.nodes[std::size_t(fn)].active_descendant;
        // A newly focused field has no earlier row, so its current one is announced even if it was
        // highlighted before. With focus unchanged, going from row 7 to 8 reports 8, while going
        // from 8 to none reports nothing.
        const UiId row_was = focus_was == focus_now ? was.nodes[std::size_t(fw)].active_descendant : 0;
        if (row != 0 && row != row_was && now_at.contains(row))
            out.push_back({A11yEventType::ActiveDescendantChanged, focus_now, "", 0, 0, row, {}, {}});
    }
    // Announcements are taken from the new snapshot alone, so a text still listed in the next one
    // is sent again.
    for (const std::string& said : after.announcements)
        if (!said.empty()) out.push_back({A11yEventType::Announcement, 0, "", kA11yPolite, 0, {}, {}, said});
    return out;
}

}  // namespace zelto
