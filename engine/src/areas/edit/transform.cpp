// transform.nudge and transform.nudgeSize: the arrow keys. Free layers move by the nudge amount on the page;
// auto-layout children move one place in their frame instead.
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include "shared/edit_targets.hpp"
#include "transform.hpp"
#include "transform_nudge_flow.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"
#include "shared/props/node_resize.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Targets none of whose ancestors is a target, in target order, each once.
std::vector<NodeId> topmost_targets(const Document& doc, const std::vector<NodeId>& ids) {
    std::unordered_set<NodeId> all(ids.begin(), ids.end());
    std::unordered_set<NodeId> seen;
    std::vector<NodeId> out;
    out.reserve(ids.size());
    // The walk's answer depends only on the parent it starts from: siblings share it.
    std::optional<NodeId> last_parent;
    bool last_nested = false;
    for (NodeId id : ids) {
        if (!seen.insert(id).second) continue;
        bool nested = false;
        const Node* n = doc_node(doc, id);
        const std::optional<NodeId> parent = n ? n->parent : std::nullopt;
        if (parent && parent == last_parent) {
            nested = last_nested;
        } else {
            for (std::size_t steps = 0; n && n->parent && steps < kWalkUpLimit; ++steps) {
                if (all.contains(*n->parent)) {
                    nested = true;
                    break;
                }
                n = doc_node(doc, *n->parent);
            }
            last_parent = parent;
            last_nested = nested;
        }
        if (!nested) out.push_back(id);
    }
    return out;
}

// Flow children among the targets grouped by their flow frame, frames in ascending id order.
std::map<NodeId, std::vector<NodeId>> group_by_flow_frame(const Document& doc, const std::vector<NodeId>& ids) {
    std::map<NodeId, std::vector<NodeId>> out;
    for (NodeId id : ids)
        if (auto frame = al_flow_frame_of(doc, id)) out[*frame].push_back(id);
    return out;
}

}  // namespace

CmdResult cmd_transform_nudge(const CmdCtx& ctx, const Json& args) {
    const bool big = cmd_arg_bool_opt(args, "big").value_or(false);
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0);
    const double dy = cmd_arg_number_opt(args, "dy").value_or(0);
    const double amount = big ? engine_prefs(ctx.engine).nudge_big : engine_prefs(ctx.engine).nudge_small;
    const double mx = dx * amount, my = dy * amount;
    if (auto ok = cmd_check_finite("transform.nudge", "dx", {mx}); !ok) return std::unexpected(ok.error());
    if (auto ok = cmd_check_finite("transform.nudge", "dy", {my}); !ok) return std::unexpected(ok.error());
    auto ids = ctx.target_ids("transform.nudge", args);
    if (!ids) return std::unexpected(ids.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());

    // A private copy: it replaces the tab's document only when something moved, so a nudge that
    // changes nothing leaves the document value and the history alone.
    Document doc = *tab->document;
    const std::vector<NodeId> top = topmost_targets(doc, *ids);
    bool changed = false;
    bool any_flow = false;
    const bool moves = mx != 0 || my != 0;
    for (NodeId id : top) {
        const Node* cur = doc_node(doc, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        if (al_flow_frame_of(doc, id)) {
            any_flow = true;
            continue;
        }
        if (!moves) continue;
        // In page space, whatever the parents' rotation or scale.
        if (auto ok = cmd_node_move_by_axes(doc, id, mx, my, "transform.nudge", "dx", "dy"); !ok)
            return std::unexpected(ok.error());
        changed = true;
    }
    // Moving free layers changes no flow membership: without flow children there is no step to take.
    std::vector<AlStep> steps;
    if (any_flow && dx != 0) steps.push_back({true, dx > 0});
    if (any_flow && dy != 0) steps.push_back({false, dy > 0});
    for (AlStep step : steps) {
        for (const auto& [frame, moved] : group_by_flow_frame(doc, top)) {
            auto r = layout_key_move(doc, frame, moved, step.horizontal, step.forward);
            if (!r) return std::unexpected(r.error());
            changed = changed || *r;
        }
    }
    if (changed) tab->document = doc_share(std::move(doc));
    return cmd_ok();
}

