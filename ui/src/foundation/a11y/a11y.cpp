/*
 * Turns what widgets report while they are drawn into nodes of the current window's accessibility
 * tree. The widget builders funnel into one helper, which finds the window, decides whether a node
 * is wanted at all, fills the common fields and then lets the builder's lambda add the role and
 * its details. Around that sits state kept in the context's store: the open dialog, the focused
 * widget's name, and the ids and rectangles that are later matched against the keyboard focus.
 * Announcements and the shortcut style are process-wide instead, so they have a mutex and an
 * atomic of their own. Builders return true only when a node was written, and a dialog's begin and
 * end must bracket the widgets of its body.
 */
#include "zelto/ui/a11y/a11y.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <deque>
#include <mutex>

#include "zelto/base/saturate.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

// Relaxed order is enough for this atomic: the style is a single value and no other data is
// published through it.
std::atomic<ShortcutStyle> g_shortcut_style{ShortcutStyle::word};

// Announcements wait here for the next published tree.
constexpr std::size_t kAnnouncementsKept = 16;
// Guards g_announcements. Announcing takes no UiContext, so the queue belongs to the process and
// not to a window or context.
std::mutex g_announce_mutex;
// Oldest first. Whoever calls ui_a11y_announcements_take() next gets the whole queue, whichever
// window the text came from.
std::deque<std::string> g_announcements;

// Null when the current window is unknown or has no active tree. The focus setters below use it to
// do nothing in that case.
A11yTree* built_tree(UiContext& ctx) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    return w && w->a11y_active ? &*w->a11y : nullptr;
}

// The common steps of every builder: the widget's node of this frame (none when no tree
// is built), with its bounds and, unless `always_label`, a non-empty label.
// The dialog whose body is being drawn: its node holds every node made until it ends.
struct A11yDialogScope {
    UiId id = 0;
};
// The scope lives in the context's store, so it outlasts the call that set it and stays in force
// until ui_a11y_dialog_end() or the next begin.
A11yDialogScope& dialog_scope(UiContext& ctx) {
    return ctx.store().get_or_create<A11yDialogScope>(ui_id("zelto_a11y_dialog"));
}

// The order of checks matters: the focus label is recorded before the two early returns, so it is
// kept even when the result is false. True means a node was written and `fill` ran. `fill` runs
// last, so it sees the bounds, label and container already set and may override them.
template <class F>
bool build(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool always_label, F&& fill) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    // The focused widget's name is what the keyboard's focus announces, tree or not.
    if (w && id != 0 && w->focus == id && !label.empty()) ui_a11y_focus_label(ctx, label);
    if (!w || !w->a11y_active) return false;
    // A window that is only measured this frame is not drawn, and its controls are not yet where it will
    // show them: a reader meets them from the frame that draws them.
    if (ui_toolkit_window_measured_only()) return false;
    A11yNode& n = w->a11y->node(id);
    n.bounds = A11yBounds{rect.x0, rect.y0, rect.x1, rect.y1};
    // An empty label leaves n.label untouched, which lets ui_a11y_disabled() and
    // ui_a11y_set_bounds() pass no text without wiping a name. With always_label an empty text is
    // written too.
    if (always_label || !label.empty()) n.label = std::string(label);
    const UiId dialog = dialog_scope(ctx).id;
    // A dialog's own node must not name itself as its container. 0 means the node sits in no
    // dialog.
    n.container = dialog != id ? dialog : 0;
    fill(n);
    return true;
}

A11yState& state(UiContext& ctx) { return ctx.store().get_or_create<A11yState>(ui_id(slot::kA11y)); }

}  // namespace

ShortcutStyle ui_shortcut_style() { return g_shortcut_style.load(std::memory_order_relaxed); }
void ui_shortcut_style_set(ShortcutStyle style) { g_shortcut_style.store(style, std::memory_order_relaxed); }

