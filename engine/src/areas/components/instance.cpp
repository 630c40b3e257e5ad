// The instance area: an instance of a component under a parent, or centred on a page point inside
// the frame found there.
#include "instance.hpp"

#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/catalogue.hpp"
#include "areas/components/comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

// Creates instances of components: it resolves the main component, works out a position in the
// container's own space, builds the instance there, then selects it and reports its id. One
// command takes coordinates in the parent's space or falls back to a spot beside the main; the
// other takes a page point and finds the container under it. Both pass the outcome of
// `instantiate` straight to `made`, which handles failure and success alike. The table at the end
// ties the command names of the whole area to their handlers.
constexpr std::string_view kInstanceCreate = "instance.create";
constexpr std::string_view kPlace = "instance.place";

// The page point in the container's own space; none when its transform can't be inverted.
std::optional<Point> into_container(const Document& doc, NodeId container, Point page_point) {
    // The container's world transform leads from its own space to the page, so its inverse leads
    // back. For a container moved by (100, 50) and scaled by 2, the page point (140, 90) becomes
    // (20, 20).
    auto inv = doc_affine_inverse(doc_node_world_transform(doc, container));
    if (!inv) return std::nullopt;
    const Point p = inv->apply(page_point);
    // A scale close to zero may still have an inverse but push the point to infinity; that counts
    // as no point too.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

CmdError not_invertible(std::string_view cmd, NodeId container) {
    return CmdError::unavailable(std::string(cmd),
                                 fmt::format("{} is scaled to nothing, so no layer can be placed in it", container));
}

// Through the engine's record of built instances when there is one.
std::expected<NodeId, DocError> instantiate(const CmdCtx& ctx, NodeId main, NodeId parent, double x, double y,
                                            ChildIndex index = std::nullopt) {
    // Both routes take the same position and index and give the same result type, so callers
    // needn't know which one ran.
    if (EngineCaches* caches = engine_caches_of(ctx.engine)) return comp_instantiate_cached(*caches, ctx.doc(), main, parent, x, y, index);
    return comp_instantiate(ctx.doc(), main, parent, x, y, index);
}

// Takes the result of `instantiate` as it is, error included. `parent` is reported only by the
// place command, which picks the container itself.
CmdResult made(const CmdCtx& ctx, std::expected<NodeId, DocError> id, std::optional<NodeId> parent) {
    // Must come first, because the lines below read the id.
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    if (EngineCaches* caches = engine_caches_of(ctx.engine)) comp_note_built(*caches, *ctx.tab->document, *id);
    engine_set_selection(*ctx.tab, {*id});
    Json out = Json::object();
    out["id"] = comp_id_json(*id);
    if (parent) out["parent"] = comp_id_json(*parent);
    return out;
}

}  // namespace

std::expected<NodeId, CmdError> instance_main_of(std::string_view cmd, const Document& doc, NodeId component) {
    // Only reads the document, so callers can refuse a wrong component before they edit anything.
    if (auto c = comp_resolve_component(doc, component)) return *c;
    return std::unexpected(cmd_error(cmd, "`component` must be a component or component set"));
}

CmdResult cmd_instance_create(const CmdCtx& ctx, const Json& args) {
    auto component = cmd_arg_node_id(kInstanceCreate, args, "component");
    if (!component) return std::unexpected(component.error());
    // Without `parent` the instance goes on the current page.
    const NodeId parent = cmd_arg_node_id_opt(args, "parent").value_or(ctx.tab->page);
    auto main = instance_main_of(kInstanceCreate, *ctx.tab->document, *component);
    if (!main) return std::unexpected(main.error());
    // The origin stays in use when there are no coordinates and the main has no finite bounds.
    Point at{0, 0};
    const auto x = cmd_arg_number_opt(args, "x"), y = cmd_arg_number_opt(args, "y");
    // Both coordinates are needed: with `x` alone, or with a value that isn't finite, the
    // automatic spot is used. Given coordinates count as already in the parent's space and aren't
    // converted.
    if (x && y && std::isfinite(*x) && std::isfinite(*y)) {
        at = {*x, *y};
    } else if (auto box = doc_node_world_bounds(*ctx.tab->document, *main); box && box->is_finite()) {
        // Right of the main on the page, then into the parent's own space.
        auto p = into_container(*ctx.tab->document, parent, {box->x1 + 40, box->y0});
        // Tells the two failures apart: a parent that exists but can't be inverted is refused
        // here, while an id with no node goes on to `instantiate`, which gets to judge it.
        if (!p && doc_node(*ctx.tab->document, parent)) return std::unexpected(not_invertible(kInstanceCreate, parent));
        if (p) at = *p;
    }
    return made(ctx, instantiate(ctx, *main, parent, at.x, at.y), std::nullopt);
}