CmdResult cmd_transform_nudge_size(const CmdCtx& ctx, const Json& args) {
    const bool big = cmd_arg_bool_opt(args, "big").value_or(false);
    const double amount = big ? engine_prefs(ctx.engine).nudge_big : engine_prefs(ctx.engine).nudge_small;
    const double mw = cmd_arg_number_opt(args, "dw").value_or(0) * amount;
    const double mh = cmd_arg_number_opt(args, "dh").value_or(0) * amount;
    if (auto ok = cmd_check_finite("transform.nudgeSize", "dw", {mw}); !ok) return std::unexpected(ok.error());
    if (auto ok = cmd_check_finite("transform.nudgeSize", "dh", {mh}); !ok) return std::unexpected(ok.error());
    auto ids = ctx.target_ids("transform.nudgeSize", args);
    if (!ids) return std::unexpected(ids.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // Nothing to grow: leave the document value as it is rather than record an empty step.
    if (mw == 0 && mh == 0) return cmd_ok();
    const std::vector<NodeId> top = topmost_targets(*tab->document, *ids);
    // Every new size checked before the first layer changes.
    for (NodeId id : top)
        if (const Node* n = doc_node(*tab->document, id)) {
            if (auto ok = cmd_check_finite("transform.nudgeSize", "dw", {n->width + mw}); !ok)
                return std::unexpected(ok.error());
            if (auto ok = cmd_check_finite("transform.nudgeSize", "dh", {n->height + mh}); !ok)
                return std::unexpected(ok.error());
        }
    const CommandSpec* resize = engine_command_lookup("transform.resize");
    for (NodeId id : top) {
        if (!tab) return std::unexpected(CmdError::no_document());
        const Node* n = doc_node(*tab->document, id);
        if (!n) continue;
        const double w = mw != 0 ? std::max(n->width + mw, 0.0) : n->width;
        const double h = mh != 0 ? std::max(n->height + mh, 0.0) : n->height;
        if (resize && resize->handler) {
            Json a = Json::object();
            a["ids"] = Json::array({Json(static_cast<std::uint64_t>(id))});
            if (mw != 0) a["width"] = Json(w);
            if (mh != 0) a["height"] = Json(h);
            if (auto r = resize->run(ctx, a); !r) return r;
        } else if (auto r = cmd_node_resize(doc_mut(*tab), id, w, h); !r) {
            // Without the resize command in this build the layer resize itself keeps the top-left corner.
            return std::unexpected(r.error());
        }
    }
    return cmd_ok();
}

// The transform area's rows in catalogue order.
std::span<const CommandSpec> transform_rows() {
    static const CommandSpec kRows[] = {
        {"transform.nudge", "Nudge", "{ids?, dx, dy, big? (use the big nudge amount)} (auto layout children move one place instead: along the flow, between wrapped rows, to the next grid cell, or into the neighbouring nested auto layout frame)", cmd_transform_nudge, true, {.needs_document = false}, 2350},
        {"transform.nudgeSize", "Resize by nudge", "{ids?, dw, dh, big?} (grow or shrink the selection by the nudge amount, top-left fixed)", cmd_transform_nudge_size, true, {.needs_document = false}, 2360},
        {"transform.move", "Move", "{ids?, dx, dy}  (page units)", cmd_transform_move, true, {}, 4170},
        {"transform.moveTo", "Move to", "{ids?, x, y} (page coordinates of the selection's top-left)",
         cmd_transform_move_to, true, {}, 4180},
        {"transform.rotate", "Rotate",
         "{ids?, degrees, cx?, cy? (pivot, page coords; default the selection's rotation origin, else its centre)}",
         cmd_transform_rotate, true, {}, 4190},
        {"transform.rotationOrigin", "Move rotation origin",
         "{on? (default: toggles)} — shows the selection's rotation origin to drag (Escape hides it); not saved",
         cmd_transform_rotation_origin, false, {}, 4200},
        {"transform.setRotationOrigin", "Set rotation origin",
         "{x, y (page coords) | reset: true} — the point the selection turns about (default its centre); kept while "
         "the selection lasts, not saved",
         cmd_transform_set_rotation_origin, false, {.needs_document = false}, 4210},
        {"transform.scale", "Scale",
         "{ids?, factor, cx?, cy? (pivot; default top-left)} — scales size, strokes, effects, text (the K tool)",
         cmd_transform_scale, true, {}, 4220},
        {"transform.resize", "Resize", "{ids?, width?, height?, anchor? (tl|t|tr|l|c|r|bl|b|br)}", cmd_transform_resize, true, {}, 4230},
    };
    return kRows;
}

}  // namespace zelto