// Rounds to two decimals and drops trailing zeros: 3.14159 becomes 314.159, then 314, then "3.14",
// while 2.999 becomes 300 / 100 and is written "3". NaN and infinities give an empty string.
std::string ui_number_text(double v) {
    if (!std::isfinite(v)) return {};
    double r = std::round(v * 100) / 100;
    // Whole values go through an integer, so -0.001, which rounds to negative zero, reads "0" and
    // not "-0".
    if (std::abs(r - std::round(r)) < 1e-9) return std::to_string(saturating_round<std::int64_t>(r));
    char buf[32];
    // to_chars writes the shortest text that reads back as the same double, so 2.5 stays "2.5",
    // and it does not depend on the C locale's decimal sign.
    auto res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

// Splits at the first run of two spaces. "Save   Ctrl+S" is cut at 4; the rest starts after two
// spaces as " Ctrl+S" and loses its leading space, giving "Save" and "Ctrl+S". A single space
// never splits, so "Save as" stays whole. Both results are views into the caller's text and live
// only as long as it does.
std::pair<std::string_view, std::optional<std::string_view>> ui_a11y_split_label(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t at = text.find("  ");
    if (at == std::string_view::npos) return {text, std::nullopt};
    std::string_view label = text.substr(0, at), rest = text.substr(at + 2);
    while (!rest.empty() && space(rest.front())) rest.remove_prefix(1);
    // Nothing but blanks after the gap means there is no shortcut, so the text comes back whole,
    // trailing spaces included.
    if (rest.empty()) return {text, std::nullopt};
    while (!label.empty() && space(label.back())) label.remove_suffix(1);
    return {label, rest};
}

// A shortcut passed in switches the splitting off: the text is then taken as the label even if it
// holds a double space.
bool ui_a11y_button(UiContext& ctx, UiId id, UiRect rect, std::string_view text, std::optional<std::string_view> shortcut) {
    // A text that carries its shortcut ("Actions  Ctrl+K") is named by the label alone.
    const auto split = shortcut ? std::pair{text, shortcut} : ui_a11y_split_label(text);
    return build(ctx, id, rect, split.first, false, [&](A11yNode& n) {
        n.role = A11yRole::Button;
        if (split.second) n.shortcut = std::string(*split.second);
    });
}

bool ui_a11y_toggle_button(UiContext& ctx, UiId id, UiRect rect, std::string_view text, bool toggled,
                           std::optional<std::string_view> given) {
    const auto split = given ? std::pair{text, given} : ui_a11y_split_label(text);
    return build(ctx, id, rect, split.first, false, [&](A11yNode& n) {
        n.role = A11yRole::Button;
        // The role stays Button. Having `toggled` set, to true or to false, is what tells this
        // node from a plain button's, where it is left alone.
        n.toggled = toggled;
        if (split.second) n.shortcut = std::string(*split.second);
    });
}

bool ui_a11y_menu_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool expanded) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Button;
        // The popup flag is the one difference from ui_a11y_expand_button(), which reports only
        // the expanded state.
        n.has_popup_menu = true;
        n.expanded = expanded;
    });
}

bool ui_a11y_expand_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool expanded) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Button;
        n.expanded = expanded;
    });
}

bool ui_a11y_link(UiContext& ctx, UiId id, UiRect rect, std::string_view label) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) { n.role = A11yRole::Link; });
}

bool ui_a11y_tab(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Tab;
        n.selected = selected;
    });
}

bool ui_a11y_text_input(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view text) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::TextInput;
        n.value = std::string(text);
    });
}

bool ui_a11y_color_well(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::ColorWell;
        n.value = std::string(value);
    });
}

bool ui_a11y_combo_node(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value,
                        bool expanded) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::ComboBox;
        n.value = std::string(value);
        n.expanded = expanded;
    });
}

bool ui_a11y_radio(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::RadioButton;
        // A radio button's choice goes into `toggled`, as a check box's does. `selected` is used
        // for tabs, options and tree rows.
        n.toggled = selected;
    });
}

bool ui_a11y_checkbox(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool checked) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::CheckBox;
        n.toggled = checked;
    });
}

// With a number, both the numeric value and its text are set: 12.5 with the suffix "px" reads
// "12.5px". Without one, numeric_value is left alone and only the fallback text is given.
bool ui_a11y_spin_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<double> number,
                         std::string_view suffix, std::string_view fallback) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::SpinButton;
        if (number) {
            n.numeric_value = *number;
            n.value = ui_number_text(*number) + std::string(suffix);
        } else {
            n.value = std::string(fallback);
        }
    });
}

bool ui_a11y_slider(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<double> value,
                    double minimum, double maximum, std::string_view value_text) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Slider;
        // The range is written only together with a value, so a slider without one carries just
        // its text.
        if (value) {
            n.numeric_value = *value;
            n.minimum = minimum;
            n.maximum = maximum;
        }
        n.value = std::string(value_text);
    });
}

bool ui_a11y_status(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view description) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Status;
        n.description = std::string(description);
    });
}

bool ui_a11y_option(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::ListBoxOption;
        n.selected = selected;
    });
}