CmdResult cmd_instance_place(const CmdCtx& ctx, const Json& args) {
    auto component = cmd_arg_node_id(kPlace, args, "component");
    if (!component) return std::unexpected(component.error());
    auto x = cmd_arg_number(kPlace, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(kPlace, args, "y");
    if (!y) return std::unexpected(y.error());
    // Checked before the point is used to search for a frame and to compute the corner.
    if (!std::isfinite(*x)) return std::unexpected(cmd_error(kPlace, "`x` must be a number"));
    if (!std::isfinite(*y)) return std::unexpected(cmd_error(kPlace, "`y` must be a number"));
    const Document& doc = *ctx.tab->document;
    auto main = instance_main_of(kPlace, doc, *component);
    if (!main) return std::unexpected(main.error());
    DropTarget target = engine_drop_target_at(doc, ctx.tab->page, *x, *y);
    // A container that is the main or lies inside it would make the component contain an instance
    // of itself. The page is taken instead, and the index is dropped because it counted the other
    // container's children.
    if (doc_is_ancestor_or_self(doc, *main, target.container)) target = {ctx.tab->page, std::nullopt};
    const Node* m = doc_node(doc, *main);
    // Half the main's size is taken off on the page, before the conversion: a main of 100 by 40
    // dropped at (300, 200) has its corner at (250, 180).
    auto p = into_container(doc, target.container, {*x - m->width / 2, *y - m->height / 2});
    if (!p) return std::unexpected(not_invertible(kPlace, target.container));
    const NodeId container = target.container;
    // Whole pixels: a drop point or a view's centre would leave the instance at fractions.
    return made(ctx, instantiate(ctx, *main, container, std::round(p->x), std::round(p->y), target.index), container);
}

std::span<const CommandSpec> instance_rows() {
    // Static, so the returned span stays valid after the call. The names here repeat the constants
    // the handlers put in their errors, so a renamed command has to change in both places.
    // `instance.exposed` is the one row with false, and its handler only reads the document.
    static const CommandSpec kRows[] = {
        {"instance.create", "Create instance",
         "{component (component or set: its default variant), x?, y?, parent?}", cmd_instance_create, true, {}, 16050},
        {"instance.place", "Place instance",
         "{component, x, y (page point: the instance is centred there, inside the frame under it; auto layout frames "
         "insert by position)}",
         cmd_instance_place, true, {}, 16060},
        {"instance.exposed", "Exposed nested instances",
         "{id? (instance)} → the nested instance copies whose properties it exposes", cmd_instance_exposed, false, {}, 16080},
        {"instance.slotInsert", "Insert into slot",
         "{id? (a slot inside an instance, or the instance with `slot`), slot? (slot property name), component, "
         "index? (child index; on top when omitted), replace? (clear the slot first)}",
         cmd_instance_slot_insert, true, {}, 16110},
        {"instance.resetSlot", "Reset slot",
         "{id? (a slot inside an instance, or the instance with `slot`), slot?}  (back to the main's default content)",
         cmd_instance_reset_slot, true, {}, 16120},
        {"instance.swap", "Swap instance", "{ids?, component}", cmd_instance_swap, true, {}, 16200},
        {"instance.swapAt", "Swap instance at point",
         "{component (component or set: its default variant), x, y (page point)}  swaps the instance there "
         "(preferring one showing the same component set; Alt-drop from the Assets panel); only text layers keep "
         "their overrides (by matching names)",
         cmd_instance_swap_at, true, {}, 16210},
        {"instance.setProperties", "Set instance properties",
         "{ids?, properties {name: value}} (variant properties switch variants)", cmd_instance_set_properties, true, {}, 16220},
    };
    return kRows;
}

}  // namespace zelto
