/*
 * Handles the keys of vector edit mode and the changes of its tool. A key handler result of false
 * means the key was not used, true that it was, and an error that the command behind it failed.
 * Nudging, selecting, joining and deleting run as named commands through the engine, while Tab
 * steps, tool changes and leaving the mode write the state directly and so raise the tab's
 * revision themselves. A tool change and the end of the mode both clear the running gesture first.
 */
#include "zelto/engine/vector/edit_mode.hpp"

#include <cmath>

#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "areas/vector/make_editable.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

namespace {

// The tool state a mode change leaves: no drag (its gesture cancelled) and no preview line.
void reset_tool_gesture(Engine& e, const DocTab& tab) {
    pointer_detail::drag_end_closing(e, &tab, false);
    engine_tools(e).last_move.reset();
    engine_tools(e).overlay.rubber.reset();
    engine_tools(e).overlay.pen.clear();
}

// The command's own answer is dropped: the caller learns only that the key was used, or why the
// command failed.
std::expected<bool, CmdError> ran(const CmdResult& r) {
    if (!r) return std::unexpected(r.error());
    return true;
}

std::expected<bool, CmdError> done(const CmdStatus& r) {
    if (!r) return std::unexpected(r.error());
    return true;
}

Json nudge_args(double dx, double dy) {
    Json args = Json::object();
    // JSON has no number for infinity or NaN, so such an amount is sent as null and the command
    // decides what to answer.
    args["dx"] = std::isfinite(dx) ? Json(dx) : Json(nullptr);
    args["dy"] = std::isfinite(dy) ? Json(dy) : Json(nullptr);
    return args;
}

// The point the keyboard is on: the one Tab moved to (shown as hovered), else the only selected one.
std::optional<std::uint64_t> keyboard_point(const Engine& e, const VectorEditSession& s) {
    // A hover on another layer does not count, because its index belongs to that layer's network.
    const ToolOverlay& o = engine_tools(e).overlay;
    if (o.vector_hover && o.vector_hover_on == s.node)
        if (const auto* v = std::get_if<VectorHoverVertex>(&*o.vector_hover)) return v->index;
    if (s.selected_vertices.size() == 1) return s.selected_vertices.front();
    return std::nullopt;
}

// Tab and Shift+Tab: the keyboard moves to the next or previous point of the edited layer, wrapping.
std::expected<bool, CmdError> step_point(Engine& e, DocTab& tab, const VectorEditSession& s, bool back) {
    if (!tab.document) return std::unexpected(CmdError::no_document());
    const VectorNetwork* net = vec_network_of(*tab.document, s.node);
    const std::uint64_t n = net ? net->vertices.size() : 0;
    if (n == 0) return true;
    const std::optional<std::uint64_t> at = keyboard_point(e, s);
    // Without a usable current point, Tab starts at the first point and Shift+Tab at the last.
    std::uint64_t next = back ? n - 1 : 0;
    // Adding n before subtracting keeps the unsigned index from wrapping: with 4 points, back from
    // 0 gives 3 and forward from 3 gives 0. The test against n discards an index left over from a
    // network that had more points.
    if (at && *at < n) next = back ? (*at + n - 1) % n : (*at + 1) % n;
    // The hover and its layer must be set together, since keyboard_point accepts the vertex only
    // when the layer matches.
    engine_tools(e).overlay.vector_hover = VectorHover{VectorHoverVertex{next}};
    engine_tools(e).overlay.vector_hover_on = s.node;
    ++tab.revision;
    return true;
}

}  // namespace

// All or nothing: one layer that is gone or not editable refuses the whole list, as does an empty
// list.
std::optional<std::vector<NodeId>> vec_editable_targets(const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return std::nullopt;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !vec_editable_kind(*n)) return std::nullopt;
    }
    return std::vector<NodeId>(ids.begin(), ids.end());
}

void vec_edit_end(Engine& e, DocTab& tab) {
    // The drag is closed while the tab still has its session, and only then is the session
    // dropped.
    reset_tool_gesture(e, tab);
    tab.vector_edit.reset();
    ++tab.revision;
}

void vec_set_tool(Engine& e, DocTab& tab, VectorTool tool) {
    reset_tool_gesture(e, tab);
    if (auto& s = tab.vector_edit) {
        s->tool = static_cast<std::uint8_t>(tool);
        s->region_hover.reset();
        // The pen state is kept only when the new tool is the pen itself.
        if (tool != VectorTool::pen) vec_session_set_pen(*s, std::nullopt);
    }
    ++tab.revision;
}