bool ui_a11y_menu_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label, A11yCheck check,
                       std::string_view shortcut) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        // The role depends on whether the item can be checked at all, not on whether it is checked
        // now: an unchecked but checkable item is a MenuItemCheckBox with `toggled` false.
        if (check == A11yCheck::not_checkable) {
            n.role = A11yRole::MenuItem;
        } else {
            n.role = A11yRole::MenuItemCheckBox;
            n.toggled = check == A11yCheck::checked;
        }
        // Only text that parses as a shortcut is offered as one, rewritten in the current style.
        // Other non-empty text in that column is kept as the description, so it is not lost to the
        // reader.
        if (engine_parse_shortcut(shortcut)) n.shortcut = format_shortcut(shortcut, ui_shortcut_style() == ShortcutStyle::word);
        else if (!shortcut.empty()) n.description = std::string(shortcut);
    });
}

bool ui_a11y_submenu_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::MenuItem;
        n.has_popup_menu = true;
    });
}

// Adds just the disabled flag and the bounds. The empty label keeps a name that the node already
// has.
bool ui_a11y_disabled(UiContext& ctx, UiId id, UiRect rect) {
    return build(ctx, id, rect, {}, false, [&](A11yNode& n) { n.disabled = true; });
}

bool ui_a11y_tree_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view base_description,
                       unsigned depth, std::optional<bool> expanded, bool selected, bool hidden, bool locked) {
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::TreeItem;
        // Depth counts from 0 and level from 1: a top row with depth 0 gets level 1. Level 0 is
        // thereby free to mean that a node is no tree row.
        n.level = depth + 1;
        n.selected = selected;
        n.expanded = expanded;
        // The states are appended to the base text in a fixed order: "Rectangle", hidden and
        // locked, reads "Rectangle, hidden, locked" in English.
        std::string d(base_description);
        if (hidden) d.append(", ").append(ui_tr_text("hidden"));
        if (locked) d.append(", ").append(ui_tr_text("locked"));
        n.description = std::move(d);
    });
}

bool ui_a11y_canvas(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<A11yBox> box,
                    const std::function<std::string()>& summary) {
    // The summary reads the whole document: it is asked for only when a tree is being built.
    std::optional<std::string> summary_text;
    // Repeats the window checks that build() makes, because the summary has to be ready before
    // build() is called. An empty function is allowed and gives an empty description.
    if (!box) {
        const UiWindowFrame* w = ctx.find_window(ctx.current_window());
        if (!w || !w->a11y_active) return false;
        summary_text = summary ? summary() : std::string();
    }
    return build(ctx, id, rect, label, false, [&](A11yNode& n) {
        n.role = A11yRole::Group;
        if (!box) {
            n.description = std::move(*summary_text);
            return;
        }
        auto smaller = [](double a, double b) { return std::isnan(b) ? a : std::min(a, b); };
        // The corners may come in either order, as when a box is dragged up or left. From (30, 10)
        // to (10, 50) the size is 20 by 40, and the position read out is the smaller corner, 10,
        // 10.
        double w = std::abs(box->x1 - box->x0), h = std::abs(box->y1 - box->y0);
        std::string cmd = format_shortcut(std::string_view("Cmd"), ui_shortcut_style() == ShortcutStyle::word);
        n.description = ui_tr_fmt(
            "Selection box, {w} by {h} at {x}, {y}: arrows move it, Shift+arrows or {cmd}+arrows size it, Enter "
            "selects, Escape cancels",
            {TrArg("w", ui_number_text(w)), TrArg("h", ui_number_text(h)),
             TrArg("x", ui_number_text(smaller(box->x0, box->x1))), TrArg("y", ui_number_text(smaller(box->y0, box->y1))),
             TrArg("cmd", cmd)});
    });
}

// The general builder for roles without details of their own. Unlike the builders above it also
// writes an empty label.
bool ui_a11y_node(UiContext& ctx, UiId id, UiRect rect, A11yRole role, std::string_view label) {
    return build(ctx, id, rect, label, true, [&](A11yNode& n) { n.role = role; });
}

// The scope is cleared before build() so that the dialog's node gets container 0, and set after it
// so that the widgets that follow get this id. It is set even when no node was built. A second
// begin replaces the first dialog; there is no stack, and one end closes it.
bool ui_a11y_dialog_begin(UiContext& ctx, UiId id, UiRect rect, std::string_view title) {
    dialog_scope(ctx).id = 0;  // a dialog is never inside another
    const bool built = build(ctx, id, rect, title, true, [](A11yNode& n) { n.role = A11yRole::Dialog; });
    dialog_scope(ctx).id = id;
    return built;
}

void ui_a11y_dialog_end(UiContext& ctx) { dialog_scope(ctx).id = 0; }

