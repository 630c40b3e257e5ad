// Layer object commands: show/hide, lock, hide others, opacity keys, fill and stroke removal.
#include <unordered_set>

#include <fmt/format.h>

#include "object.hpp"
#include "areas/vector/vector_ops.hpp"
#include "shared/edit_targets.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {

namespace {

// One body for both toggles; targets are read under "object.toggle".
[[nodiscard]] CmdResult toggle_flag(DocTab* tab, const Json& args, bool locked_flag) {
    // The same word names the argument read below and the member of the result, so the two
    // commands differ only in this key and the flag behind it.
    const std::string_view key = locked_flag ? "locked" : "visible";
    auto targets = cmd_target_ids("object.toggle", tab, args);
    if (!targets) return std::unexpected(targets.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    auto flag = [&](const Node& n) { return locked_flag ? n.locked : n.visible; };
    // An explicit `visible` or `locked` in the arguments is used as given for each target; without
    // it the current state of the targets decides.
    std::optional<bool> value = cmd_arg_bool_opt(args, key);
    if (!value) {
        bool all_set = true;
        // A mixed selection is first made uniform. With one visible and one hidden layer all_set
        // turns false, so the value becomes true and both end up visible; run again, all_set holds
        // and both are hidden. An id with no node has no vote here and is refused by the loop that
        // writes.
        for (NodeId id : *targets)
            if (const Node* n = doc_node(*tab->document, id); n && !flag(*n)) all_set = false;
        value = !all_set;
    }
    // The value is settled before the first write, so each target gets the same one and no layer
    // is flipped on its own.
    Document& doc = doc_mut(*tab);
    for (NodeId id : *targets) {
        Node* n = doc_node_mut_opt(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        // The flags are bit-fields, so each is assigned on its own.
        if (locked_flag) n->locked = *value;
        else n->visible = *value;
    }
    // Locking empties the selection; unlocking and both visibility changes leave it as it is.
    if (locked_flag && *value) engine_set_selection(*tab, {});
    Json out = Json::object();
    // The value applied goes back to the caller, who can't know from a call without it which way
    // the toggle went.
    out[std::string(key)] = *value;
    return out;
}

// Which edit of a layer's two paint lists list_op makes.
enum class ListOp { remove_fill, remove_stroke, swap };

// Shared body of the three paint commands: edit_each_target gets the command's own name and a
// callback that does the one edit on the node it is handed. `op` is captured by value, so the
// callback holds no reference to this frame.
[[nodiscard]] CmdResult list_op(DocTab* tab, const Json& args, std::string_view cmd, ListOp op) {
    return edit_each_target(tab, args, cmd, [op](Node& n) {
        switch (op) {
            case ListOp::remove_fill: n.fills_mut().clear(); break;
            case ListOp::remove_stroke: n.strokes_mut().clear(); break;
            // The lists trade places whole: a layer with two fills and no stroke ends with no fill
            // and two strokes, and a second swap brings the first state back.
            case ListOp::swap: std::swap(n.fills_mut(), n.strokes_mut()); break;
        }
    });
}

}  // namespace

// The last argument picks the flag: false works on `visible`, true on `locked`.
CmdResult cmd_object_toggle_visible(const CmdCtx& ctx, const Json& args) { return toggle_flag(ctx.tab, args, false); }
CmdResult cmd_object_toggle_lock(const CmdCtx& ctx, const Json& args) { return toggle_flag(ctx.tab, args, true); }

// Takes no arguments and works from the tab's selection and current page, so ctx.tab must be set.
// Only direct children of the page are hidden; siblings of a selected layer inside its frame stay
// as they are.
CmdResult cmd_object_hide_others(const CmdCtx& ctx, const Json&) {
    const std::vector<NodeId> selection = ctx.tab->selection;
    const Document& before = *ctx.tab->document;
    // The selected layers and all their ancestors. If layer B inside frame A is selected, A has to
    // be in the set too, or hiding A would take B out of sight with it. With nothing selected the
    // set is empty and each visible top-level layer gets hidden.
    std::unordered_set<NodeId> kept;
    for (NodeId id : selection) {
        kept.insert(id);
        for (NodeId a : doc_ancestor_ids(before, id)) kept.insert(a);
    }
    const NodeId page_id = ctx.tab->page;
    const Node* page = doc_node(before, page_id);
    if (!page) return std::unexpected(CmdError::no_such_node(page_id));
    // Copied before the document is opened for writing, so the walk doesn't lean on a page record
    // read from the earlier state.
    const std::vector<NodeId> top = page->children;
    Document& doc = ctx.doc();
    for (NodeId id : top) {
        if (kept.contains(id)) continue;
        const Node* n = doc_node(doc, id);
        // Already hidden layers stay untouched, so their records stay shared.
        if (!n || !n->visible) continue;
        if (Node* w = doc_node_mut_opt(doc, id)) w->visible = false;
    }
    return cmd_ok();
}

// Checks the digits completely before a layer is touched, turns them into an opacity from 0 to 1
// and sets that on each target.
CmdResult cmd_object_opacity_keys(const CmdCtx& ctx, const Json& args) {
    auto digits = cmd_arg_str_opt(args, "digits");
    if (!digits) return std::unexpected(CmdError::invalid_params("object.opacityKeys", "`digits` must be a string"));
    // A plain range test also works for bytes of non-ASCII text, whose char value may be negative
    // and must not go to std::isdigit uncast.
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string& d = *digits;
    // The size tests come first, so d[0] and d[1] are read only where they exist. "", "100" and
    // "4a" are all refused.
    if (d.empty() || d.size() > 2 || !is_digit(d[0]) || (d.size() == 2 && !is_digit(d[1])))
        return std::unexpected(
            CmdError::invalid_params("object.opacityKeys", "`digits` must be one or two digits"));
    float opacity = 0;
    // A single digit counts in tens: "4" gives 0.4, and "0" stands for full opacity, 1.0. Two
    // digits are read as a percentage: "45" gives 0.45, "05" gives 0.05 and "00" gives 0, so "0"
    // and "00" are opposite ends.
    if (d.size() == 1)
        opacity = d[0] == '0' ? 1.0f : static_cast<float>(d[0] - '0') / 10.0f;
    else
        opacity = static_cast<float>((d[0] - '0') * 10 + (d[1] - '0')) / 100.0f;
    auto done = edit_each_target(ctx.tab, args, "object.opacityKeys", [opacity](Node& n) { n.opacity = opacity; });
    if (!done) return done;
    Json out = Json::object();
    // The float is widened as it is, so "45" is reported as about 0.44999999, the value the layers
    // now hold, not as an exact 0.45.
    out["opacity"] = static_cast<double>(opacity);
    return out;
}

CmdResult cmd_object_remove_fill(const CmdCtx& ctx, const Json& args) {
    return list_op(ctx.tab, args, "object.removeFill", ListOp::remove_fill);
}
CmdResult cmd_object_remove_stroke(const CmdCtx& ctx, const Json& args) {
    return list_op(ctx.tab, args, "object.removeStroke", ListOp::remove_stroke);
}
// Only the two lists are exchanged by this command's edit; no other field of the node is written
// in list_op.
CmdResult cmd_object_swap_fill_stroke(const CmdCtx& ctx, const Json& args) {
    return list_op(ctx.tab, args, "object.swapFillStroke", ListOp::swap);
}

// The object area's rows in catalogue order.
std::span<const CommandSpec> object_rows() {
    // Static storage keeps the array alive after the return, which the span handed out relies on.
    // The last number rises from row to row, so a new row belongs where that order holds. One
    // function may serve two rows, as cmd_object_ungroup does for "object.ungroup" and
    // "object.removeFrame".
    static const CommandSpec kRows[] = {
        {"object.rename", "Rename", "{ids?, name?} (without a name: rename the layer inline in the layers panel)", cmd_object_rename, true, {.needs_document = false}, 2370},
        {"object.batchRename", "Batch rename", R"~({ids?, find? (match; empty: none), regex? (find is a regular expression), replace? (for each match), name? (pattern for the whole name), start? (where $n starts and $N stops; default 1)} codes in replace and name: $& current name (or the match), $` and $' text before and after the match, $1…$9 groups, $n up, $N down, $nnn padded; layers are numbered in stacking order, bottom first)~", cmd_object_batch_rename, true, {.needs_document = false}, 2380},
        {"object.toggleVisible", "Show/Hide selection", "{ids?, visible?}", cmd_object_toggle_visible, true, {}, 2390},
        {"object.toggleLock", "Lock/Unlock selection", "{ids?, locked?}", cmd_object_toggle_lock, true, {}, 2400},
        {"object.hideOthers", "Hide other layers", "{}", cmd_object_hide_others, true, {}, 2410},
        {"object.opacityKeys", "Opacity from number keys", "{digits (\"1\"…\"9\": 10%…90%, \"0\": 100%; two digits: that percentage, \"45\" is 45%), ids?}", cmd_object_opacity_keys, true, {.needs_document = false}, 2420},
        {"object.removeFill", "Remove fill", "{ids?}", cmd_object_remove_fill, true, {}, 2430},
        {"object.removeStroke", "Remove stroke", "{ids?}", cmd_object_remove_stroke, true, {}, 2440},
        {"object.swapFillStroke", "Swap fill and stroke", "{ids?}", cmd_object_swap_fill_stroke, true, {}, 2450},
        {"object.flipH", "Flip horizontal", "{ids?} (in vector edit mode without ids: the selected points)",
         cmd_object_flip_h, true, {.needs_document = false}, 4240},
        {"object.flipV", "Flip vertical", "{ids?} (in vector edit mode without ids: the selected points)",
         cmd_object_flip_v, true, {.needs_document = false}, 4250},
        {"object.rotate180", "Rotate 180°", "{ids?} (in vector edit mode without ids: the selected points)",
         cmd_object_rotate_180, true, {.needs_document = false}, 4260},
        {"object.rotateLeft", "Rotate 90° left", "{ids?} (in vector edit mode without ids: the selected points)",
         cmd_object_rotate_left, true, {.needs_document = false}, 4270},
        {"object.rotateRight", "Rotate 90° right", "{ids?} (in vector edit mode without ids: the selected points)",
         cmd_object_rotate_right, true, {.needs_document = false}, 4280},
        {"object.group", "Group selection", "{ids?, name?}", cmd_object_group, true, {}, 5010},
        {"object.ungroup", "Ungroup selection", "{ids?}", cmd_object_ungroup, true, {}, 5020},
        {"object.frameSelection", "Frame selection", "{ids?, name?}", cmd_object_frame_selection, true, {}, 5030},
        {"object.removeFrame", "Remove frame", "{ids?}", cmd_object_ungroup, true, {}, 5040},
        {"object.convertToGroup", "Convert to group",
         "{ids?} (frames become groups in place, their layers staying where they are; what only a frame has goes: "
         "auto layout, fills, strokes, corner radius, clipping, layout grids, guides and scrolling. Groups are left "
         "alone; instances, main components, layers inside instances and empty frames are refused)",
         cmd_object_convert_to_group, true, {}, 5050},
        {"object.convertToFrame", "Convert to frame",
         "{ids?} (groups become frames of the same box in place, their layers staying where they are: no fill, not "
         "clipping. Frames are left alone; instances, main components and layers inside instances are refused)",
         cmd_object_convert_to_frame, true, {}, 5060},
        {"object.wrapInSection", "Wrap in new section",
         "{ids?, name?} (layers on the page or in a section; the section wraps them with some room)",
         cmd_object_wrap_in_section, true, {}, 5070},
        {"object.resizeToFit", "Resize to fit",
         "{ids?} (frames, sections and components shrink or grow to their contents; the contents stay put)",
         cmd_object_resize_to_fit, true, {}, 5080},
        {"object.mask", "Use as mask", "{ids?}", cmd_object_mask, true, {.needs_document = false}, 5090},
        {"object.releaseMask", "Release mask", "{ids?}", cmd_object_release_mask, true, {}, 5100},
        {"object.moveToPage", "Move to page", "{ids?, page}", cmd_object_move_to_page, true, {}, 5210},
        {"object.setThumbnail", "Set as thumbnail", "{id?}", cmd_object_set_thumbnail, true, {}, 5220},
        {"object.rasterize", "Rasterize selection", "{ids?, scale? (default 2)}", cmd_object_rasterize, true, {}, 5230},
    };
    // The span takes its length from the array type, so adding a row needs no count to be changed.
    return kRows;
}

}  // namespace zelto