std::expected<bool, CmdError> vec_edit_key(Engine& e, DocTab& tab, std::string_view key, bool shift, bool alt,
                                           bool command) {
    if (!tab.vector_edit) return false;
    // A copy: the commands below replace the tab's session.
    const VectorEditSession session = *tab.vector_edit;
    const VectorEditSession* s = &session;
    const bool none = !shift && !alt && !command;

    // Up is negative y: with a big nudge of 10, Shift+Up sends dx 0 and dy -10.
    double dx = 0, dy = 0;
    if (key == "Up" || key == "ArrowUp") dy = -1;
    else if (key == "Down" || key == "ArrowDown") dy = 1;
    else if (key == "Left" || key == "ArrowLeft") dx = -1;
    else if (key == "Right" || key == "ArrowRight") dx = 1;
    if (dx != 0 || dy != 0) {
        // Shift is let through because it picks the big step; Alt or command leave the arrow
        // unused.
        if (alt || command) return false;
        const double n = shift ? e.prefs().nudge_big : e.prefs().nudge_small;
        // 0 · n stays 0 (also for a non-finite n): only the moved axis carries the amount.
        return ran(e.execute(tab.id, "vector.edit.nudge", nudge_args(dx == 0 ? 0.0 : dx * n, dy == 0 ? 0.0 : dy * n)));
    }
    if (key == "Tab" && !alt && !command) return step_point(e, tab, *s, shift);
    // Space or Enter selects the point Tab moved to (Shift adds it to the selection).
    if ((key == "Space" || key == "Enter") && !alt && !command && !s->anchor) {
        const ToolOverlay& o = engine_tools(e).overlay;
        const auto* v = o.vector_hover && o.vector_hover_on == s->node ? std::get_if<VectorHoverVertex>(&*o.vector_hover)
                                                                        : nullptr;
        if (v) {
            // `v` points into the overlay, so the index is copied into the arguments before the
            // command runs and before the hover is cleared. The hover goes even when the selection
            // fails.
            Json args = Json::object();
            args["vertices"] = Json::array({v->index});
            args["add"] = shift;
            auto selected = ran(e.execute(tab.id, "vector.edit.select", args));
            // The selected point is where the keyboard is now; a second Enter leaves the editing.
            engine_tools(e).overlay.vector_hover.reset();
            engine_tools(e).overlay.vector_hover_on.reset();
            return selected;
        }
        // Without a hovered point Space is left unused, while Enter goes on to end the editing.
        if (key == "Space") return false;
    }
    if (key == "Enter") {
        // While an anchor is set, Enter does the same as Escape instead of leaving the mode
        // outright.
        if (s->anchor) return done(vec_edit_escape(e, tab));
        vec_edit_end(e, tab);
        return true;
    }
    if (key == "Escape") return done(vec_edit_escape(e, tab));
    if (key == "J") {
        if (!command || alt) return false;
        return ran(e.execute(tab.id, shift ? "vector.smoothJoin" : "vector.join", Json::object()));
    }
    if (key == "A") {
        if (!command || alt || shift) return false;
        return ran(e.execute(tab.id, "vector.edit.selectAll", Json::object()));
    }
    if (key == "Delete" || key == "Backspace") {
        // With the width tool, a plain Delete is about the width point only. When none is selected
        // the key still counts as used, so it cannot fall through and delete the selected
        // vertices.
        if (none && s->tool == static_cast<std::uint8_t>(VectorTool::width)) {
            if (!s->width_point) return true;
            Json args = Json::object();
            args["action"] = "remove";
            args["index"] = *s->width_point;
            return ran(e.execute(tab.id, "vector.edit.widthPoint", args));
        }
        if (none) return ran(e.execute(tab.id, "vector.edit.delete", Json::object()));
        // Shift alone picks the healing delete; any combination with Alt or command is left
        // unused.
        if (shift && !alt && !command) return ran(e.execute(tab.id, "vector.deleteHeal", Json::object()));
        return false;
    }
    // Each row says which forms of a key choose its tool: B works with and without Shift, E only
    // with Shift.
    struct ToolKey {
        std::string_view key;
        VectorTool tool;
        bool plain, shifted;  // with no modifier, with Shift alone
    };
    static constexpr ToolKey kToolKeys[] = {
        {"V", VectorTool::move, true, false},   {"P", VectorTool::pen, true, false},
        {"B", VectorTool::paint, true, true},   {"Q", VectorTool::lasso, true, false},
        {"X", VectorTool::cut, true, false},    {"E", VectorTool::eraser, false, true},
        {"W", VectorTool::width, false, true},
    };
    for (const ToolKey& k : kToolKeys) {
        if (key != k.key) continue;
        const bool fits = (none && k.plain) || (shift && !alt && !command && k.shifted);
        // Each key has a single row, so once the modifiers do not fit no later row could match.
        if (!fits) return false;
        vec_set_tool(e, tab, k.tool);
        return true;
    }
    return false;
}

}  // namespace zelto