// Moves a node without touching its role or name. The container is written again, so call it
// inside the same dialog scope as the widget's builder.
bool ui_a11y_set_bounds(UiContext& ctx, UiId id, UiRect rect) {
    return build(ctx, id, rect, {}, false, [](A11yNode&) {});
}

// One label per context: the last focused widget to report in a frame wins.
void ui_a11y_focus_label(UiContext& ctx, std::string_view label) {
    A11yState& s = state(ctx);
    if (s.focus_label != label) s.focus_label.assign(label);
}

std::string ui_a11y_focus_label_get(UiContext& ctx) {
    return state(ctx).focus_label;
}

void ui_a11y_focus_id(UiContext& ctx, UiId widget) {
    state(ctx).self_drawn_focus_id = widget;
}

// `ring` and `clip` mean something only while ring_id is non-zero; ui_a11y_focus_match() hands
// them out only when the focused id equals it.
void ui_a11y_focus_ring_set(UiContext& ctx, UiId widget, UiRect ring, UiRect clip) {
    A11yState& s = state(ctx);
    s.ring_id = widget;
    s.ring_rect = ring;
    s.ring_clip = clip;
}

void ui_a11y_canvas_id_set(UiContext& ctx, UiId canvas) {
    state(ctx).canvas_id = canvas;
}

UiId ui_a11y_focus_get(UiContext& ctx) {
    return state(ctx).canvas_id;
}

// Compares one focused id with the three recorded ones. The matches are independent, so an id may
// be both the canvas and the ring's owner. The ring's fields keep their defaults unless the id
// matches.
A11yFocusMatch ui_a11y_focus_match(UiContext& ctx, UiId focused) {
    const A11yState& s = state(ctx);
    A11yFocusMatch m;
    if (focused == 0) return m;  // a stored 0 never matches
    m.self_drawn = focused == s.self_drawn_focus_id;
    m.canvas = focused == s.canvas_id;
    if (focused == s.ring_id) {
        m.ring_id = s.ring_id;
        m.ring_rect = s.ring_rect;
        m.ring_clip = s.ring_clip;
    }
    return m;
}

// Records nothing for an editor with id 0 or for one that would stand in for itself. A later call
// for the same editor replaces the earlier node.
void ui_a11y_focus_stand_in(UiContext& ctx, UiId editor, UiId node) {
    if (A11yTree* t = built_tree(ctx); t && editor != 0 && editor != node) t->focus_stand_ins[editor] = node;
}

void ui_a11y_focus_override(UiContext& ctx, UiId node) {
    if (A11yTree* t = built_tree(ctx)) t->focus_override = node;
}

void ui_a11y_active_descendant(UiContext& ctx, UiId owner, UiId row) {
    if (A11yTree* t = built_tree(ctx); t && owner != 0) t->node(owner).active_descendant = row;
}

// Keeps the newest texts: with 16 waiting, a 17th pushes out the oldest. Empty text is ignored,
// and repeated text is queued again.
void ui_a11y_announce(std::string_view text) {
    if (text.empty()) return;
    std::lock_guard lock(g_announce_mutex);
    g_announcements.emplace_back(text);
    while (g_announcements.size() > kAnnouncementsKept) g_announcements.pop_front();
}

std::vector<std::string> ui_a11y_announcements_take() {
    std::lock_guard lock(g_announce_mutex);
    std::vector<std::string> out(std::make_move_iterator(g_announcements.begin()),
                                 std::make_move_iterator(g_announcements.end()));
    // Moving the strings out leaves hollow entries in the deque, so it has to be emptied before
    // the lock is released.
    g_announcements.clear();
    return out;
}

// Returns the line around a byte offset, without its newline. In "ab\ncd" offset 4 finds the
// newline at 2 and yields "cd", while offset 2, on the newline itself, yields "ab". An offset past
// the end is clamped to it. The result is a view into `text`.
std::string_view ui_a11y_line_at(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // Offset 0 needs its own case, since offset - 1 would wrap round and search the whole text.
    const std::size_t before = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find('\n', offset), text.size());
    return text.substr(start, end - start);
}

// Clears what widgets report anew while drawing, so it must run before they do or their reports
// are lost. Clearing ring_id is enough to retire the ring's rectangles. canvas_id is not cleared
// and holds until it is set again.
void ui_a11y_frame_reset(UiContext& ctx) {
    A11yState& s = state(ctx);
    s.focus_label.clear();
    s.self_drawn_focus_id = 0;
    s.ring_id = 0;
}

}  // namespace zelto
